/*
 * Turns a prepared RenderFrame into OpenGL calls. Render sends each camera pass through DrawPass,
 * into either the scaled scene target or the target of a RenderTexture, then copies the scene to
 * the screen and runs the overlays on top. Meshes, textures and camera targets get GPU copies on
 * first use, keyed by instance id; meshes and textures are sent again when their version changes.
 * The running frame number stamps what is used, and Sweep lets go of what has been idle. Init must
 * succeed before any drawing, and the GL context must be current for drawing, for reading back and
 * for destruction.
 */
#include "engine/render/GlRenderDevice.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// Position, normal, texture coordinate, colour.
constexpr int kMeshFloats = 3 + 3 + 2 + 4;
// Position, texture coordinate, colour.
constexpr int kSpriteFloats = 3 + 2 + 4;
// Resources not drawn for this many frames are let go.
constexpr uint64_t kIdleFrames = 300;
// Camera targets kept for reuse: the menus' previews, each a few megabytes.
constexpr size_t kSpareTargets = 2;
// The colour of blob shadows: a cold dark that reads as shade on ice and snow alike.
constexpr glm::vec3 kShadowColor(0.1f, 0.13f, 0.22f);

}  // namespace

// Owns a linked GL program and deletes it when destroyed. The Set overloads write to whichever
// program is in use, so glUseProgram with this id has to come before them.
struct GlRenderDevice::Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  // Asks GL for a uniform's location once per name and remembers the answer. A name the shader
  // lacks is cached as -1, which the glUniform calls silently ignore, so setting it does no harm.
  GLint At(const char* name) {
    const auto found = locations.find(name);
    if (found != locations.end()) return found->second;
    const GLint location = glGetUniformLocation(id, name);
    locations.emplace(name, location);
    return location;
  }
  // The argument's type picks the GL call: 1 goes out through glUniform1i, 1.0f through
  // glUniform1f. Samplers and int uniforms need the int form and float uniforms the float form, or
  // GL rejects the write.
  void Set(const char* name, int value) { glUniform1i(At(name), value); }
  void Set(const char* name, float value) { glUniform1f(At(name), value); }
  void Set(const char* name, const glm::vec2& v) { glUniform2fv(At(name), 1, glm::value_ptr(v)); }
  void Set(const char* name, const glm::vec3& v) { glUniform3fv(At(name), 1, glm::value_ptr(v)); }
  void Set(const char* name, const glm::vec4& v) { glUniform4fv(At(name), 1, glm::value_ptr(v)); }
  void Set(const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(At(name), 1, GL_FALSE, glm::value_ptr(m));
  }
  ~Program() {
    if (id != 0) glDeleteProgram(id);
  }
};

// The GPU copy of one mesh: its vertex array, interleaved vertices and indices. `version` is the
// mesh version last uploaded and `lastUsed` the frame that last asked for it. Destroying it
// deletes the GL names, so erasing a map entry is enough to free them.
struct GlRenderDevice::MeshBuffers {
  GLuint vao = 0;
  GLuint vertices = 0;
  GLuint indices = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
  ~MeshBuffers() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vertices);
    glDeleteBuffers(1, &indices);
  }
};

// The GPU copy of one Texture2D, with the same version and last-use bookkeeping as MeshBuffers.
struct GlRenderDevice::TextureEntry {
  GLuint id = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
  ~TextureEntry() { glDeleteTextures(1, &id); }
};

// A framebuffer with its attachments. Colour lives in colorTexture when samples is 0 and in
// colorBuffer when multisampled; the other name stays 0. Unlike the structs above it has no
// destructor, so its owner must pass it to ReleaseTarget before dropping it, or the GL objects
// leak.
struct GlRenderDevice::Target {
  GLuint framebuffer = 0;
  GLuint colorTexture = 0;
  GLuint colorBuffer = 0;  // multisampled
  GLuint depthBuffer = 0;
  int width = 0;
  int height = 0;
  int samples = 0;
  uint64_t lastUsed = 0;
};

// Gives back null when Init fails, so a caller that gets a device can draw with it at once.
std::unique_ptr<GlRenderDevice> GlRenderDevice::Create() {
  std::unique_ptr<GlRenderDevice> device(new GlRenderDevice());
  if (!device->Init()) return nullptr;
  return device;
}

// Null when the shaders do not build. The caller owns the returned pointer; Init hands it straight
// to a unique_ptr.
GlRenderDevice::Program* GlRenderDevice::MakeProgram(const char* vertex, const char* fragment,
                                                     const char* name) {
  const GLuint id = GlShaders::BuildProgram(vertex, fragment, name);
  if (id == 0) return nullptr;
  auto program = std::make_unique<Program>();
  program->id = id;
  return program.release();
}

bool GlRenderDevice::Init() {
#ifndef __EMSCRIPTEN__  // a WebGL2 context is all of OpenGL ES 3.0 by definition
  // epoxy reports the version as major times ten plus minor: 3.3 is 33, and a 3.1 context gives
  // 31, which the message splits back into 3 and 1.
  if (epoxy_gl_version() < 33) {
    Log::Error("the renderer needs OpenGL 3.3; this context has " +
               std::to_string(epoxy_gl_version() / 10) + "." +
               std::to_string(epoxy_gl_version() % 10));
    return false;
  }
#endif
  if (const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
    deviceName_ = renderer;
  }
  // First, so that an error it provokes is its own.
  ProbeSampleCounts();
  surface_.reset(MakeProgram(GlShaders::kSurfaceVertex, GlShaders::kSurfaceFragment, "surface"));
  sky_.reset(MakeProgram(GlShaders::kFullscreenVertex, GlShaders::kSkyFragment, "sky"));
  blit_.reset(MakeProgram(GlShaders::kFullscreenVertex, GlShaders::kBlitFragment, "blit"));
  sprite_.reset(MakeProgram(GlShaders::kSpriteVertex, GlShaders::kSpriteFragment, "sprite"));
  blob_.reset(MakeProgram(GlShaders::kSpriteVertex, GlShaders::kBlobFragment, "blob shadow"));
  // One missing program fails the whole set-up, because the drawing code dereferences these
  // without checking.
  if (!surface_ || !sky_ || !blit_ || !sprite_ || !blob_) return false;

  // The full-screen draws take no vertex attributes, yet desktop core GL still requires some
  // vertex array to be bound, so an empty one serves them.
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteBuffer_);
  glBindVertexArray(spriteVao_);
  // glVertexAttribPointer records the buffer bound at the time of the call. The sprite buffer must
  // therefore be bound first; later glBufferData calls refill the same name and leave this layout
  // valid.
  glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
  // Nine floats, 36 bytes a vertex: position at float 0, texture coordinate at float 3, colour at
  // float 5. PushQuad writes in this same order.
  const GLsizei stride = kSpriteFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);

  // Only the holders are made here. Their GL storage comes from EnsureTarget in Render, once the
  // size and sample count are known.
  scene_ = std::make_unique<Target>();
  resolved_ = std::make_unique<Target>();
  softDisc_ = Texture2D::SoftDisc(64);
  // Catches an error left by any of the calls above. Refused sample counts do not show up here,
  // since the probe reads and so clears the error each one raises.
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    Log::Error("the renderer could not set up: OpenGL error " + std::to_string(error));
    return false;
  }
  return true;
}

// Allocates a 1x1 multisampled buffer for each power of two up to the maximum and reads back what
// it got. With a maximum of 8 it asks for 2, 4 and 8; a driver that answers 4, 4 and 8 leaves the
// list {4, 8}. An empty list means no multisampling was obtained.
void GlRenderDevice::ProbeSampleCounts() {
  // A driver may accept any count up to its maximum and allocate a larger one; only the
  // samples it really gives show what a target will cost.
  GLint most = 1;
  // `most` starts at 1, so if the query leaves it alone the loop does not run.
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  sampleCounts_.clear();
  GLuint probe = 0;
  glGenRenderbuffers(1, &probe);
  glBindRenderbuffer(GL_RENDERBUFFER, probe);
  for (GLint asked = 2; asked <= most; asked *= 2) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, asked, GL_RGBA8, 1, 1);
    // A count the driver refuses is one it does not have, not a reason to give up drawing.
    if (glGetError() != GL_NO_ERROR) continue;
    GLint given = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &given);
    if (given > 1 &&
        std::find(sampleCounts_.begin(), sampleCounts_.end(), given) == sampleCounts_.end()) {
      sampleCounts_.push_back(given);
    }
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glDeleteRenderbuffers(1, &probe);
}

// Meshes, textures and programs free themselves through their own destructors, while Targets have
// to be released by hand. The null checks cover an Init that stopped before making scene_ and
// resolved_, and pictureSamples_, which exists only once a pass has needed it.
GlRenderDevice::~GlRenderDevice() {
  meshes_.clear();
  textures_.clear();
  if (scene_) ReleaseTarget(*scene_);
  if (resolved_) ReleaseTarget(*resolved_);
  if (pictureSamples_) ReleaseTarget(*pictureSamples_);
  for (auto& [id, target] : cameraTargets_)
    ReleaseTarget(*target);
  for (auto& target : spareTargets_)
    ReleaseTarget(*target);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &spriteVao_);
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteBuffers(1, &spriteBuffer_);
}

// Finds or creates the GPU copy of a mesh, marks it used this frame and uploads the data if the
// version moved. It can leave vertex array 0 bound, so the caller binds the returned vao
// afterwards.
GlRenderDevice::MeshBuffers& GlRenderDevice::Buffers(const Mesh& mesh) {
  std::unique_ptr<MeshBuffers>& slot = meshes_[mesh.InstanceId()];
  if (!slot) {
    slot = std::make_unique<MeshBuffers>();
    glGenVertexArrays(1, &slot->vao);
    glGenBuffers(1, &slot->vertices);
    glGenBuffers(1, &slot->indices);
    glBindVertexArray(slot->vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot->vertices);
    const GLsizei stride = kMeshFloats * sizeof(float);
    // Float counts per attribute, giving offsets 0, 3, 6 and 8 within the 12 floats of
    // kMeshFloats. They must match the order of `values` in the upload below.
    const GLint sizes[4] = {3, 3, 2, 4};
    size_t offset = 0;
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offset * sizeof(float)));
      offset += static_cast<size_t>(sizes[i]);
    }
    // The per-instance model matrix, four columns, from the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A mat4 attribute takes four slots, here 4 to 7, each 16 bytes further into a 64-byte matrix.
    // Divisor 1 moves on once per instance instead of once per vertex. Each mesh's vertex array
    // remembers the name of instanceBuffer_, so that buffer may be refilled but not replaced.
    for (GLuint c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(4 + c);
      glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                            reinterpret_cast<void*>(c * sizeof(glm::vec4)));
      glVertexAttribDivisor(4 + c, 1);
    }
    // The index buffer binding belongs to the vertex array, so it is made while the vao is still
    // bound; unbinding first would leave the vao without indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->indices);
    glBindVertexArray(0);
  }
  slot->lastUsed = frame_;
  // A new slot counts as version 0, so a mesh has to report some other version to be uploaded at
  // all.
  if (slot->version != mesh.Version()) {
    slot->version = mesh.Version();
    const auto& positions = mesh.Vertices();
    const auto& normals = mesh.Normals();
    const auto& uv = mesh.Uv();
    const auto& colors = mesh.Colors();
    std::vector<float> data(positions.size() * kMeshFloats);
    for (size_t i = 0; i < positions.size(); ++i) {
      float* v = &data[i * kMeshFloats];
      // Attribute lists may be shorter than the positions. The gaps get an upward normal, a zero
      // texture coordinate and white, which leaves the other colours unchanged when multiplied in.
      const glm::vec3 n = i < normals.size() ? normals[i] : glm::vec3(0, 1, 0);
      const glm::vec2 t = i < uv.size() ? uv[i] : glm::vec2(0.0f);
      const glm::vec4 c = i < colors.size() ? colors[i] : glm::vec4(1.0f);
      const float values[kMeshFloats] = {positions[i].x,
                                         positions[i].y,
                                         positions[i].z,
                                         n.x,
                                         n.y,
                                         n.z,
                                         t.x,
                                         t.y,
                                         c.r,
                                         c.g,
                                         c.b,
                                         c.a};
      std::copy(values, values + kMeshFloats, v);
    }
    // Binding the vao also brings back its index buffer, which the GL_ELEMENT_ARRAY_BUFFER upload
    // below relies on.
    glBindVertexArray(slot->vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot->vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
  }
  return *slot;
}

// Finds the target kept for a RenderTexture, or takes over a spare of the same size, or makes an
// empty one. The result may have no storage or an outdated size, so Render follows up with
// EnsureTarget. The reference stays good while the map grows, because the map holds pointers.
GlRenderDevice::Target& GlRenderDevice::CameraTarget(RenderTexture& texture) {
  std::unique_ptr<Target>& slot = cameraTargets_[texture.InstanceId()];
  if (slot) return *slot;
  const auto fits = [&texture](const std::unique_ptr<Target>& spare) {
    return spare->width == texture.Width() && spare->height == texture.Height() &&
           spare->samples == 0;
  };
  // Searches from the back, so the most recently spared match is taken.
  if (const auto spare = std::find_if(spareTargets_.rbegin(), spareTargets_.rend(), fits);
      spare != spareTargets_.rend()) {
    slot = std::move(*spare);
    // A reverse iterator's base() points one element past the one it names, so stepping on once
    // before base() gives the forward iterator of the very element to erase.
    spareTargets_.erase(std::next(spare).base());
  } else {
    slot = std::make_unique<Target>();
  }
  // The listener only notes the id; the GL work waits for the next Render. It holds a weak
  // pointer, so a texture that outlives the device finds no list and does nothing. A texture whose
  // target was swept and made again registers twice, which is harmless because the second lookup
  // of the id finds nothing.
  texture.AddDestroyListener([gone = std::weak_ptr(goneTextures_), id = texture.InstanceId()] {
    if (const auto list = gone.lock()) list->push_back(id);
  });
  return *slot;
}

// Takes ownership of a target no longer tied to a texture and keeps it for CameraTarget to reuse.
// The oldest is at the front: with a limit of two, adding a third releases the first. A target
// without a framebuffer has nothing worth keeping and is dropped.
void GlRenderDevice::Spare(std::unique_ptr<Target> target) {
  if (target->framebuffer == 0) return;
  spareTargets_.push_back(std::move(target));
  if (spareTargets_.size() > kSpareTargets) {
    ReleaseTarget(*spareTargets_.front());
    spareTargets_.erase(spareTargets_.begin());
  }
}

void GlRenderDevice::SpareTargetsOfGoneTextures() {
  for (const uint64_t id : *goneTextures_) {
    if (const auto found = cameraTargets_.find(id); found != cameraTargets_.end()) {
      Spare(std::move(found->second));
      cameraTargets_.erase(found);
    }
  }
  goneTextures_->clear();
}

// The GL name behind a Texture2D or a RenderTexture, or 0 for a render texture that has no target
// now. EnsureTarget may delete and remake a target's colour texture, so a name should be asked for
// again each frame rather than stored.
unsigned GlRenderDevice::TextureName(const Object& texture) {
  if (const auto* image = dynamic_cast<const Texture2D*>(&texture)) return TextureFor(image);
  const auto found = cameraTargets_.find(texture.InstanceId());
  return found != cameraTargets_.end() ? found->second->colorTexture : 0;
}

// Finds or creates the GL texture for an image, with plain white standing in for null. An upload
// binds it on whichever unit is active, and without an upload nothing is bound, so callers bind
// the returned name themselves.
unsigned GlRenderDevice::TextureFor(const Texture2D* texture) {
  if (texture == nullptr) texture = Texture2D::White().get();
  std::unique_ptr<TextureEntry>& slot = textures_[texture->InstanceId()];
  if (!slot) {
    slot = std::make_unique<TextureEntry>();
    glGenTextures(1, &slot->id);
  }
  slot->lastUsed = frame_;
  if (slot->version != texture->Version()) {
    slot->version = texture->Version();
    glBindTexture(GL_TEXTURE_2D, slot->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->Pixels().data());
    // Filter and wrap modes are read only during an upload, so a change to them takes effect once
    // the texture's version changes too.
    const bool bilinear = texture->filterMode == FilterMode::Bilinear;
    if (texture->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // The smaller mip levels are used only when they were generated; asking for them without
    // having them would make the texture incomplete. Magnification never uses them, so its filter
    // is chosen from `bilinear` alone.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    texture->mipmaps
                        ? (bilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                        : (bilinear ? GL_LINEAR : GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, bilinear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = texture->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }
  return slot->id;
}

// GL ignores deletes of name 0, so this works on an empty or half-filled target and may be
// repeated. The reset to Target{} makes the next EnsureTarget build afresh.
void GlRenderDevice::ReleaseTarget(Target& target) {
  glDeleteFramebuffers(1, &target.framebuffer);
  glDeleteTextures(1, &target.colorTexture);
  glDeleteRenderbuffers(1, &target.colorBuffer);
  glDeleteRenderbuffers(1, &target.depthBuffer);
  target = Target{};
}

// Makes the target match the size and sample count, rebuilding it whole if any of them differs. A
// rebuild leaves its framebuffer bound but the early return binds nothing, so callers bind what
// they need themselves. Single-sampled targets are asked for with 0 rather than 1, the value
// CameraTarget compares spares against.
void GlRenderDevice::EnsureTarget(Target& target, int width, int height, int samples) {
  target.lastUsed = frame_;
  if (target.framebuffer != 0 && target.width == width && target.height == height &&
      target.samples == samples) {
    return;
  }
  ReleaseTarget(target);
  target.width = width;
  target.height = height;
  target.samples = samples;
  // Stamped again because ReleaseTarget has just reset the whole struct, including the stamp made
  // above.
  target.lastUsed = frame_;
  glGenFramebuffers(1, &target.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  // A multisampled colour buffer cannot be sampled as an ordinary texture, so it is a renderbuffer
  // that has to be resolved by a blit before use.
  if (samples > 1) {
    glGenRenderbuffers(1, &target.colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, target.colorBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              target.colorBuffer);
  } else {
    glGenTextures(1, &target.colorTexture);
    glBindTexture(GL_TEXTURE_2D, target.colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minification filter expects mip levels, which this texture lacks, so a filter
    // without them must be set before it can be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.colorTexture,
                           0);
  }
  glGenRenderbuffers(1, &target.depthBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, target.depthBuffer);
  // Colour and depth must have the same number of samples, or the framebuffer is incomplete.
  if (samples > 1) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                            target.depthBuffer);
  // A failure is logged but the target is kept with its size, so the early return above takes it
  // next time and the message is not repeated every frame.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("cannot draw into a " + std::to_string(width) + "x" + std::to_string(height) +
               " target with " + std::to_string(samples) + " samples");
  }
}

// Draws one whole frame. The order matters: counters first, then the sizes and targets, the camera
// passes, the resolve, the copy to the screen and the overlays.
void GlRenderDevice::Render(const RenderFrame& frame, const std::vector<OverlayPass>& overlays) {
  // Advanced before anything is used, so that each lastUsed stamp below carries this frame's
  // number.
  ++frame_;
  stats_ = RenderStats{};
  // Done before the passes, so a new render texture can take over the target of a same-sized one
  // that has just been destroyed.
  SpareTargetsOfGoneTextures();
  const int width = std::max(1, frame.screenWidth);
  const int height = std::max(1, frame.screenHeight);
  const float scale = QualitySettings::EffectiveRenderScale();
  // The scene may be drawn smaller or larger than the screen: 1280x720 at a scale of 0.75 becomes
  // 960x540. The floor of 1 keeps a tiny scale from asking for an empty target.
  const int sceneWidth =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int sceneHeight =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  const int samples = QualitySettings::SamplesFor(QualitySettings::Current().msaa, sampleCounts_);
  // Cameras that draw into a texture ask for the larger of the quality setting and
  // kPictureSamples, so a low setting does not lower their smoothing with the screen's.
  const int pictureSamples = QualitySettings::SamplesFor(
      std::max(QualitySettings::Current().msaa, kPictureSamples), sampleCounts_);
  screenWidth_ = width;
  screenHeight_ = height;
  stats_.sceneWidth = sceneWidth;
  stats_.sceneHeight = sceneHeight;
  stats_.sceneSamples = samples;
  stats_.pictureSamples = pictureSamples;

  EnsureTarget(*scene_, sceneWidth, sceneHeight, samples > 1 ? samples : 0);
  if (samples > 1) EnsureTarget(*resolved_, sceneWidth, sceneHeight, 0);

  glEnable(GL_DEPTH_TEST);
  // A cleared depth buffer holds 1.0, and with this comparison a fragment exactly at the far plane
  // still passes; a plain less-than would reject it.
  glDepthFunc(GL_LEQUAL);
  // The world is left-handed; after the view's mirror its front faces wind clockwise.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);

  bool drewScreen = false;
  for (const RenderFrame::Pass& pass : frame.passes) {
    const Camera& camera = *pass.camera;
    ++stats_.cameras;
    if (camera.targetTexture) {
      Target& target = CameraTarget(*camera.targetTexture);
      EnsureTarget(target, camera.targetTexture->Width(), camera.targetTexture->Height(), 0);
      if (pictureSamples > 1) {
        if (!pictureSamples_) pictureSamples_ = std::make_unique<Target>();
        Target& drawn = *pictureSamples_;
        // One multisampled buffer is shared by the passes that draw into textures, and it grows to
        // the largest size seen on each axis: at 512x256, a 256x512 target makes it 512x512. The
        // pass uses only the lower left corner, through the viewport, and copies out just that
        // part. Without the max, targets of different sizes would force a rebuild on every pass.
        EnsureTarget(drawn, std::max(drawn.width, target.width),
                     std::max(drawn.height, target.height), pictureSamples);
        glBindFramebuffer(GL_FRAMEBUFFER, drawn.framebuffer);
        glViewport(0, 0, target.width, target.height);
        DrawPass(frame, pass, target.width, target.height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer);
        // Resolves the samples into the texture. A multisampled blit may not scale, so both
        // rectangles are the same.
        glBlitFramebuffer(0, 0, target.width, target.height, 0, 0, target.width, target.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        continue;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
      glViewport(0, 0, target.width, target.height);
      DrawPass(frame, pass, target.width, target.height);
      continue;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scene_->framebuffer);
    glViewport(0, 0, sceneWidth, sceneHeight);
    DrawPass(frame, pass, sceneWidth, sceneHeight);
    drewScreen = true;
  }
  // With no camera on the screen the scene target still holds an earlier frame, so it is cleared
  // to black before being copied up. When frame.screenCovered is set the copy is skipped, and so
  // is this.
  if (!drewScreen && !frame.screenCovered) {
    glBindFramebuffer(GL_FRAMEBUFFER, scene_->framebuffer);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  GLuint sceneTexture = scene_->colorTexture;
  // A multisampled scene_ has colorTexture 0, so its samples are first averaged into resolved_,
  // and that texture is shown instead.
  if (samples > 1 && !frame.screenCovered) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_->framebuffer);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    sceneTexture = resolved_->colorTexture;
  }

  // Up to the screen, filtered, then the overlays at the screen's own resolution.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  if (!frame.screenCovered) {
    glUseProgram(blit_->id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    blit_->Set("u_scene", 0);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
  }
  // Depth test, blending and culling are switched off once, before the first overlay. An overlay
  // that changes GL state therefore hands the change on to the next one. CallGuarded wraps each
  // overlay separately.
  for (const OverlayPass& overlay : overlays)
    CallGuarded(nullptr, "overlay pass", [&] { overlay(width, height, stats_); });
  glBindVertexArray(0);

  // Sweeping once in 60 frames is enough: something last used in frame 10 survives the check at
  // 300, being 290 frames old, and goes at 360.
  if (frame_ % 60 == 0) Sweep();
}

// Draws one camera's view into the framebuffer and viewport the caller has already set. Opaque
// batches come first and fill the depth buffer; the blended layers follow, testing against it
// without writing.
void GlRenderDevice::DrawPass(const RenderFrame& frame, const RenderFrame::Pass& pass,
                              int /*width*/, int /*height*/) {
  const Camera& camera = *pass.camera;
  const RenderSettings& settings = *frame.settings;
  // glClear obeys the depth mask, so with writing left off the depth buffer would keep its old
  // contents.
  glDepthMask(GL_TRUE);
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox: {
      // The horizon colour fills the view even if DrawSky is skipped, so a Flat sky is simply this
      // clear. Without a sky material the camera's background colour takes its place.
      const glm::vec4 horizon = settings.skybox ? settings.skybox->GetColor(Material::kSkyHorizon)
                                                : camera.backgroundColor;
      glClearColor(horizon.r, horizon.g, horizon.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::SolidColor:
      glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                   camera.backgroundColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  glDisable(GL_BLEND);
  DrawBatches(pass.draws.opaque, frame, camera);
  // Coming after the opaque batches lets the depth test discard sky that lies behind them. The
  // check on settings.skybox also guards DrawSky, which dereferences it.
  if (camera.clearFlags == CameraClearFlags::Skybox && settings.skybox &&
      QualitySettings::Current().sky != SkyDetail::Flat) {
    DrawSky(frame, camera);
  }
  if (QualitySettings::Current().shadows == ShadowQuality::Blob) DrawBlobShadows(frame, camera);
  DrawBatches(pass.draws.blended, frame, camera);
  DrawParticles(frame, camera);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Sets what the surface, blob and sprite programs share: the view, the eye position and the fog.
// The program must already be in use.
void GlRenderDevice::SetSceneUniforms(Program& program, const RenderFrame& frame,
                                      const Camera& camera, bool additive) {
  const RenderSettings& settings = *frame.settings;
  program.Set("u_viewProjection", camera.ViewProjectionMatrix());
  program.Set("u_cameraPos", camera.transform()->position());
  int fogMode = 0;
  // 0 means no fog, so the scene's fog modes are shifted up by one. Both the scene and the quality
  // settings must allow fog.
  if (settings.fog && QualitySettings::Current().fog)
    fogMode = 1 + static_cast<int>(settings.fogMode);
  program.Set("u_fogMode", fogMode);
  // Added light fades to nothing in fog rather than to the fog's colour.
  program.Set("u_fogColor", additive ? glm::vec3(0.0f) : glm::vec3(settings.fogColor));
  program.Set("u_fogParams",
              glm::vec3(settings.fogStartDistance, settings.fogEndDistance, settings.fogDensity));
}

// Draws the batches in the order given, one instanced call each. The blended list depends on that
// order, so nothing is regrouped here.
void GlRenderDevice::DrawBatches(const std::vector<DrawBatch>& batches, const RenderFrame& frame,
                                 const Camera& camera) {
  if (batches.empty()) return;
  Program& program = *surface_;
  glUseProgram(program.id);
  SetSceneUniforms(program, frame, camera, false);
  if (frame.sun != nullptr) {
    program.Set("u_lightDir", glm::normalize(frame.sun->Direction()));
    program.Set("u_lightColor", glm::vec3(frame.sun->color) * frame.sun->intensity);
  } else {
    // Without a sun the light colour is black and only the ambient light remains; the direction is
    // still a valid unit vector for the shader.
    program.Set("u_lightDir", glm::vec3(0, -1, 0));
    program.Set("u_lightColor", glm::vec3(0.0f));
  }
  const RenderSettings::Ambient ambient = frame.settings->AmbientColors();
  program.Set("u_ambientSky", ambient.sky);
  program.Set("u_ambientEquator", ambient.equator);
  program.Set("u_ambientGround", ambient.ground);
  program.Set("u_mainTex", 0);
  glActiveTexture(GL_TEXTURE0);

  for (const DrawBatch& batch : batches) {
    const Material& material = *batch.material;
    const bool additive = material.renderMode == RenderMode::Additive;
    if (material.IsBlended()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      // Blended surfaces are still hidden by what is in front of them but do not write depth, so
      // they cannot cut out other blended things drawn later.
      glDepthMask(GL_FALSE);
      // Additive and alpha batches can alternate within a list, so the value from SetSceneUniforms
      // may have been overwritten by the batch before.
      program.Set("u_fogColor", additive ? glm::vec3(0.0f) : glm::vec3(frame.settings->fogColor));
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    if (material.doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
    }
    program.Set("u_color", material.color());
    program.Set("u_lit", material.IsLit() ? 1 : 0);
    program.Set("u_rimStrength", material.GetFloat(Material::kRimStrength));
    program.Set("u_rimColor", glm::vec3(material.GetColor(Material::kRimColor)));
    program.Set("u_smoothness", std::clamp(material.GetFloat(Material::kSmoothness), 0.0f, 1.0f));
    // Scale goes in xy and offset in zw.
    program.Set("u_uvTransform", glm::vec4(material.GetTextureScale(Material::kMainTex),
                                           material.GetTextureOffset(Material::kMainTex)));
    const Texture2D* texture = material.mainTexture();
    program.Set("u_textured", texture != nullptr ? 1 : 0);
    if (texture != nullptr) glBindTexture(GL_TEXTURE_2D, TextureFor(texture));

    const Mesh& mesh = *batch.mesh;
    MeshBuffers& buffers = Buffers(mesh);
    // The range defaults to all the mesh's indices, which covers a mesh without submeshes and a
    // submesh number past the end of its list.
    SubMesh range{0, static_cast<uint32_t>(mesh.Indices().size())};
    if (batch.subMesh < mesh.SubMeshes().size()) range = mesh.SubMeshes()[batch.subMesh];
    if (range.count == 0) continue;
    glBindVertexArray(buffers.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Replacing the buffer's whole contents is safe for earlier draws: GL keeps the old data until
    // the calls that use it are done. The vao already refers to this buffer, so no attribute
    // set-up is needed.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.models.size() * sizeof(glm::mat4)),
                 batch.models.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<size_t>(range.start) * sizeof(uint32_t)),
        static_cast<GLsizei>(batch.models.size()));
    ++stats_.drawCalls;
    ++stats_.batches;
    stats_.instances += static_cast<int>(batch.models.size());
    // Counts every instance: 36 indices drawn at 10 places are 120 triangles.
    stats_.triangles += static_cast<int>(range.count / 3 * batch.models.size());
  }
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
}

// Covers the view with a single triangle and colours it by direction. The caller must have checked
// that the frame has a skybox.
void GlRenderDevice::DrawSky(const RenderFrame& frame, const Camera& camera) {
  const Material& sky = *frame.settings->skybox;
  Program& program = *sky_;
  glUseProgram(program.id);
  // Cutting the view down to its 3x3 part drops the camera's position, so the sky turns with the
  // camera but does not shift as it moves. The inverse then leads from clip space back to
  // directions in the world.
  const glm::mat4 rotationOnly = glm::mat4(glm::mat3(camera.ViewMatrix()));
  program.Set("u_inverseViewProjection", glm::inverse(camera.ProjectionMatrix() * rotationOnly));
  program.Set("u_top", glm::vec3(sky.GetColor(Material::kSkyTop)));
  program.Set("u_horizon", glm::vec3(sky.GetColor(Material::kSkyHorizon)));
  program.Set("u_bottom", glm::vec3(sky.GetColor(Material::kSkyBottom)));
  // The floor keeps a zero or negative exponent from the material out of the shader.
  program.Set("u_exponent", std::max(0.05f, sky.GetFloat(Material::kSkyExponent)));
  program.Set("u_fogColor", glm::vec3(frame.settings->fogColor));
  // Haze at the horizon needs three things together: fog in the scene, fog in the quality
  // settings, and the Haze level of sky detail.
  const bool haze = frame.settings->fog && QualitySettings::Current().fog &&
                    QualitySettings::Current().sky == SkyDetail::Haze;
  program.Set("u_fogAtHorizon", haze ? 1.0f : 0.0f);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

// Uploads spriteData_ and draws it as plain triangles. The caller has set the program, blending
// and depth state, and must pass the number of vertices the data really holds, nine floats each.
void GlRenderDevice::DrawSprites(size_t vertexCount) {
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteData_.size() * sizeof(float)),
               spriteData_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertexCount));
  glBindVertexArray(0);
  ++stats_.drawCalls;
  stats_.triangles += static_cast<int>(vertexCount / 3);
}

namespace {

// Appends two triangles, corners 0-1-2 and 0-2-3, as six vertices or 54 floats. The corners must
// go round the edge in order; a crossed order would fold the quad. Corner 0 gets texture
// coordinate (0, 0) and corner 2 gets (1, 1).
void PushQuad(std::vector<float>& data, const glm::vec3 corners[4], const glm::vec4& color) {
  const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i : {0, 1, 2, 0, 2, 3}) {
    const glm::vec3& p = corners[i];
    data.insert(data.end(), {p.x, p.y, p.z, uv[i].x, uv[i].y, color.r, color.g, color.b, color.a});
  }
}

}  // namespace

// Gathers the visible patches into one buffer and draws them together; sorting is left out, since
// they all have the same colour and differ only in opacity.
void GlRenderDevice::DrawBlobShadows(const RenderFrame& frame, const Camera& camera) {
  spriteData_.clear();
  for (const BlobShadow* blob : frame.blobShadows) {
    if (!camera.SeesLayer(blob->gameObject()->Layer())) continue;
    const BlobShadow::Patch patch = blob->Current();
    if (patch.opacity <= 0.0f || patch.radius <= 0.0f) continue;
    const glm::vec3 c = patch.center;
    const float r = patch.radius;
    // The quad lies flat in x and z at the height of the centre: radius 0.5 around (2, 0, 3) spans
    // x from 1.5 to 2.5 and z from 2.5 to 3.5.
    const glm::vec3 corners[4] = {c + glm::vec3(-r, 0, -r), c + glm::vec3(r, 0, -r),
                                  c + glm::vec3(r, 0, r), c + glm::vec3(-r, 0, r)};
    PushQuad(spriteData_, corners, glm::vec4(kShadowColor, patch.opacity));
  }
  if (spriteData_.empty()) return;
  Program& program = *blob_;
  glUseProgram(program.id);
  SetSceneUniforms(program, frame, camera, false);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // The winding of a flat quad depends on the side it is seen from, so culling is off while these
  // are drawn and back on afterwards.
  glDisable(GL_CULL_FACE);
  DrawSprites(spriteData_.size() / kSpriteFloats);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

// Draws each visible system in one call, as quads that face the camera because they are spanned by
// its right and up axes. Particles are ordered only within their own system; the systems
// themselves follow the order in the frame.
void GlRenderDevice::DrawParticles(const RenderFrame& frame, const Camera& camera) {
  const glm::vec3 eye = camera.transform()->position();
  const glm::vec3 right = camera.transform()->Right();
  const glm::vec3 up = camera.transform()->Up();
  struct Sprite {
    glm::vec3 center;
    float half;
    glm::vec4 color;
    float distance;
  };
  std::vector<Sprite> sprites;
  for (const ParticleSystem* system : frame.particles) {
    if (system->ParticleCount() == 0 || !camera.SeesLayer(system->gameObject()->Layer())) continue;
    sprites.clear();
    for (const Particle& particle : system->Particles()) {
      const glm::vec3 center = system->WorldPosition(particle);
      sprites.push_back({center, system->CurrentSize(particle) * 0.5f,
                         system->CurrentColor(particle), glm::distance(center, eye)});
    }
    // Alpha blending needs the farthest particle first. Additive light sums to the same result in
    // any order, so the sort is spared.
    if (system->renderMode == RenderMode::Transparent) {
      std::sort(sprites.begin(), sprites.end(),
                [](const Sprite& a, const Sprite& b) { return a.distance > b.distance; });
    }
    spriteData_.clear();
    for (const Sprite& s : sprites) {
      const glm::vec3 r = right * s.half;
      const glm::vec3 u = up * s.half;
      const glm::vec3 corners[4] = {s.center - r - u, s.center + r - u, s.center + r + u,
                                    s.center - r + u};
      PushQuad(spriteData_, corners, s.color);
    }
    Program& program = *sprite_;
    glUseProgram(program.id);
    const bool additive = system->renderMode == RenderMode::Additive;
    SetSceneUniforms(program, frame, camera, additive);
    program.Set("u_mainTex", 0);
    glActiveTexture(GL_TEXTURE0);
    // A system without a texture of its own uses the soft disc made in Init.
    glBindTexture(GL_TEXTURE_2D,
                  TextureFor(system->texture ? system->texture.Get() : softDisc_.get()));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    DrawSprites(sprites.size() * 6);
    stats_.particles += static_cast<int>(sprites.size());
  }
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

// Copies the screen as it was last drawn, at the size Render stored. It has to run after Render
// and before the buffers are swapped, since a swap leaves the back buffer's contents undefined.
Image GlRenderDevice::ReadScreen() {
  Image image;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  image.width = screenWidth_;
  image.height = screenHeight_;
  if (image.Empty()) return image;
  std::vector<uint8_t> rows(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
                            4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  image.rgba.resize(rows.size());
  const size_t stride = static_cast<size_t>(image.width) * 4;
  // GL returns the bottom row first and the image wants the top row first: at height 3, image row
  // 0 comes from row 2.
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(&rows[static_cast<size_t>(image.height - 1 - y) * stride], stride,
                &image.rgba[static_cast<size_t>(y) * stride]);
  }
  // The alpha left in the window's buffer is a by-product of blending, so the picture is made
  // fully opaque.
  for (size_t i = 3; i < image.rgba.size(); i += 4)
    image.rgba[i] = 255;
  return image;
}

// Copies a render texture's picture, top row first as in ReadScreen, but keeps its alpha. The
// image is empty if the texture has no target now, because no camera drew into it or Sweep took it
// back. Camera targets are single-sampled, which glReadPixels requires.
Image GlRenderDevice::ReadTarget(const RenderTexture& texture) {
  Image image;
  const auto found = cameraTargets_.find(texture.InstanceId());
  if (found == cameraTargets_.end()) return image;
  const Target& target = *found->second;
  image.width = target.width;
  image.height = target.height;
  std::vector<uint8_t> rows(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
                            4);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  image.rgba.resize(rows.size());
  const size_t stride = static_cast<size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(&rows[static_cast<size_t>(image.height - 1 - y) * stride], stride,
                &image.rgba[static_cast<size_t>(y) * stride]);
  }
  return image;
}

// Counts the GL objects held right now by checking for names other than 0. Spare targets are
// included, since they keep their memory while they wait.
GpuResources GlRenderDevice::Resources() const {
  GpuResources held;
  for (const Program* program :
       {surface_.get(), sky_.get(), blit_.get(), sprite_.get(), blob_.get()}) {
    if (program != nullptr && program->id != 0) ++held.programs;
  }
  for (const unsigned vao : {emptyVao_, spriteVao_})
    held.vertexArrays += vao != 0 ? 1 : 0;
  for (const unsigned buffer : {instanceBuffer_, spriteBuffer_})
    held.buffers += buffer != 0 ? 1 : 0;
  for (const auto& [id, mesh] : meshes_) {
    held.vertexArrays += mesh->vao != 0 ? 1 : 0;
    held.buffers += (mesh->vertices != 0 ? 1 : 0) + (mesh->indices != 0 ? 1 : 0);
  }
  // Every texture entry gets its GL name as it is created, so the map's size is the count.
  held.textures += static_cast<int>(textures_.size());
  const auto count = [&held](const Target* target) {
    if (target == nullptr) return;
    held.framebuffers += target->framebuffer != 0 ? 1 : 0;
    held.textures += target->colorTexture != 0 ? 1 : 0;
    held.renderbuffers += (target->colorBuffer != 0 ? 1 : 0) + (target->depthBuffer != 0 ? 1 : 0);
  };
  count(scene_.get());
  count(resolved_.get());
  count(pictureSamples_.get());
  for (const auto& [id, target] : cameraTargets_)
    count(target.get());
  for (const auto& target : spareTargets_)
    count(target.get());
  return held;
}

// Lets go of what has not been used for more than kIdleFrames frames. Meshes and textures come
// back by themselves, because a new slot uploads again on the next use.
void GlRenderDevice::Sweep() {
  const auto idle = [this](uint64_t lastUsed) { return frame_ - lastUsed > kIdleFrames; };
  std::erase_if(meshes_, [&](const auto& entry) { return idle(entry.second->lastUsed); });
  std::erase_if(textures_, [&](const auto& entry) { return idle(entry.second->lastUsed); });
  for (auto it = cameraTargets_.begin(); it != cameraTargets_.end();) {
    if (idle(it->second->lastUsed)) {
      // Targets go through Spare, since erasing the entry alone would leak their GL objects. The
      // RenderTexture may still be alive; drawing into it again gets it a target, but the old
      // picture is gone.
      Spare(std::move(it->second));
      it = cameraTargets_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
