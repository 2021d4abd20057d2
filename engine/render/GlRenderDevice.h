#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

class Texture2D;

// The OpenGL 3.3 core renderer (kept to what OpenGL ES 3.0 also has). The 3D scene is drawn into
// an offscreen target at the render scale, with multisampling from the quality preset, then
// scaled up to the screen; overlays draw on top at full resolution.
class GlRenderDevice final : public RenderDevice {
 public:
  // A camera drawing into a texture gets at least this many samples, whatever the preset's.
  static constexpr int kPictureSamples = 4;
  // nullptr after logging why, when the context lacks what the renderer needs.
  static std::unique_ptr<GlRenderDevice> Create();
  ~GlRenderDevice() override;

  bool Draws() const override { return true; }
  void Render(const RenderFrame& frame, const std::vector<OverlayPass>& overlays) override;
  Image ReadScreen() override;
  Image ReadTarget(const RenderTexture& target) override;
  RenderStats Stats() const override { return stats_; }
  std::string DeviceName() const override { return deviceName_; }
  GpuResources Resources() const override;

  // The GL name of a texture (uploaded if needed) or of a camera's target texture, for overlay
  // passes that draw them (the UI's camera pictures); 0 for a target not drawn yet.
  unsigned TextureName(const Object& texture);

 private:
  struct Program;
  struct MeshBuffers;
  struct TextureEntry;
  struct Target;

  GlRenderDevice() = default;
  bool Init();
  void ProbeSampleCounts();
  Program* MakeProgram(const char* vertex, const char* fragment, const char* name);
  MeshBuffers& Buffers(const Mesh& mesh);
  unsigned TextureFor(const Texture2D* texture);
  void EnsureTarget(Target& target, int width, int height, int samples);
  void ReleaseTarget(Target& target);
  Target& CameraTarget(RenderTexture& texture);
  void Spare(std::unique_ptr<Target> target);
  void SpareTargetsOfGoneTextures();
  void DrawPass(const RenderFrame& frame, const RenderFrame::Pass& pass, int width, int height);
  void SetSceneUniforms(Program& program, const RenderFrame& frame, const Camera& camera,
                        bool additive);
  void DrawBatches(const std::vector<DrawBatch>& batches, const RenderFrame& frame,
                   const Camera& camera);
  void DrawSky(const RenderFrame& frame, const Camera& camera);
  void DrawBlobShadows(const RenderFrame& frame, const Camera& camera);
  void DrawParticles(const RenderFrame& frame, const Camera& camera);
  void DrawSprites(size_t vertexCount);
  void Sweep();

  std::unique_ptr<Program> surface_;
  std::unique_ptr<Program> sky_;
  std::unique_ptr<Program> blit_;
  std::unique_ptr<Program> sprite_;
  std::unique_ptr<Program> blob_;
  unsigned emptyVao_ = 0;
  unsigned instanceBuffer_ = 0;
  unsigned spriteVao_ = 0;
  unsigned spriteBuffer_ = 0;
  std::vector<float> spriteData_;
  std::unordered_map<uint64_t, std::unique_ptr<MeshBuffers>> meshes_;
  std::unordered_map<uint64_t, std::unique_ptr<TextureEntry>> textures_;
  std::unique_ptr<Target> scene_;
  std::unique_ptr<Target> resolved_;
  std::unordered_map<uint64_t, std::unique_ptr<Target>> cameraTargets_;
  // Camera pictures are drawn multisampled here, then resolved into their own texture: a model
  // in a menu is seen close up and still, where stair-stepped edges show most. One target for
  // all of them, grown to the largest, so a menu opening allocates nothing once one has opened.
  std::unique_ptr<Target> pictureSamples_;
  // Targets of camera textures that are gone or no longer drawn, the newest last, for the next
  // texture of their size: a menu's preview is made anew in every level, and allocating its
  // megabytes in the frame the menu opens is a frame a player would feel.
  std::vector<std::unique_ptr<Target>> spareTargets_;
  // Camera textures destroyed since the last frame, told by their destroy listeners (which
  // find this list gone if the device went first).
  std::shared_ptr<std::vector<uint64_t>> goneTextures_ = std::make_shared<std::vector<uint64_t>>();
  std::shared_ptr<Texture2D> softDisc_;
  std::vector<int> sampleCounts_;  // what multisampled targets really get, above 1
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  uint64_t frame_ = 0;
  std::string deviceName_;
  RenderStats stats_;
};

}  // namespace engine
