/*
 * Holds the GLSL bodies of the renderer's programs and turns a vertex and a fragment body into a
 * linked GL program. The bodies carry no version line: BuildProgram passes each through Source,
 * which puts the version header and the shared fog code in front. Stages are matched by the names
 * of their varyings, so a fragment body links only with a vertex body that writes what it reads:
 * v_ndc for sky and blit, v_uv, v_color and v_distance for sprite and blob. The caller owns the
 * returned program.
 */
#include "engine/render/GlShaders.h"

#include "engine/render/Gl.h"

#include "engine/core/Log.h"

namespace engine::GlShaders {

// The shaders are written once for both: only the version line tells the compiler which.
#ifdef __EMSCRIPTEN__
constexpr const char* kVersionHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
// GLSL wants the version directive ahead of all other code, so nothing may be put before this
// header.
constexpr const char* kVersionHeader = "#version 330 core\nprecision highp float;\n";
#endif

// Fog and ambient light are shared by every shader that draws into the scene.
constexpr const char* kCommon = R"(
uniform int u_fogMode;        // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 u_fogColor;
uniform vec3 u_fogParams;     // start, end, density
float FogFactor(float d) {
  if (u_fogMode == 1) return clamp((u_fogParams.y - d) / max(u_fogParams.y - u_fogParams.x, 1e-4), 0.0, 1.0);
  if (u_fogMode == 2) return clamp(exp(-u_fogParams.z * d), 0.0, 1.0);
  if (u_fogMode == 3) { float x = u_fogParams.z * d; return clamp(exp(-x * x), 0.0, 1.0); }
  return 1.0;
}
)";

// A body that uses none of the fog code, such as the blit, still compiles; its fog uniforms are
// then inactive and their locations come back as -1.
std::string Source(const char* body) {
  return std::string(kVersionHeader) + kCommon + body;
}

// The mat4 at location 4 takes up 4 to 7, one per column, so a further attribute must start at 8.
// For the normals, a scale of (2, 1, 1) has cofactors (1, 2, 2) on the diagonal and turns (1, 1,
// 0) into (1, 2, 0), which is twice what the inverse transpose gives.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 a_model;
uniform mat4 u_viewProjection;
uniform vec4 u_uvTransform;  // scale, offset
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  // The inverse transpose up to a positive factor, which the fragment stage normalises away:
  // the cofactors, signed by the determinant so a mirrored model keeps its normals outward.
  // A third of the work of inverse(), for every vertex of every instance.
  mat3 m = mat3(a_model);
  mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  v_normal = cofactors * a_normal * sign(dot(m[0], cofactors[0]));
  v_uv = a_uv * u_uvTransform.xy + u_uvTransform.zw;
  v_color = a_color;
  gl_Position = u_viewProjection * world;
}
)";

// Back faces flip their normal, so both sides of open geometry are lit. With the wrap, a surface
// edge-on to the light still gets 0.25 / 1.25 = 0.2, and diffuse reaches zero only at a dot
// product of -0.25. Fog is mixed in after lighting and leaves alpha alone.
const char* const kSurfaceFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
uniform sampler2D u_mainTex;
uniform int u_textured;  // 0: no texture, so nothing to sample (white)
uniform vec4 u_color;
uniform int u_lit;
uniform vec3 u_cameraPos;
uniform vec3 u_lightDir;    // the way the light travels
uniform vec3 u_lightColor;  // colour times intensity
uniform vec3 u_ambientSky;
uniform vec3 u_ambientEquator;
uniform vec3 u_ambientGround;
uniform float u_rimStrength;
uniform vec3 u_rimColor;
uniform float u_smoothness;
void main() {
  // A software rasteriser pays for every sample, even of a one-texel white texture.
  vec4 base = u_color * v_color;
  if (u_textured == 1) base *= texture(u_mainTex, v_uv);
  vec3 rgb = base.rgb;
  vec3 toEye = u_cameraPos - v_world;
  float distance = length(toEye);
  if (u_lit == 1) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = toEye / max(distance, 1e-4);
    vec3 l = -u_lightDir;
    // A little wrap keeps the shadowed side of round shapes from going flat.
    float diffuse = max((dot(n, l) + 0.25) / 1.25, 0.0);
    vec3 ambient = n.y >= 0.0 ? mix(u_ambientEquator, u_ambientSky, n.y)
                              : mix(u_ambientEquator, u_ambientGround, -n.y);
    float highlight = 0.0;
    if (u_smoothness > 0.0) {
      vec3 h = normalize(l + v);
      highlight = pow(max(dot(n, h), 0.0), mix(8.0, 160.0, u_smoothness)) * u_smoothness;
    }
    float rim = 0.0;
    if (u_rimStrength != 0.0) rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * u_rimStrength;
    rgb = base.rgb * (ambient + u_lightColor * diffuse) + u_lightColor * highlight + u_rimColor * rim;
  }
  rgb = mix(u_fogColor, rgb, FogFactor(distance));
  o_color = vec4(rgb, base.a);
}
)";

// Draw three vertices; no attributes are read. Vertices 0, 1 and 2 land on (-1, -1), (3, -1) and
// (-1, 3). Depth comes out as 1.0, the far plane, so against a buffer cleared to 1 a plain
// less-than depth test would reject it.
const char* const kFullscreenVertex = R"(
out vec2 v_ndc;
void main() {
  // One triangle covering the screen, from the vertex number alone.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// With the position taken out of the view, the camera sits at the origin, so the unprojected far
// point is itself the view direction. u_exponent must be above 0, since pow(0, 0) is undefined at
// the horizon. The haze falls off fast: at y = 0.5 it is down to 0.5^6, about 0.016.
const char* const kSkyFragment = R"(
in vec2 v_ndc;
out vec4 o_color;
uniform mat4 u_inverseViewProjection;  // of the view without its position
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform float u_exponent;
uniform float u_fogAtHorizon;
void main() {
  vec4 p = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(p.xyz / p.w);
  float y = dir.y;
  vec3 sky = y >= 0.0 ? mix(u_horizon, u_top, pow(y, u_exponent))
                      : mix(u_horizon, u_bottom, pow(-y, u_exponent));
  // Fog thickens towards the horizon so the far ground melts into the sky.
  float haze = u_fogAtHorizon * pow(1.0 - abs(y), 6.0);
  o_color = vec4(mix(sky, u_fogColor, haze), 1.0);
}
)";

// Alpha is forced to 1, so whatever blending left in the scene's alpha does not reach the output.
const char* const kBlitFragment = R"(
in vec2 v_ndc;
out vec4 o_color;
uniform sampler2D u_scene;
void main() {
  o_color = vec4(texture(u_scene, v_ndc * 0.5 + 0.5).rgb, 1.0);
}
)";

// Positions arrive in world space already, so there is no model matrix.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform vec3 u_cameraPos;
out vec2 v_uv;
out vec4 v_color;
out float v_distance;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_distance = length(a_position - u_cameraPos);
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// Fog tints the colour but keeps alpha, so a distant sprite takes on the fog colour rather than
// turning transparent.
const char* const kSpriteFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_distance;
out vec4 o_color;
uniform sampler2D u_mainTex;
void main() {
  vec4 c = v_color * texture(u_mainTex, v_uv);
  o_color = vec4(mix(u_fogColor, c.rgb, FogFactor(v_distance)), c.a);
}
)";

// Here fog lowers alpha instead of mixing in its colour, so a dark blob fades out with distance.
// The disc ends at r = 1, the middle of each quad edge; the corners, at about 1.41, are fully
// transparent.
const char* const kBlobFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_distance;
out vec4 o_color;
void main() {
  float r = length(v_uv * 2.0 - 1.0);
  float a = v_color.a * (1.0 - smoothstep(0.0, 1.0, r));
  o_color = vec4(v_color.rgb, a * FogFactor(v_distance));
}
)";

namespace {

GLuint CompileStage(GLenum kind, const std::string& source, std::string_view name) {
  const GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // A longer log is cut to fit, and GL still terminates it.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    Log::Error("shader " + std::string(name) + " does not compile: " + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

uint32_t BuildProgram(const char* vertexBody, const char* fragmentBody, std::string_view name) {
  const GLuint vs = CompileStage(GL_VERTEX_SHADER, Source(vertexBody), name);
  const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, Source(fragmentBody), name);
  // One stage may have compiled; deleting shader 0 is silently ignored, so both can be released
  // without checking.
  if (vs == 0 || fs == 0) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here and goes away with the program, so this
  // holds for the failed link below too.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof(log), nullptr, log);
    Log::Error("shader " + std::string(name) + " does not link: " + log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace engine::GlShaders
