#pragma once

namespace engine {

class Registry;

// Registers every type the engine's folders define: core's (the Transform's data), render's,
// animation's, physics', the user interface's and sound's. Each folder keeps its own list
// beside its types; this is the one place that knows all of them, for whoever loads content
// without the standard systems (which register theirs as they start): tools and tests.
void RegisterEngineTypes(Registry& registry);

}  // namespace engine
