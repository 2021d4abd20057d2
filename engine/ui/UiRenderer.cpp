#include "engine/ui/UiRenderer.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/GlShaders.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/TextureAtlas.h"
#include "engine/ui/UiFrame.h"

namespace engine::ui {
namespace {

static_assert(sizeof(UiVertex) == 56, "the vertex layout below assumes a packed vertex");

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_outline;
layout(location = 4) in vec4 a_params;
layout(location = 5) in vec4 a_clip;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_outline;
flat out vec4 v_params;
flat out vec4 v_clip;
void main() {
  v_uv = a_uv;
  v_color = vec4(a_color.rgb * a_color.a, a_color.a);
  v_outline = vec4(a_outline.rgb * a_outline.a, a_outline.a);
  v_params = a_params;
  v_clip = a_clip;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Premultiplied throughout: the atlas is stored that way, so edges filter without dark fringes.
// Atlas quads and a batch's own texture have a program each: a software rasteriser runs every
// branch of a shader for every pixel, and each branch here samples a texture.
// What both programs start with: their inputs and the clip every quad carries.
constexpr const char* kFragmentCommon = R"(
uniform vec2 u_targetToScreen;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_outline;
flat in vec4 v_params;
flat in vec4 v_clip;
out vec4 o_color;
bool Clipped() {
  // Clips are in the screen's pixels; the window being drawn may have more or fewer.
  vec2 p = gl_FragCoord.xy * u_targetToScreen;
  return p.x < v_clip.x || p.y < v_clip.y || p.x > v_clip.z || p.y > v_clip.w;
}
)";

constexpr const char* kAtlasFragment = R"(
uniform sampler2D u_sprites;
uniform sampler2D u_glyphs;
void main() {
  if (Clipped()) discard;
  if (v_params.x < 0.5) {
    o_color = texture(u_sprites, v_uv) * v_color;
  } else {
    // Distance from the glyph's edge in screen pixels, positive inside.
    float d = (texture(u_glyphs, v_uv).r - 128.0 / 255.0) * v_params.y;
    float face = clamp(d + 0.5, 0.0, 1.0);
    float rim = v_params.z > 0.0 ? clamp(d + v_params.z + 0.5, 0.0, 1.0) : 0.0;
    vec4 faceColor = v_color * face;
    o_color = faceColor + v_outline * rim * (1.0 - faceColor.a);
  }
}
)";

constexpr const char* kExternalFragment = R"(
uniform sampler2D u_external;
void main() {
  if (Clipped()) discard;
  vec4 t = texture(u_external, v_uv);
  // Opaque unless the quad asked for the texture's own alpha.
  if (v_params.x < 2.5) t.a = 1.0;
  o_color = t * v_color;
}
)";

GLuint MakeAtlasTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

}  // namespace

bool UiRenderer::Program::Build(const char* fragment, const char* name) {
  id = GlShaders::BuildProgram(kVertex, (std::string(kFragmentCommon) + fragment).c_str(), name);
  if (id == 0) return false;
  screen = glGetUniformLocation(id, "u_screen");
  targetToScreen = glGetUniformLocation(id, "u_targetToScreen");
  return true;
}

void UiRenderer::Program::SetFrame(float width, float height, float toScreenX,
                                   float toScreenY) const {
  glUseProgram(id);
  glUniform2f(screen, width, height);
  glUniform2f(targetToScreen, toScreenX, toScreenY);
}

UiRenderer::~UiRenderer() {
  if (!initialised_) return;
  glDeleteProgram(program_.id);
  glDeleteProgram(externalProgram_.id);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteTextures(1, &spriteTexture_);
  glDeleteTextures(1, &glyphTexture_);
}

bool UiRenderer::Init() {
  if (!program_.Build(kAtlasFragment, "user interface") ||
      !externalProgram_.Build(kExternalFragment, "user interface picture")) {
    return false;
  }
  glUseProgram(program_.id);
  glUniform1i(glGetUniformLocation(program_.id, "u_sprites"), 0);
  glUniform1i(glGetUniformLocation(program_.id, "u_glyphs"), 1);
  glUseProgram(externalProgram_.id);
  glUniform1i(glGetUniformLocation(externalProgram_.id, "u_external"), 2);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  const GLsizei stride = sizeof(UiVertex);
  const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, outline)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, params)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, clip)));
  glBindVertexArray(0);

  spriteTexture_ = MakeAtlasTexture();
  glyphTexture_ = MakeAtlasTexture();
  return true;
}

namespace {

// Brings the GPU copy of an atlas up to date: storage and the rows in use when the atlas was
// emptied (or never copied), else only the rows its new images went to.
void UploadAtlas(const TextureAtlas& atlas, GLuint texture, GLint internal, GLenum format,
                 uint64_t& generation, uint64_t& version) {
  if (atlas.Generation() == generation && atlas.Version() == version) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  std::pair<int, int> rows;
  if (atlas.Generation() != generation) {
    glTexImage2D(GL_TEXTURE_2D, 0, internal, atlas.Width(), atlas.Height(), 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
    rows = {0, atlas.RowsInUse()};
  } else {
    rows = atlas.RowsChangedSince(version);
  }
  if (rows.second > rows.first) {
    const size_t rowBytes = static_cast<size_t>(atlas.Width()) * atlas.Channels();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, atlas.Width(), rows.second - rows.first,
                    format, GL_UNSIGNED_BYTE,
                    atlas.Pixels() + static_cast<size_t>(rows.first) * rowBytes);
  }
  generation = atlas.Generation();
  version = atlas.Version();
}

}  // namespace

void UiRenderer::Upload() {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  UploadAtlas(TextureAtlas::Sprites(), spriteTexture_, GL_RGBA8, GL_RGBA, spriteGeneration_,
              spriteVersion_);
  UploadAtlas(TextureAtlas::Glyphs(), glyphTexture_, GL_R8, GL_RED, glyphGeneration_,
              glyphVersion_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

unsigned UiRenderer::ExternalTexture(const Object* texture) const {
  Engine* engine = Engine::Current();
  RenderSystem* render = engine != nullptr ? engine->GetSystem<RenderSystem>() : nullptr;
  auto* device = render != nullptr ? dynamic_cast<GlRenderDevice*>(&render->Device()) : nullptr;
  return device != nullptr && texture != nullptr ? device->TextureName(*texture) : 0;
}

size_t UiRenderer::Build(const UiFrame& frame, UiMesh& mesh) {
  const uint64_t glyphs = TextureAtlas::Glyphs().Generation();
  const uint64_t sprites = TextureAtlas::Sprites().Generation();
  mesh.Clear();
  size_t drawn = frame.BuildMesh(mesh);
  if (glyphs != TextureAtlas::Glyphs().Generation() ||
      sprites != TextureAtlas::Sprites().Generation()) {
    mesh.Clear();
    drawn = frame.BuildMesh(mesh);
  }
  return drawn;
}

bool UiRenderer::Prepare() {
  if (!initialised_) {
    initialised_ = true;
    failed_ = !Init();
  }
  return !failed_;
}

void UiRenderer::Draw(const UiFrame& frame, int width, int height, int targetWidth,
                      int targetHeight, RenderStats& stats) {
  if (!Prepare()) return;
  drawCalls_ = 0;
  Build(frame, mesh_);
  if (mesh_.background) {
    // As the panel's quad would have written it.
    const uint32_t packed = PackColor(*mesh_.background);
    const auto channel = [packed](int at) {
      return static_cast<float>((packed >> (8 * at)) & 0xffu) / 255.0f;
    };
    glClearColor(channel(0), channel(1), channel(2), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (mesh_.indices.empty()) return;

  const float toScreenX = static_cast<float>(width) / static_cast<float>(std::max(targetWidth, 1));
  const float toScreenY =
      static_cast<float>(height) / static_cast<float>(std::max(targetHeight, 1));
  externalProgram_.SetFrame(static_cast<float>(width), static_cast<float>(height), toScreenX,
                            toScreenY);
  program_.SetFrame(static_cast<float>(width), static_cast<float>(height), toScreenX, toScreenY);
  unsigned used = program_.id;
  glActiveTexture(GL_TEXTURE1);
  Upload();
  glBindTexture(GL_TEXTURE_2D, glyphTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, spriteTexture_);

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh_.vertices.size() * sizeof(UiVertex)),
               mesh_.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh_.indices.size() * sizeof(uint32_t)),
               mesh_.indices.data(), GL_STREAM_DRAW);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const UiBatch& batch : mesh_.batches) {
    if (batch.indexCount == 0) continue;
    // Only quads of a texture of their own are in a batch that has one.
    const unsigned program = batch.texture != nullptr ? externalProgram_.id : program_.id;
    if (batch.texture != nullptr) {
      const unsigned name = ExternalTexture(batch.texture);
      if (name == 0) continue;  // a camera that has not drawn yet
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, name);
      glActiveTexture(GL_TEXTURE0);
    }
    if (program != used) {
      glUseProgram(program);
      used = program;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(batch.firstIndex) * 4));
    ++stats.drawCalls;
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace engine::ui
