#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/gl_objects.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/gpu_cache.h"

namespace eh::render {
namespace {

// Texture units: 0..7 for the mesh texture and the UI's textures, the shadow map on its own.
constexpr GLuint kShadowUnit = 8;
constexpr int kWantedSamples = 4;
constexpr int64_t kSweepEveryFrames = 120;

struct GlMesh {
  gl::VertexArray vao;
  gl::Buffer vertices;
  gl::Buffer indices;
};

struct GlImage {
  gl::Texture texture;
  bool valid = false;
};

const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

template <class T>
void Upload(GLenum target, const gl::Buffer& buffer, const std::vector<T>& data) {
  glBindBuffer(target, buffer.id());
  // Orphan last frame's storage so the driver need not wait for draws still reading it.
  glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), nullptr, GL_STREAM_DRAW);
  if (!data.empty()) glBufferSubData(target, 0, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data());
}

}  // namespace

struct GlRenderer::State {
  gl::Program lit, shadow, particle, ui;
  struct {
    GLint viewProjection, shadowMatrix, normalOffset, texture, shadowMap, lightDirection, lightColor, ambientSky,
        ambientGround, shadowStrength, shadowTexel, unlit, fogEnabled, fog, fogColor;
  } litU{};
  GLint shadowViewProjection = -1;
  struct {
    GLint viewProjection, cameraRight, cameraUp;
  } particleU{};
  GLint uiTransform = -1;

  gl::Buffer instances, shadowInstances, particles, uiVertices, uiIndices;
  gl::VertexArray particleVao, uiVao;
  gl::Texture white;
  gl::Sampler samplers[2][2];  // [repeat][linear]
  gl::Texture shadowMap;
  gl::Framebuffer shadowTarget;
  int shadowSize = 0;

  glm::ivec2 targetSize{0};
  int samples = 0;
  int maxSamples = 0;
  gl::Framebuffer msaa, resolve;
  gl::Renderbuffer msaaColor, msaaDepth, resolveColor, resolveDepth;

  GpuCache<Mesh, std::unique_ptr<GlMesh>> meshes;
  GpuCache<Image, std::unique_ptr<GlImage>> images;
  int64_t frame = 0;

  bool Init(std::string& error);
  void EnsureShadowMap(int size);
  void EnsureTarget(glm::ivec2 size);
  const GlMesh& MeshFor(const std::shared_ptr<const Mesh>& mesh, Stats& stats);
  GLuint TextureFor(const std::shared_ptr<const Image>& image, Stats& stats, bool& linear);
  void BindTexture(GLuint unit, const std::shared_ptr<const Image>& image, bool repeat, Stats& stats);
  void PointInstances(GLuint buffer, size_t first, size_t stride, int attributes);
};

bool GlRenderer::State::Init(std::string& error) {
  for (auto [program, source] : {std::pair{&lit, &gl::kLitShader}, std::pair{&shadow, &gl::kShadowShader},
                                 std::pair{&particle, &gl::kParticleShader}, std::pair{&ui, &gl::kUiShader}}) {
    *program = gl::BuildProgram(*source, error);
    if (!*program) return false;
  }
  auto at = [](const gl::Program& p, const char* name) { return glGetUniformLocation(p.id(), name); };
  litU = {at(lit, "uViewProjection"), at(lit, "uShadowMatrix"),  at(lit, "uNormalOffset"),  at(lit, "uTexture"),
          at(lit, "uShadowMap"),      at(lit, "uLightDirection"), at(lit, "uLightColor"),   at(lit, "uAmbientSky"),
          at(lit, "uAmbientGround"),  at(lit, "uShadowStrength"), at(lit, "uShadowTexel"),  at(lit, "uUnlit"),
          at(lit, "uFogEnabled"),     at(lit, "uFog"),            at(lit, "uFogColor")};
  shadowViewProjection = at(shadow, "uViewProjection");
  particleU = {at(particle, "uViewProjection"), at(particle, "uCameraRight"), at(particle, "uCameraUp")};
  uiTransform = at(ui, "uTransform");
  glUseProgram(lit.id());
  glUniform1i(litU.texture, 0);
  glUniform1i(litU.shadowMap, static_cast<GLint>(kShadowUnit));
  glUseProgram(ui.id());
  const GLint units[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  glUniform1iv(at(ui, "uTextures"), 8, units);
  glUseProgram(0);

  instances = gl::Buffer::Make();
  shadowInstances = gl::Buffer::Make();
  particles = gl::Buffer::Make();
  uiVertices = gl::Buffer::Make();
  uiIndices = gl::Buffer::Make();

  particleVao = gl::VertexArray::Make();
  glBindVertexArray(particleVao.id());
  for (GLuint a : {0u, 1u}) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  uiVao = gl::VertexArray::Make();
  glBindVertexArray(uiVao.id());
  glBindBuffer(GL_ARRAY_BUFFER, uiVertices.id());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices.id());
  const GLsizei stride = sizeof(UiDrawVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiDrawVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiDrawVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiDrawVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiDrawVertex, textureSlot)));
  glBindVertexArray(0);

  white = gl::Texture::Make();
  glBindTexture(GL_TEXTURE_2D, white.id());
  const uint8_t pixel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  for (int repeat = 0; repeat < 2; ++repeat) {
    for (int linear = 0; linear < 2; ++linear) {
      gl::Sampler& s = samplers[repeat][linear];
      s = gl::Sampler::Make();
      const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
      glSamplerParameteri(s.id(), GL_TEXTURE_WRAP_S, wrap);
      glSamplerParameteri(s.id(), GL_TEXTURE_WRAP_T, wrap);
      glSamplerParameteri(s.id(), GL_TEXTURE_MIN_FILTER, filter);
      glSamplerParameteri(s.id(), GL_TEXTURE_MAG_FILTER, filter);
    }
  }
  EnsureShadowMap(1);  // a shadow sampler always has a depth texture to read
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  if (glGetError() != GL_NO_ERROR) {
    error = "OpenGL reported an error while the renderer started";
    return false;
  }
  return true;
}

void GlRenderer::State::EnsureShadowMap(int size) {
  if (size == shadowSize) return;
  shadowSize = size;
  shadowMap = gl::Texture::Make();
  glBindTexture(GL_TEXTURE_2D, shadowMap.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadowTarget = gl::Framebuffer::Make();
  glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap.id(), 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::State::EnsureTarget(glm::ivec2 size) {
  if (size == targetSize) return;
  targetSize = size;
  auto storage = [&](gl::Renderbuffer& rb, int count, GLenum format) {
    rb = gl::Renderbuffer::Make();
    glBindRenderbuffer(GL_RENDERBUFFER, rb.id());
    if (count > 0) {
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, format, size.x, size.y);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    }
  };
  auto attach = [&](gl::Framebuffer& fb, const gl::Renderbuffer& color, const gl::Renderbuffer& depth) {
    fb = gl::Framebuffer::Make();
    glBindFramebuffer(GL_FRAMEBUFFER, fb.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.id());
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  storage(resolveColor, 0, GL_RGBA8);
  storage(resolveDepth, 0, GL_DEPTH_COMPONENT24);
  if (!attach(resolve, resolveColor, resolveDepth)) LogError("the renderer's frame buffer is incomplete");
  samples = std::min(kWantedSamples, maxSamples);
  if (samples >= 2) {
    storage(msaaColor, samples, GL_RGBA8);
    storage(msaaDepth, samples, GL_DEPTH_COMPONENT24);
    if (!attach(msaa, msaaColor, msaaDepth)) {
      LogWarn("multisampling is not available here; edges will be jagged");
      samples = 0;
    }
  } else {
    samples = 0;
  }
  if (samples == 0) {
    msaa = {};
    msaaColor = {};
    msaaDepth = {};
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

const GlMesh& GlRenderer::State::MeshFor(const std::shared_ptr<const Mesh>& mesh, Stats& stats) {
  bool stale = false;
  auto& entry = meshes.Find(mesh, 0, stale);
  if (!stale && entry.handle) return *entry.handle;
  ++stats.meshUploads;
  auto m = std::make_unique<GlMesh>();
  m->vao = gl::VertexArray::Make();
  m->vertices = gl::Buffer::Make();
  m->indices = gl::Buffer::Make();
  glBindVertexArray(m->vao.id());
  glBindBuffer(GL_ARRAY_BUFFER, m->vertices.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices().size() * sizeof(MeshVertex)),
               mesh->vertices().data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->indices.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(uint32_t)),
               mesh->indices().data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, uv)));
  for (GLuint a = 4; a <= 9; ++a) glVertexAttribDivisor(a, 1);
  glBindVertexArray(0);
  entry.handle = std::move(m);
  return *entry.handle;
}

GLuint GlRenderer::State::TextureFor(const std::shared_ptr<const Image>& image, Stats& stats, bool& linear) {
  linear = true;
  if (!image) return white.id();
  linear = image->filterLinear;
  bool stale = false;
  auto& entry = images.Find(image, image->version, stale);
  if (stale) {
    if (!entry.handle) entry.handle = std::make_unique<GlImage>();
    GlImage& t = *entry.handle;
    const size_t expected = static_cast<size_t>(std::max(image->width, 0)) * static_cast<size_t>(std::max(image->height, 0)) * 4;
    t.valid = image->width > 0 && image->height > 0 && image->rgba.size() == expected;
    if (!t.valid) {
      LogWarn("image of {}x{} px with {} bytes drawn white: it needs width * height * 4 bytes", image->width,
              image->height, image->rgba.size());
    } else {
      ++stats.textureUploads;
      if (!t.texture) t.texture = gl::Texture::Make();
      glBindTexture(GL_TEXTURE_2D, t.texture.id());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      // Row 0 of the image is the top row: it lands at v = 0, as UI and mesh uvs expect.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image->rgba.data());
    }
  }
  return entry.handle->valid ? entry.handle->texture.id() : white.id();
}

void GlRenderer::State::BindTexture(GLuint unit, const std::shared_ptr<const Image>& image, bool repeat, Stats& stats) {
  bool linear = true;
  const GLuint id = TextureFor(image, stats, linear);
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, id);
  glBindSampler(unit, samplers[repeat ? 1 : 0][linear ? 1 : 0].id());
}

// Points the per-instance attributes (the model matrix, then colour and uv transform when
// `attributes` is 6) at instance `first` of `buffer`. GL 3.3 and ES 3.0 have no base instance,
// so this is done per batch.
void GlRenderer::State::PointInstances(GLuint buffer, size_t first, size_t stride, int attributes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  for (int k = 0; k < 6; ++k) {
    const GLuint a = 4 + static_cast<GLuint>(k);
    if (k < attributes) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                            Offset(first * stride + static_cast<size_t>(k) * sizeof(glm::vec4)));
    } else {
      glDisableVertexAttribArray(a);
    }
  }
}

// ------------------------------------------------------------------------------ GlRenderer

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
  auto state = std::make_unique<State>();
  if (!state->Init(error)) return nullptr;
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(state)));
}

GlRenderer::GlRenderer(std::unique_ptr<State> state) : s_(std::move(state)) {}
GlRenderer::~GlRenderer() = default;

void GlRenderer::Draw(const RenderFrame& frame) {
  State& s = *s_;
  stats_ = {};
  ++s.frame;
  s.EnsureTarget(glm::max(frame.screenSize, glm::ivec2(1)));
  stats_.samples = s.samples;
  Upload(GL_ARRAY_BUFFER, s.instances, frame.instances);
  Upload(GL_ARRAY_BUFFER, s.shadowInstances, frame.shadowInstances);
  Upload(GL_ARRAY_BUFFER, s.particles, frame.particles);
  Upload(GL_ARRAY_BUFFER, s.uiVertices, frame.uiVertices);
  glBindVertexArray(s.uiVao.id());  // the index buffer binding belongs to the vertex array
  Upload(GL_ELEMENT_ARRAY_BUFFER, s.uiIndices, frame.uiIndices);
  glBindVertexArray(0);

  const LightState& light = frame.light;
  const bool shadows = light.shadows && !frame.shadowBatches.empty();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CW);  // our frame is mirrored against OpenGL's: see mesh.h for the winding rule

  // --- shadow map
  if (shadows) {
    s.EnsureShadowMap(light.shadowResolution);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowTarget.id());
    glViewport(0, 0, s.shadowSize, s.shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // planes and open shapes cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(s.shadow.id());
    glUniformMatrix4fv(s.shadowViewProjection, 1, GL_FALSE, glm::value_ptr(light.shadowViewProjection));
    for (const ShadowBatch& b : frame.shadowBatches) {
      const GlMesh& m = s.MeshFor(b.mesh, stats_);
      glBindVertexArray(m.vao.id());
      s.PointInstances(s.shadowInstances.id(), b.firstInstance, sizeof(glm::mat4), 4);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.mesh->indices().size()), GL_UNSIGNED_INT,
                              nullptr, static_cast<GLsizei>(b.instanceCount));
      ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, s.shadowMap.id());
  glBindSampler(kShadowUnit, 0);

  // --- cameras
  glBindFramebuffer(GL_FRAMEBUFFER, s.samples ? s.msaa.id() : s.resolve.id());
  const glm::mat4 toTexture = glm::scale(glm::translate(glm::mat4(1), glm::vec3(0.5f)), glm::vec3(0.5f));
  const glm::mat4 shadowMatrix = toTexture * light.shadowViewProjection;

  auto drawUi = [&](uint32_t first, uint32_t count, const glm::mat4& transform) {
    if (count == 0) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(s.ui.id());
    glUniformMatrix4fv(s.uiTransform, 1, GL_FALSE, glm::value_ptr(transform));
    glBindVertexArray(s.uiVao.id());
    for (uint32_t i = first; i < first + count; ++i) {
      const UiBatch& b = frame.uiBatches[i];
      for (uint32_t t = 0; t < kUiTextureSlots; ++t) {
        s.BindTexture(t, t < b.textureCount ? b.textures[t] : nullptr, false, stats_);
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                     Offset(size_t{b.firstIndex} * sizeof(uint32_t)));
      ++stats_.drawCalls;
    }
  };

  for (const CameraPass& pass : frame.cameras) {
    const glm::ivec4 vp = pass.viewport;
    glViewport(vp.x, vp.y, vp.z, vp.w);
    if (pass.clear != Camera::Clear::Nothing) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(vp.x, vp.y, vp.z, vp.w);
      glDepthMask(GL_TRUE);
      GLbitfield bits = GL_DEPTH_BUFFER_BIT;
      if (pass.clear == Camera::Clear::Color) {
        glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1);
        bits |= GL_COLOR_BUFFER_BIT;
      }
      glClear(bits);
      glDisable(GL_SCISSOR_TEST);
    }
    const glm::mat4 viewProjection = pass.projection * pass.view;

    if (pass.batchCount > 0) {
      glEnable(GL_DEPTH_TEST);
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      glUseProgram(s.lit.id());
      glUniformMatrix4fv(s.litU.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
      glUniformMatrix4fv(s.litU.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
      glUniform1f(s.litU.normalOffset, light.shadowTexel * 1.5f);
      glUniform3fv(s.litU.lightDirection, 1, glm::value_ptr(light.direction));
      glUniform3fv(s.litU.lightColor, 1, glm::value_ptr(light.color));
      glUniform3fv(s.litU.ambientSky, 1, glm::value_ptr(light.ambientSky));
      glUniform3fv(s.litU.ambientGround, 1, glm::value_ptr(light.ambientGround));
      const float texel = 1.0f / static_cast<float>(std::max(s.shadowSize, 1));
      glUniform2f(s.litU.shadowTexel, texel, texel);
      glUniform1f(s.litU.fogEnabled, frame.fog.enabled ? 1.0f : 0.0f);
      glUniform4f(s.litU.fog, frame.fog.center.x, frame.fog.center.y, frame.fog.startRadius, frame.fog.endRadius);
      glUniform3fv(s.litU.fogColor, 1, glm::value_ptr(frame.fog.color));
      bool blending = false;
      for (uint32_t i = pass.firstBatch; i < pass.firstBatch + pass.batchCount; ++i) {
        const MeshBatch& b = frame.batches[i];
        if (b.transparent != blending) {
          blending = b.transparent;
          if (blending) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
          } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
          }
        }
        glUniform1f(s.litU.unlit, b.unlit ? 1.0f : 0.0f);
        glUniform1f(s.litU.shadowStrength, shadows && b.receiveShadows ? light.shadowStrength : 0.0f);
        s.BindTexture(0, b.texture, true, stats_);
        const GlMesh& m = s.MeshFor(b.mesh, stats_);
        const Submesh& sub = b.mesh->submeshes()[b.submesh];
        glBindVertexArray(m.vao.id());
        s.PointInstances(s.instances.id(), b.firstInstance, sizeof(MeshInstance), 6);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                                Offset(size_t{sub.firstIndex} * sizeof(uint32_t)),
                                static_cast<GLsizei>(b.instanceCount));
        ++stats_.drawCalls;
      }
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }

    if (pass.particleBatchCount > 0) {
      glEnable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glDepthMask(GL_FALSE);
      glEnable(GL_BLEND);
      glUseProgram(s.particle.id());
      glUniformMatrix4fv(s.particleU.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
      const glm::mat4& v = pass.view;
      glUniform3f(s.particleU.cameraRight, v[0][0], v[1][0], v[2][0]);
      glUniform3f(s.particleU.cameraUp, v[0][1], v[1][1], v[2][1]);
      glBindVertexArray(s.particleVao.id());
      glBindBuffer(GL_ARRAY_BUFFER, s.particles.id());
      for (uint32_t i = pass.firstParticleBatch; i < pass.firstParticleBatch + pass.particleBatchCount; ++i) {
        const ParticleBatch& b = frame.particleBatches[i];
        if (b.blend == ParticleSystem::Blend::Additive) {
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        const size_t stride = sizeof(ParticleInstance);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, Offset(b.first * stride));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, Offset(b.first * stride + sizeof(glm::vec4)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
      }
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }

    drawUi(pass.firstUiBatch, pass.uiBatchCount, viewProjection);
  }

  // --- screen UI, in window pixels from the bottom-left
  const glm::vec2 size = glm::vec2(s.targetSize);
  glViewport(0, 0, s.targetSize.x, s.targetSize.y);
  drawUi(frame.firstScreenUiBatch, frame.screenUiBatchCount, glm::ortho(0.0f, size.x, 0.0f, size.y, -1.0f, 1.0f));
  glBindVertexArray(0);

  // --- resolve and show
  const glm::ivec2 t = s.targetSize;
  if (s.samples) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaa.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.resolve.id());
    glBlitFramebuffer(0, 0, t.x, t.y, 0, 0, t.x, t.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.resolve.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, t.x, t.y, 0, 0, t.x, t.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  if (s.frame % kSweepEveryFrames == 0) {
    s.meshes.Sweep([](std::unique_ptr<GlMesh>& m) { m.reset(); });
    s.images.Sweep([](std::unique_ptr<GlImage>& i) { i.reset(); });
  }
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) LogError("OpenGL error {} while drawing a frame", e);
}

Image GlRenderer::ReadPixels() const {
  const State& s = *s_;
  Image image;
  image.width = s.targetSize.x;
  image.height = s.targetSize.y;
  if (image.width <= 0 || image.height <= 0) return image;
  std::vector<uint8_t> bottomUp(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.resolve.id());
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  const size_t row = static_cast<size_t>(image.width) * 4;
  image.rgba.resize(bottomUp.size());
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(image.rgba.data() + static_cast<size_t>(y) * row,
                bottomUp.data() + static_cast<size_t>(image.height - 1 - y) * row, row);
  }
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // a screenshot is opaque
  return image;
}

}  // namespace eh::render
