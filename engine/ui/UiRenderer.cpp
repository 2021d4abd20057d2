/*
 * Turns one UI frame into OpenGL draw calls. The frame is first built into a mesh, which can add
 * images to the atlases; only then are changed atlas rows copied to the shared texture, the mesh
 * sent to the buffers and the batches drawn in order. Four programs cover the atlas or a batch's
 * own texture, each without and with the per-pixel clip test. All GL work needs a current context,
 * and the GL objects are made once, on first use.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/GlShaders.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/TextureAtlas.h"
#include "engine/ui/UiFrame.h"

namespace engine::ui {
namespace {

// Two vec2 (16 bytes), two packed colours (8) and two vec4 (32) make 56. The attribute pointers in
// Init use this size as their stride, so a new field needs its own attribute there and in the
// vertex shader.
static_assert(sizeof(UiVertex) == 56, "the vertex layout below assumes a packed vertex");

// Maps screen pixels to clip space with y upwards: on a screen 800 wide, x = 200 becomes 200 / 800
// * 2 - 1 = -0.5. Colours are multiplied by their alpha here, which the blend function in Draw
// relies on. Params and clip are flat, so a triangle takes them from one vertex and they must
// agree across its corners.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_outline;
layout(location = 4) in vec4 a_params;
layout(location = 5) in vec4 a_clip;
uniform vec2 u_screen;
// Where each atlas lies in the one texture they share: scale in xy, offset in zw.
uniform vec4 u_spriteRegion;
uniform vec4 u_glyphRegion;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_outline;
flat out vec4 v_params;
flat out vec4 v_clip;
void main() {
  // Fills: 0 the sprite atlas, 1 the glyph atlas, 2 and up a texture of the quad's own.
  v_uv = a_params.x < 0.5   ? a_uv * u_spriteRegion.xy + u_spriteRegion.zw
         : a_params.x < 1.5 ? a_uv * u_glyphRegion.xy + u_glyphRegion.zw
                            : a_uv;
  v_color = vec4(a_color.rgb * a_color.a, a_color.a);
  v_outline = vec4(a_outline.rgb * a_outline.a, a_outline.a);
  v_params = a_params;
  v_clip = a_clip;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Premultiplied throughout: the atlas is stored that way, so edges filter without dark fringes.
// A software rasteriser runs every branch of a shader for every pixel, so each program samples
// one texture once: sprites and glyphs share one texture, and a batch's own texture has a
// program of its own.
// What every program starts with: their inputs and the clip every quad carries, which only
// the programs for batches with geometry across its clip test pixel by pixel.
constexpr const char* kFragmentCommon = R"(
uniform vec2 u_targetToScreen;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_outline;
flat in vec4 v_params;
flat in vec4 v_clip;
out vec4 o_color;
bool Clipped() {
#ifdef CLIP_PIXELS
  // Clips are in the screen's pixels; the window being drawn may have more or fewer.
  vec2 p = gl_FragCoord.xy * u_targetToScreen;
  return p.x < v_clip.x || p.y < v_clip.y || p.x > v_clip.z || p.y > v_clip.w;
#else
  return false;
#endif
}
)";

// A glyph texel of 128/255 lies exactly on the edge: d = 0 and the face covers half the pixel.
// With 8 pixels per distance unit, 144/255 gives d = 16/255 * 8, about 0.5, so the face is full.
// An outline 2 pixels wide moves its own half-covered edge out to d = -2, and it shows only where
// the face leaves room.
constexpr const char* kAtlasFragment = R"(
uniform sampler2D u_atlas;
void main() {
  if (Clipped()) discard;
  vec4 texel = texture(u_atlas, v_uv);
  if (v_params.x < 0.5) {
    o_color = texel * v_color;
  } else {
    // Distance from the glyph's edge in screen pixels, positive inside.
    float d = (texel.r - 128.0 / 255.0) * v_params.y;
    float face = clamp(d + 0.5, 0.0, 1.0);
    float rim = v_params.z > 0.0 ? clamp(d + v_params.z + 0.5, 0.0, 1.0) : 0.0;
    vec4 faceColor = v_color * face;
    o_color = faceColor + v_outline * rim * (1.0 - faceColor.a);
  }
}
)";

// The fill is 2 or 3 here, so 2.5 tells them apart: fill 2 forces alpha to 1, fill 3 keeps the
// texture's alpha.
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

// The shared texture: the sprite atlas in its lower rows, the glyph atlas above it.
int SharedWidth() {
  // Stacked atlases need the wider width and the summed heights: sprites of 1024 x 1024 and glyphs
  // of 512 x 512 share a texture of 1024 x 1536.
  return std::max(TextureAtlas::Sprites().Width(), TextureAtlas::Glyphs().Width());
}
int SharedHeight() {
  return TextureAtlas::Sprites().Height() + TextureAtlas::Glyphs().Height();
}

}  // namespace

// Compiles one variant and looks up its uniforms. The define has to come before the common source,
// where the clip test is switched by it. Returns false with id 0 when the program could not be
// built.
bool UiRenderer::Program::Build(const char* fragment, bool clipsPixels, const char* name) {
  const std::string source =
      std::string(clipsPixels ? "#define CLIP_PIXELS\n" : "") + kFragmentCommon + fragment;
  id = GlShaders::BuildProgram(kVertex, source.c_str(), name);
  if (id == 0) return false;
  screen = glGetUniformLocation(id, "u_screen");
  // Without CLIP_PIXELS nothing reads this uniform, so the location may be -1; GL ignores writes
  // to that location.
  targetToScreen = glGetUniformLocation(id, "u_targetToScreen");
  // Texture coordinates of each atlas, as the vertex stage maps them into the shared texture.
  const float width = static_cast<float>(SharedWidth());
  const float height = static_cast<float>(SharedHeight());
  const TextureAtlas& sprites = TextureAtlas::Sprites();
  const TextureAtlas& glyphs = TextureAtlas::Glyphs();
  // glUniform calls write to the program in use. The regions are set only here, so the atlas sizes
  // must not change afterwards. With sprites of 1024 x 1024 under glyphs of 512 x 512, the glyph
  // scale is (0.5, 0.333) and its offset (0, 0.667).
  glUseProgram(id);
  glUniform4f(glGetUniformLocation(id, "u_spriteRegion"),
              static_cast<float>(sprites.Width()) / width,
              static_cast<float>(sprites.Height()) / height, 0.0f, 0.0f);
  glUniform4f(glGetUniformLocation(id, "u_glyphRegion"), static_cast<float>(glyphs.Width()) / width,
              static_cast<float>(glyphs.Height()) / height, 0.0f,
              static_cast<float>(sprites.Height()) / height);
  return true;
}

// Leaves this program in use, so Draw, which calls it for all four, must choose a program again
// before drawing.
void UiRenderer::Program::SetFrame(float width, float height, float toScreenX,
                                   float toScreenY) const {
  glUseProgram(id);
  glUniform2f(screen, width, height);
  glUniform2f(targetToScreen, toScreenX, toScreenY);
}

// Needs the GL context still current. If Prepare never ran there is nothing to delete and no GL
// call is made; after a failed Init the names never created are still 0, which GL ignores.
UiRenderer::~UiRenderer() {
  if (!initialised_) return;
  for (const Program& program : programs_)
    glDeleteProgram(program.id);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteTextures(1, &atlasTexture_);
}

// Creates the programs, vertex layout and empty shared texture. On failure it stops at once and
// leaves what it made to the destructor.
bool UiRenderer::Init() {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (largest < std::max(SharedWidth(), SharedHeight())) {
    Log::Error("the user interface needs a texture of " + std::to_string(SharedWidth()) + " x " +
               std::to_string(SharedHeight()) + " pixels; this GPU draws at most " +
               std::to_string(largest));
    return false;
  }
  for (const bool external : {false, true}) {
    for (const bool clipsPixels : {false, true}) {
      Program& program = For(external, clipsPixels);
      if (!program.Build(external ? kExternalFragment : kAtlasFragment, clipsPixels,
                         external ? "user interface picture" : "user interface")) {
        return false;
      }
      glUseProgram(program.id);
      // Fixes the texture units Draw binds to: the atlases on 0, a batch's own texture on 1.
      glUniform1i(glGetUniformLocation(program.id, external ? "u_external" : "u_atlas"),
                  external ? 1 : 0);
    }
  }

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  // The vertex array records the index buffer binding and, with each attribute pointer, the buffer
  // bound to GL_ARRAY_BUFFER at that moment, so all three are bound before the pointers are set.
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
  // Normalised bytes: 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, outline)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, params)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, clip)));
  glBindVertexArray(0);

  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // There are no mipmaps, and the default minifying filter would need them for the texture to be
  // complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows no atlas has filled yet are never sampled: each atlas's images bring their own gutter.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SharedWidth(), SharedHeight(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  return true;
}

namespace {

// Brings an atlas's part of the shared texture (from row `firstRow` up) up to date: the rows in
// use when the atlas was emptied (or never copied), else only the rows its new images went to.
// The shared texture is RGBA, so a one-channel atlas is widened on the way (only when it has
// new glyphs, so the wider copy is not kept).
void UploadAtlas(const TextureAtlas& atlas, int firstRow, uint64_t& generation, uint64_t& version) {
  if (atlas.Generation() == generation && atlas.Version() == version) return;
  // The rows are worked out before the stored generation and version are overwritten, since the
  // changed range is counted from the old version.
  const std::pair<int, int> rows = atlas.Generation() != generation
                                       ? std::pair{0, atlas.RowsInUse()}
                                       : atlas.RowsChangedSince(version);
  generation = atlas.Generation();
  version = atlas.Version();
  if (rows.second <= rows.first) return;
  const size_t rowBytes = static_cast<size_t>(atlas.Width()) * atlas.Channels();
  const uint8_t* pixels = atlas.Pixels() + static_cast<size_t>(rows.first) * rowBytes;
  const size_t texels = static_cast<size_t>(atlas.Width()) * (rows.second - rows.first);
  std::vector<uint8_t> staging;
  // The glyph shader reads only red, so the distance goes there and the other channels are filler.
  if (atlas.Channels() == 1) {
    staging.resize(texels * 4);
    for (size_t i = 0; i < texels; ++i) {
      staging[i * 4] = pixels[i];
      staging[i * 4 + 1] = 0;
      staging[i * 4 + 2] = 0;
      staging[i * 4 + 3] = 255;
    }
    pixels = staging.data();
  }
  // Writes to whichever texture is bound. With sprites 1024 rows high, glyph rows 10 to 42 land at
  // shared row 1034, 32 rows high.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow + rows.first, atlas.Width(),
                  rows.second - rows.first, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

}  // namespace

// Expects atlasTexture_ bound on the active unit. Glyph rows start where the sprite atlas ends,
// matching u_glyphRegion.
void UiRenderer::Upload() {
  const TextureAtlas& sprites = TextureAtlas::Sprites();
  UploadAtlas(sprites, 0, spriteGeneration_, spriteVersion_);
  UploadAtlas(TextureAtlas::Glyphs(), sprites.Height(), glyphGeneration_, glyphVersion_);
}

// Gives 0 when the engine, its render system, a GL device or the texture is missing; Draw skips
// such a batch.
unsigned UiRenderer::ExternalTexture(const Object* texture) const {
  Engine* engine = Engine::Current();
  RenderSystem* render = engine != nullptr ? engine->GetSystem<RenderSystem>() : nullptr;
  auto* device = render != nullptr ? dynamic_cast<GlRenderDevice*>(&render->Device()) : nullptr;
  return device != nullptr && texture != nullptr ? device->TextureName(*texture) : 0;
}

// Adding images while building can empty a full atlas, and quads already in the mesh would then
// point at coordinates that hold something else. A changed generation shows this, and the mesh is
// built again from the start.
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

// The flag is set before Init runs, so a failure is remembered and not tried again on each frame.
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
    // Takes byte `at` from the packed colour, lowest first: 0xff336699 gives 0x99 / 255 = 0.6 red,
    // 0.4 green and 0.2 blue.
    const auto channel = [packed](int at) {
      return static_cast<float>((packed >> (8 * at)) & 0xffu) / 255.0f;
    };
    glClearColor(channel(0), channel(1), channel(2), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Comes after the clear, so a frame that is only a background still shows.
  if (mesh_.indices.empty()) return;

  // Scales target pixels to layout pixels for the clip test: a layout 1080 wide in a target 540
  // wide gives 2, so target x = 100 is tested as 200. The lower bound of 1 avoids dividing by
  // zero.
  const float toScreenX = static_cast<float>(width) / static_cast<float>(std::max(targetWidth, 1));
  const float toScreenY =
      static_cast<float>(height) / static_cast<float>(std::max(targetHeight, 1));
  for (const Program& program : programs_)
    program.SetFrame(static_cast<float>(width), static_cast<float>(height), toScreenX, toScreenY);
  unsigned used = 0;  // the first batch binds its own
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  Upload();

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh_.vertices.size() * sizeof(UiVertex)),
               mesh_.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh_.indices.size() * sizeof(uint32_t)),
               mesh_.indices.data(), GL_STREAM_DRAW);

  // Batch order alone decides what lies on top, and mirrored elements may have reversed winding.
  // Both tests are still off when Draw returns.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The shaders output premultiplied colour, so the source is not multiplied by alpha again.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const UiBatch& batch : mesh_.batches) {
    if (batch.indexCount == 0) continue;
    // Only quads of a texture of their own are in a batch that has one.
    const unsigned program = For(batch.texture != nullptr, batch.clipped).id;
    if (batch.texture != nullptr) {
      const unsigned name = ExternalTexture(batch.texture);
      if (name == 0) continue;  // a camera that has not drawn yet
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, name);
      // Unit 0 goes back to being active and keeps the atlas bound for later batches.
      glActiveTexture(GL_TEXTURE0);
    }
    if (program != used) {
      glUseProgram(program);
      used = program;
    }
    // The offset is in bytes: first index 600 starts at 2400.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(batch.firstIndex) * 4));
    ++stats.drawCalls;
    ++drawCalls_;
  }
  // Unbound so that later index buffer bindings do not alter this vertex array.
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace engine::ui
