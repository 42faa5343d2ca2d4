/*
 * Turns a RenderFrame into OpenGL calls and shows the picture in the window. Draw first uploads
 * the frame's part table, instances, particles and UI, since the passes address them by offset,
 * then runs the shadow pass, the cameras' meshes, particles and world UI, and last the screen UI.
 * The passes share the GL objects in gl::Resources and the context's state, so each sets what it
 * needs and turns blending off again when it has used it. Present copies the result to the window
 * and leaves it in the resolve buffer, where ReadPixels finds it.
 */
#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/gl_resources.h"

namespace eh::render {
namespace {

// At 60 frames a second, 120 frames put two seconds between sweeps.
constexpr int64_t kSweepEveryFrames = 120;

// Colour is weighted by source alpha, while alpha itself adds up as source + target * (1 -
// source): half-transparent paint over an opaque pixel gives 0.5 + 1 * 0.5 = 1, so the target
// stays opaque.
void StraightAlphaBlending() {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error) {
  auto resources = std::make_unique<gl::Resources>();
  if (!resources->Init(error)) return nullptr;
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(resources)));
}

GlRenderer::GlRenderer(std::unique_ptr<gl::Resources> resources) : gpu_(std::move(resources)) {}
// Defined here because the header only forward-declares gl::Resources, and deleting it through the
// unique_ptr needs the complete type.
GlRenderer::~GlRenderer() = default;

void GlRenderer::Draw(const RenderFrame& frame) {
  gl::Resources& g = *gpu_;
  stats_ = {};
  ++frames_;
  g.EnsureTarget(glm::max(frame.screenSize, glm::ivec2(1)));
  stats_.samples = g.samples;
  // False when the frame has more parts than the GPU's table can hold. The shadow and mesh passes
  // are then skipped, while particles and UI still draw.
  const bool parts = g.UploadParts(frame.parts);
  gl::Upload(GL_ARRAY_BUFFER, g.instances, frame.instances);
  gl::Upload(GL_ARRAY_BUFFER, g.shadowInstances, frame.shadowInstances);
  gl::Upload(GL_ARRAY_BUFFER, g.particles, frame.particles);
  gl::Upload(GL_ARRAY_BUFFER, g.uiVertices, frame.uiVertices);
  glBindVertexArray(g.uiVao.id());  // the index buffer binding belongs to the vertex array
  gl::Upload(GL_ELEMENT_ARRAY_BUFFER, g.uiIndices, frame.uiIndices);
  glBindVertexArray(0);

  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CW);  // our frame is mirrored against OpenGL's: see mesh.h for the winding rule

  if (parts && frame.light.shadows && !frame.shadowBatches.empty()) DrawShadowMap(frame);
  // Bound after the shadow pass, which may have replaced the texture object to change its size.
  // Sampler 0 leaves this unit to the texture's own settings, among them the depth comparison.
  glActiveTexture(GL_TEXTURE0 + gl::kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, g.shadowMap.id());
  glBindSampler(gl::kShadowUnit, 0);

  glBindFramebuffer(GL_FRAMEBUFFER, g.samples ? g.msaa.id() : g.resolve.id());
  // Start from black unless the first camera clears the whole screen anyway (tiled phone GPUs
  // also like a cleared start better than last frame's contents).
  const bool firstClearsAll = !frame.cameras.empty() && frame.cameras[0].clear == Camera::Clear::Color &&
                              frame.cameras[0].viewport == glm::ivec4(0, 0, g.targetSize.x, g.targetSize.y);
  if (!firstClearsAll) {
    glViewport(0, 0, g.targetSize.x, g.targetSize.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const CameraPass& pass : frame.cameras) {
    const glm::ivec4 vp = pass.viewport;
    glViewport(vp.x, vp.y, vp.z, vp.w);
    if (pass.clear != Camera::Clear::Nothing) {
      // glClear ignores the viewport, so the scissor box is what keeps a split-screen camera from
      // wiping its neighbour.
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
    // Meshes go first because the opaque ones write the depth that particles are tested against;
    // the camera's UI comes last and ignores depth.
    if (parts && pass.batchCount > 0) DrawMeshes(frame, pass, viewProjection);
    if (pass.particleBatchCount > 0) DrawParticles(frame, pass, viewProjection);
    DrawUi(frame, pass.firstUiBatch, pass.uiBatchCount, viewProjection);
  }

  // The screen UI, in window pixels from the bottom-left.
  const glm::vec2 size = glm::vec2(g.targetSize);
  glViewport(0, 0, g.targetSize.x, g.targetSize.y);
  DrawUi(frame, frame.firstScreenUiBatch, frame.screenUiBatchCount,
         glm::ortho(0.0f, size.x, 0.0f, size.y, -1.0f, 1.0f));
  glBindVertexArray(0);

  Present();
  if (frames_ % kSweepEveryFrames == 0) g.Sweep();
  if (const GLenum e = glGetError(); e != GL_NO_ERROR) LogError("OpenGL error {} while drawing a frame", e);
}

// Needs the parts and shadow instances uploaded, and relies on Draw for the depth test and depth
// writes. It leaves its own frame buffer and viewport set; Draw sets both again before the
// cameras.
void GlRenderer::DrawShadowMap(const RenderFrame& frame) {
  gl::Resources& g = *gpu_;
  g.EnsureShadowMap(frame.light.shadowResolution);
  glBindFramebuffer(GL_FRAMEBUFFER, g.shadowTarget.id());
  glViewport(0, 0, g.shadowSize, g.shadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);  // planes and open shapes cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths away from the light, more so on surfaces steep to it, so that
  // rounding does not make a lit surface shade itself.
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(g.shadow.id());
  glUniformMatrix4fv(g.shadowViewProjection, 1, GL_FALSE, glm::value_ptr(frame.light.shadowViewProjection));
  for (const ShadowBatch& b : frame.shadowBatches) {
    // MeshFor unbinds the vertex array after an upload, so the bind has to follow it.
    const gl::MeshCopy& m = g.MeshFor(b.mesh, stats_);
    glBindVertexArray(m.vao.id());
    g.PointInstances(g.shadowInstances.id(), b.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.mesh->indices().size()), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instanceCount));
    ++stats_.drawCalls;
    ++stats_.shadowCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::DrawMeshes(const RenderFrame& frame, const CameraPass& pass, const glm::mat4& viewProjection) {
  gl::Resources& g = *gpu_;
  const LightState& light = frame.light;
  const bool shadows = light.shadows && !frame.shadowBatches.empty();
  // Clip coordinates run from -1 to 1, texture coordinates and stored depth from 0 to 1. The scale
  // applies first, then the shift: -1 becomes -0.5 + 0.5 = 0, and 1 becomes 1.
  const glm::mat4 toTexture = glm::scale(glm::translate(glm::mat4(1), glm::vec3(0.5f)), glm::vec3(0.5f));
  const glm::mat4 shadowMatrix = toTexture * light.shadowViewProjection;
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glUseProgram(g.lit.id());
  glUniformMatrix4fv(g.litU.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniformMatrix4fv(g.litU.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
  glUniform1f(g.litU.normalOffset, light.shadowTexel * 1.5f);
  glUniform3fv(g.litU.lightDirection, 1, glm::value_ptr(light.direction));
  glUniform3fv(g.litU.lightColor, 1, glm::value_ptr(light.color));
  glUniform3fv(g.litU.ambientSky, 1, glm::value_ptr(light.ambientSky));
  glUniform3fv(g.litU.ambientGround, 1, glm::value_ptr(light.ambientGround));
  const float texel = 1.0f / static_cast<float>(std::max(g.shadowSize, 1));
  glUniform2f(g.litU.shadowTexel, texel, texel);
  glUniform1f(g.litU.fogEnabled, frame.fog.enabled ? 1.0f : 0.0f);
  glUniform4f(g.litU.fog, frame.fog.center.x, frame.fog.center.y, frame.fog.startRadius, frame.fog.endRadius);
  glUniform3fv(g.litU.fogColor, 1, glm::value_ptr(frame.fog.color));
  glm::vec4 places[kMaxPointLights];
  glm::vec3 colors[kMaxPointLights];
  // The arrays hold kMaxPointLights entries; lights beyond that are left out.
  const size_t points = std::min(frame.pointLights.size(), kMaxPointLights);
  for (size_t i = 0; i < points; ++i) {
    places[i] = glm::vec4(frame.pointLights[i].position, frame.pointLights[i].range);
    colors[i] = frame.pointLights[i].color;
  }
  glUniform1i(g.litU.pointCount, static_cast<GLint>(points));
  if (points > 0) {
    glUniform4fv(g.litU.pointPlaces, static_cast<GLsizei>(points), glm::value_ptr(places[0]));
    glUniform3fv(g.litU.pointColors, static_cast<GLsizei>(points), glm::value_ptr(colors[0]));
  }
  bool blending = false;
  for (uint32_t i = pass.firstBatch; i < pass.firstBatch + pass.batchCount; ++i) {
    const MeshBatch& b = frame.batches[i];
    if (b.transparent != blending) {  // the see-through batches come last
      blending = b.transparent;
      if (blending)
        StraightAlphaBlending();
      else
        glDisable(GL_BLEND);
      // See-through surfaces are still tested against depth but do not write it, so one drawn
      // early does not hide another behind it.
      glDepthMask(blending ? GL_FALSE : GL_TRUE);
    }
    glUniform1f(g.litU.unlit, b.unlit ? 1.0f : 0.0f);
    // Strength 0 turns shadows off for a batch. It also covers frames without a shadow pass, when
    // the map may still hold old depths.
    glUniform1f(g.litU.shadowStrength, shadows && b.receiveShadows ? light.shadowStrength : 0.0f);
    g.BindTexture(0, b.texture, true, stats_);
    const gl::MeshCopy& m = g.MeshFor(b.mesh, stats_);
    const Submesh& sub = b.mesh->submeshes()[b.submesh];
    glBindVertexArray(m.vao.id());
    // These instanced draws take no first-instance argument, so the batch's start is given as a
    // buffer offset instead.
    g.PointInstances(g.instances.id(), b.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                            gl::Offset(size_t{sub.firstIndex} * sizeof(uint32_t)),
                            static_cast<GLsizei>(b.instanceCount));
    ++stats_.drawCalls;
    ++stats_.meshCalls;
  }
  // The next DrawMeshes assumes blending is off, and depth clears need the mask on, so both are
  // restored even if the last batch was see-through.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawParticles(const RenderFrame& frame, const CameraPass& pass, const glm::mat4& viewProjection) {
  gl::Resources& g = *gpu_;
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glUseProgram(g.particle.id());
  glUniformMatrix4fv(g.particleU.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  const glm::mat4& v = pass.view;  // its rows are the camera's axes in the world
  glUniform3f(g.particleU.cameraRight, v[0][0], v[1][0], v[2][0]);
  glUniform3f(g.particleU.cameraUp, v[0][1], v[1][1], v[2][1]);
  glBindVertexArray(g.particleVao.id());
  glBindBuffer(GL_ARRAY_BUFFER, g.particles.id());
  const size_t stride = sizeof(ParticleInstance);
  for (uint32_t i = pass.firstParticleBatch; i < pass.firstParticleBatch + pass.particleBatchCount; ++i) {
    const ParticleBatch& b = frame.particleBatches[i];
    if (b.blend == ParticleSystem::Blend::Additive) {
      // Adds onto the colour in the target; the factors ZERO and ONE keep the target's alpha as it
      // was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      StraightAlphaBlending();
    }
    // Both attributes step once per instance, so the four corners of a quad share them. Moving the
    // pointers makes the draw begin at particle b.first.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, gl::Offset(b.first * stride));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, gl::Offset(b.first * stride + sizeof(glm::vec4)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
    ++stats_.drawCalls;
    ++stats_.particleCalls;
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// Serves world UI with a camera's matrix and screen UI with a pixel matrix. Batches are painted in
// order without a depth test, so later ones cover earlier ones. The depth test stays off
// afterwards; the mesh and particle passes switch it on themselves.
void GlRenderer::DrawUi(const RenderFrame& frame, uint32_t first, uint32_t count, const glm::mat4& transform) {
  if (count == 0) return;
  gl::Resources& g = *gpu_;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  StraightAlphaBlending();
  glUseProgram(g.ui.id());
  glUniformMatrix4fv(g.uiTransform, 1, GL_FALSE, glm::value_ptr(transform));
  glBindVertexArray(g.uiVao.id());
  for (uint32_t i = first; i < first + count; ++i) {
    const UiBatch& b = frame.uiBatches[i];
    // Unused slots get the white texture through nullptr: a batch with 3 textures fills units 0 to
    // 2 and resets the rest, so no texture of an earlier batch stays bound.
    for (uint32_t t = 0; t < kUiTextureSlots; ++t) {
      g.BindTexture(t, t < b.textureCount ? b.textures[t] : nullptr, false, stats_);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   gl::Offset(size_t{b.firstIndex} * sizeof(uint32_t)));
    ++stats_.drawCalls;
    ++stats_.uiCalls;
  }
  glDisable(GL_BLEND);
}

// Resolves the multisampled target and copies it into the window's frame buffer.
void GlRenderer::Present() {
  gl::Resources& g = *gpu_;
  const glm::ivec2 t = g.targetSize;
  // A multisampled buffer resolves only between rectangles of equal size, here the two targets.
  // Without samples the cameras have drawn into `resolve` already and this step falls away.
  if (g.samples) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.msaa.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.resolve.id());
    glBlitFramebuffer(0, 0, t.x, t.y, 0, 0, t.x, t.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.resolve.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, t.x, t.y, 0, 0, t.x, t.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image GlRenderer::ReadPixels() const {
  const gl::Resources& g = *gpu_;
  Image image;
  image.width = g.targetSize.x;
  image.height = g.targetSize.y;
  if (image.width <= 0 || image.height <= 0) return image;
  std::vector<uint8_t> bottomUp(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.resolve.id());
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  const size_t row = static_cast<size_t>(image.width) * 4;
  image.rgba.resize(bottomUp.size());
  // GL's row 0 is the bottom one, the image's is the top: with a height of 3, row 0 is copied from
  // row 2 and row 1 from row 1.
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(image.rgba.data() + static_cast<size_t>(y) * row,
                bottomUp.data() + static_cast<size_t>(image.height - 1 - y) * row, row);
  }
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // a screenshot is opaque
  return image;
}

}  // namespace eh::render
