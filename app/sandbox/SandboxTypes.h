#pragma once

namespace engine {
class Registry;
}

namespace axel::sandbox {

// The components only the showcase scenes (Sandbox, UISandbox) use: a camera that circles a
// model and a figure that shows off the animation system.
void RegisterSandboxTypes(engine::Registry& registry);

}  // namespace axel::sandbox
