#pragma once

namespace engine {
class Registry;
}

// The device components: quality tiers, the frame-rate controller, aspect scaling, safe area.
void RegisterDeviceTypes(engine::Registry& registry);
