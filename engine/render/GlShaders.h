#pragma once

#include <string>

namespace engine {

// GLSL kept to what OpenGL ES 3.0 and WebGL2 also accept; only the version header differs
// between the desktop and the ports.
namespace GlShaders {
std::string Source(const char* body);
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
extern const char* const kFullscreenVertex;
extern const char* const kSkyFragment;
extern const char* const kBlitFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kBlobFragment;
}  // namespace GlShaders

}  // namespace engine
