#pragma once
// What the GL backend keeps on the GPU (internal to it): the shader programs, the per-frame
// streams, the copies of meshes and images, the shadow map and the multisampled target.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl_objects.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"
#include "engine/render/render_frame.h"

namespace eh::render::gl {

// Texture units: 0..7 for the mesh texture and the UI's textures, the shadow map and the part
// table on their own.
inline constexpr GLuint kShadowUnit = 8;
inline constexpr GLuint kPartsUnit = 9;
// Textures are made and filled on a unit of their own, so doing so mid-frame never unbinds what
// a draw reads.
inline constexpr GLuint kUploadUnit = 10;
// The part table holds 256 parts of six texels a row.
inline constexpr int kPartsPerRow = 256;

struct MeshCopy {
  VertexArray vao;
  Buffer vertices;
  Buffer parts;  // merged meshes only
  Buffer indices;
};

struct ImageCopy {
  Texture texture;
  bool valid = false;  // false: the image was malformed and draws white
};

inline const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Replaces a stream buffer's contents, orphaning last frame's storage so the driver need not
// wait for draws still reading it.
template <class T>
void Upload(GLenum target, const Buffer& buffer, const std::vector<T>& data) {
  glBindBuffer(target, buffer.id());
  glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), nullptr, GL_STREAM_DRAW);
  if (!data.empty()) glBufferSubData(target, 0, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data());
}

struct Resources {
  Program lit, shadow, particle, ui;
  struct {
    GLint viewProjection, shadowMatrix, normalOffset, texture, shadowMap, lightDirection, lightColor, ambientSky,
        ambientGround, shadowStrength, shadowTexel, unlit, fogEnabled, fog, fogColor, parts, pointCount, pointPlaces,
        pointColors;
  } litU{};
  GLint shadowViewProjection = -1;
  GLint shadowParts = -1;
  struct {
    GLint viewProjection, cameraRight, cameraUp;
  } particleU{};
  GLint uiTransform = -1;

  Buffer instances, shadowInstances, particles, uiVertices, uiIndices;
  VertexArray particleVao, uiVao;
  Texture white;
  Sampler samplers[2][2];  // [repeat][linear]
  Texture partTable;
  int partRows = 0;  // rows the part table has room for
  int maxTextureSize = 0;
  Texture shadowMap;
  Framebuffer shadowTarget;
  int shadowSize = 0;

  glm::ivec2 targetSize{0};
  int samples = 0;  // of the multisampled target; 0 when drawing straight into `resolve`
  int maxSamples = 0;
  Framebuffer msaa, resolve;
  Renderbuffer msaaColor, msaaDepth, resolveColor, resolveDepth;

  GpuCache<Mesh, std::unique_ptr<MeshCopy>> meshes;
  GpuCache<Image, std::unique_ptr<ImageCopy>> images;

  // Compiles the programs and makes the fixed objects; false with a reason on failure.
  bool Init(std::string& error);
  void EnsureShadowMap(int size);
  void EnsureTarget(glm::ivec2 size);
  // The GPU copy of a mesh or image, made (or remade) when needed.
  const MeshCopy& MeshFor(const std::shared_ptr<const Mesh>& mesh, GlRenderer::Stats& stats);
  GLuint TextureFor(const std::shared_ptr<const Image>& image, GlRenderer::Stats& stats, bool& linear);
  // Binds an image (white for nullptr) and the sampler for its filtering to a texture unit.
  void BindTexture(GLuint unit, const std::shared_ptr<const Image>& image, bool repeat, GlRenderer::Stats& stats);
  // Sends the frame's part table to its texture, which grows as needed; false (nothing drawn
  // from it) when it would outgrow the largest texture the GPU takes.
  bool UploadParts(const std::vector<PartData>& parts);
  // Points the per-instance attribute (each instance's first part) at instance `first` of
  // `buffer`. GL 3.3 and ES 3.0 have no base instance, so this is done per batch.
  void PointInstances(GLuint buffer, size_t first);
  // Frees the copies of meshes and images that are gone.
  void Sweep();
};

}  // namespace eh::render::gl
