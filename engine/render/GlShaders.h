#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// GLSL kept to what OpenGL ES 3.0 and WebGL2 also accept; only the version header differs
// between the desktop and the ports.
namespace GlShaders {
std::string Source(const char* body);
// Compiles both stages with the version header and links them; 0 after one error line naming
// the program when either stage or the link fails. Needs a current GL context.
uint32_t BuildProgram(const char* vertexBody, const char* fragmentBody, std::string_view name);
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
