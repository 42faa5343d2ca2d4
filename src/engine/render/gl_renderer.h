#pragma once
// Draws RenderFrames with OpenGL 3.3 core (or ES 3.0). It renders into its own multisampled
// target, shows it in the window's frame buffer, and keeps the last frame for screenshots.
// Meshes and images are uploaded on first use, images again whenever their `version` changes;
// GPU copies of meshes and images that are gone are freed every few frames.
//
// Needs a current GL context (Window::Open makes one); construct and destroy it with the context
// alive. The rest of the engine never sees GL.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/render_frame.h"

namespace eh::render {

namespace gl {
struct Resources;
}

class GlRenderer {
 public:
  // nullptr, with a one-line reason in `error`, when the context cannot run the renderer's
  // shaders or frame buffers.
  static std::unique_ptr<GlRenderer> Create(std::string& error);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Draws the frame at its screen size into the default frame buffer (swap to show it).
  void Draw(const RenderFrame& frame);
  // The last drawn frame, rows from the top.
  Image ReadPixels() const;

  struct Stats {
    size_t drawCalls = 0;       // glDraw* calls of the last frame, of which:
    size_t shadowCalls = 0;     //   meshes into the shadow map
    size_t meshCalls = 0;       //   meshes seen by the cameras
    size_t particleCalls = 0;   //   particle batches
    size_t uiCalls = 0;         //   UI batches, world and screen
    size_t meshUploads = 0;     // meshes sent to the GPU in the last frame
    size_t textureUploads = 0;  // images sent (or sent again) in the last frame
    int samples = 0;            // multisampling of the target (0: none)
  };
  const Stats& stats() const { return stats_; }

 private:
  explicit GlRenderer(std::unique_ptr<gl::Resources> resources);
  void DrawShadowMap(const RenderFrame& frame);
  void DrawMeshes(const RenderFrame& frame, const CameraPass& pass, const glm::mat4& viewProjection);
  void DrawParticles(const RenderFrame& frame, const CameraPass& pass, const glm::mat4& viewProjection);
  void DrawUi(const RenderFrame& frame, uint32_t first, uint32_t count, const glm::mat4& transform);
  void Present();

  std::unique_ptr<gl::Resources> gpu_;
  Stats stats_;
  int64_t frames_ = 0;
};

}  // namespace eh::render
