/*
 * Creates and keeps the OpenGL objects the renderer draws with. Init has to run first: it builds
 * the shaders, vertex arrays, samplers and white texture, and reads the GPU limits that
 * EnsureTarget and UploadParts depend on. The two Ensure methods rebuild the shadow map and the
 * screen target only when the size changes. MeshFor and TextureFor look a resource up in a cache
 * and upload it when needed, and Sweep frees cached copies again. UploadParts refills the part
 * table that the mesh and shadow shaders read.
 */
#include "engine/render/gl_resources.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/log.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/render_frame.h"

namespace eh::render::gl {
namespace {
constexpr int kWantedSamples = 4;
}  // namespace

bool Resources::Init(std::string& error) {
  for (auto [program, source] : {std::pair{&lit, &kLitShader}, std::pair{&shadow, &kShadowShader},
                                 std::pair{&particle, &kParticleShader}, std::pair{&ui, &kUiShader}}) {
    *program = BuildProgram(*source, error);
    if (!*program) return false;
  }
  auto at = [](const Program& p, const char* name) { return glGetUniformLocation(p.id(), name); };
  // Filled by position, so this order has to match the order of the fields in the struct, or
  // values would reach the wrong uniforms.
  litU = {at(lit, "uViewProjection"), at(lit, "uShadowMatrix"), at(lit, "uNormalOffset"),
          at(lit, "uTexture"),        at(lit, "uShadowMap"),    at(lit, "uLightDirection"),
          at(lit, "uLightColor"),     at(lit, "uAmbientSky"),   at(lit, "uAmbientGround"),
          at(lit, "uShadowStrength"), at(lit, "uShadowTexel"),  at(lit, "uUnlit"),
          at(lit, "uFogEnabled"),     at(lit, "uFog"),          at(lit, "uFogColor"),
          at(lit, "uParts"),          at(lit, "uPointCount"),   at(lit, "uPointPlaces"),
          at(lit, "uPointColors")};
  shadowViewProjection = at(shadow, "uViewProjection");
  shadowParts = at(shadow, "uParts");
  particleU = {at(particle, "uViewProjection"), at(particle, "uCameraRight"), at(particle, "uCameraUp")};
  uiTransform = at(ui, "uTransform");
  // Sampler uniforms are stored in the program in use, so setting the units once here lasts for
  // later frames.
  glUseProgram(lit.id());
  glUniform1i(litU.texture, 0);
  glUniform1i(litU.shadowMap, static_cast<GLint>(kShadowUnit));
  glUniform1i(litU.parts, static_cast<GLint>(kPartsUnit));
  glUseProgram(shadow.id());
  glUniform1i(shadowParts, static_cast<GLint>(kPartsUnit));
  glUseProgram(ui.id());
  const GLint units[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  glUniform1iv(at(ui, "uTextures"), 8, units);
  glUseProgram(0);

  instances = Buffer::Make();
  shadowInstances = Buffer::Make();
  particles = Buffer::Make();
  uiVertices = Buffer::Make();
  uiIndices = Buffer::Make();

  // Only the per-instance stepping is fixed here; DrawParticles sets the pointers, because they
  // carry each batch's first particle.
  particleVao = VertexArray::Make();
  glBindVertexArray(particleVao.id());
  for (GLuint a : {0u, 1u}) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  uiVao = VertexArray::Make();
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

  // Drawn wherever an image is null or its byte count does not fit its size, and bound to the
  // unused slots of a UI batch.
  white = Texture::Make();
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glBindTexture(GL_TEXTURE_2D, white.id());
  const uint8_t pixel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  // Four samplers, indexed [repeat][linear]. Neither filter uses mipmaps, which matters because
  // images are uploaded with level 0 only and would be incomplete under a texture's default
  // minifying filter.
  for (int repeat = 0; repeat < 2; ++repeat) {
    for (int linear = 0; linear < 2; ++linear) {
      Sampler& s = samplers[repeat][linear];
      s = Sampler::Make();
      const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
      glSamplerParameteri(s.id(), GL_TEXTURE_WRAP_S, wrap);
      glSamplerParameteri(s.id(), GL_TEXTURE_WRAP_T, wrap);
      glSamplerParameteri(s.id(), GL_TEXTURE_MIN_FILTER, filter);
      glSamplerParameteri(s.id(), GL_TEXTURE_MAG_FILTER, filter);
    }
  }
  EnsureShadowMap(1);  // a shadow sampler always has a depth texture to read
  partTable = Texture::Make();
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glBindTexture(GL_TEXTURE_2D, partTable.id());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);  // complete without mipmaps
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
  // Ordinary meshes have no part per vertex: they read the constant 0.
  glVertexAttribI4ui(4, 0, 0, 0, 0);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  if (glGetError() != GL_NO_ERROR) {
    error = "OpenGL reported an error while the renderer started";
    return false;
  }
  return true;
}

// A new map has undefined contents until it is cleared, which DrawShadowMap does right after this
// call. Assigning a handle deletes the object it held before.
void Resources::EnsureShadowMap(int size) {
  if (size == shadowSize) return;
  shadowSize = size;
  shadowMap = Texture::Make();
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glBindTexture(GL_TEXTURE_2D, shadowMap.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // With comparison on, linear filtering can blend the results of neighbouring depth tests, which
  // softens the shadow's edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadowTarget = Framebuffer::Make();
  glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap.id(), 0);
  // There is no colour attachment, and desktop GL 3.3 calls such a frame buffer incomplete unless
  // its draw and read buffers are none.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Rebuilds both targets for a new size. `resolve` is single-sampled and receives the finished
// picture; `msaa` is what the cameras draw into while samples is not 0. `resolve` has depth too,
// because without multisampling the cameras draw straight into it.
void Resources::EnsureTarget(glm::ivec2 size) {
  if (size == targetSize) return;
  targetSize = size;
  auto storage = [&](Renderbuffer& rb, int count, GLenum format) {
    rb = Renderbuffer::Make();
    glBindRenderbuffer(GL_RENDERBUFFER, rb.id());
    if (count > 0) {
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, format, size.x, size.y);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    }
  };
  auto attach = [&](Framebuffer& fb, const Renderbuffer& color, const Renderbuffer& depth) {
    fb = Framebuffer::Make();
    glBindFramebuffer(GL_FRAMEBUFFER, fb.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.id());
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  storage(resolveColor, 0, GL_RGBA8);
  storage(resolveDepth, 0, GL_DEPTH_COMPONENT24);
  if (!attach(resolve, resolveColor, resolveDepth)) LogError("the renderer's frame buffer is incomplete");
  // A GPU limit of 8 gives 4 samples and a limit of 2 gives 2; below 2 there is no multisampling,
  // which is stored as 0.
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
  // Also frees the multisampled buffers left from an earlier size or a failed attempt.
  if (samples == 0) {
    msaa = {};
    msaaColor = {};
    msaaDepth = {};
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The returned MeshCopy is owned by the cache through a unique_ptr, so the reference holds until
// that copy is swept or replaced. An upload leaves vertex array 0 bound, while a hit leaves the
// binding alone, so callers bind the mesh's vertex array themselves.
const MeshCopy& Resources::MeshFor(const std::shared_ptr<const Mesh>& mesh, GlRenderer::Stats& stats) {
  bool stale = false;
  // The version passed is a constant 0, so changing a mesh's data later does not show up as a new
  // version.
  auto& entry = meshes.Find(mesh, 0, stale);
  if (!stale && entry.handle) return *entry.handle;
  ++stats.meshUploads;
  auto m = std::make_unique<MeshCopy>();
  m->vao = VertexArray::Make();
  m->vertices = Buffer::Make();
  m->indices = Buffer::Make();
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
  // A mesh without parts leaves attribute 4 disabled, and the constant set in Init applies.
  if (!mesh->vertexParts().empty()) {
    m->parts = Buffer::Make();
    glBindBuffer(GL_ARRAY_BUFFER, m->parts.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertexParts().size() * sizeof(uint16_t)),
                 mesh->vertexParts().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(4);
    glVertexAttribIPointer(4, 1, GL_UNSIGNED_SHORT, sizeof(uint16_t), nullptr);
  }
  // Attribute 5 has no pointer yet: PointInstances has to supply one before a draw with this
  // vertex array.
  glEnableVertexAttribArray(5);
  glVertexAttribDivisor(5, 1);
  glBindVertexArray(0);
  entry.handle = std::move(m);
  return *entry.handle;
}

GLuint Resources::TextureFor(const std::shared_ptr<const Image>& image, GlRenderer::Stats& stats, bool& linear) {
  linear = true;
  if (!image) return white.id();
  linear = image->filterLinear;
  bool stale = false;
  auto& entry = images.Find(image, image->version, stale);
  if (stale) {
    if (!entry.handle) entry.handle = std::make_unique<ImageCopy>();
    ImageCopy& t = *entry.handle;
    // Negative sizes count as 0, so the cast cannot wrap to a huge number. A 2 x 3 image needs 24
    // bytes.
    const size_t expected =
        static_cast<size_t>(std::max(image->width, 0)) * static_cast<size_t>(std::max(image->height, 0)) * 4;
    // An image that fails this keeps any texture uploaded earlier but is drawn white until a new
    // version passes.
    t.valid = image->width > 0 && image->height > 0 && image->rgba.size() == expected;
    if (!t.valid) {
      LogWarn("image of {}x{} px with {} bytes drawn white: it needs width * height * 4 bytes", image->width,
              image->height, image->rgba.size());
    } else {
      ++stats.textureUploads;
      if (!t.texture) t.texture = Texture::Make();
      glActiveTexture(GL_TEXTURE0 + kUploadUnit);
      glBindTexture(GL_TEXTURE_2D, t.texture.id());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      // Row 0 of the image is the top row: it lands at v = 0, as UI and mesh uvs expect.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image->rgba.data());
    }
  }
  return entry.handle->valid ? entry.handle->texture.id() : white.id();
}

void Resources::BindTexture(GLuint unit, const std::shared_ptr<const Image>& image, bool repeat,
                            GlRenderer::Stats& stats) {
  bool linear = true;
  // Looked up before `unit` is made active, since an upload switches to kUploadUnit. The sampler
  // bound below overrides the texture's own filter and wrap settings, so one image can repeat on a
  // mesh and clamp in the UI.
  const GLuint id = TextureFor(image, stats, linear);
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, id);
  glBindSampler(unit, samplers[repeat ? 1 : 0][linear ? 1 : 0].id());
}

// Lays the parts out kPartsPerRow to a row, each taking sizeof(PartData) / sizeof(glm::vec4)
// texels. Returns false, with the old table left as it was, when they need more rows than the GPU
// allows.
bool Resources::UploadParts(const std::vector<PartData>& parts) {
  constexpr int kTexelsPerPart = sizeof(PartData) / sizeof(glm::vec4);
  const int rows = static_cast<int>((parts.size() + kPartsPerRow - 1) / kPartsPerRow);
  glActiveTexture(GL_TEXTURE0 + kPartsUnit);
  glBindTexture(GL_TEXTURE_2D, partTable.id());
  glBindSampler(kPartsUnit, 0);
  if (rows > partRows) {
    // Room doubles from at least 16 rows, so a growing scene reallocates seldom: with 16 rows
    // there and 40 needed it goes 16, 32, 64. If doubling passes the GPU's limit, the exact count
    // is used.
    int room = std::max(partRows, 16);
    while (room < rows) room *= 2;
    if (room > maxTextureSize) room = rows;
    if (rows > maxTextureSize) {
      LogError("{} parts to draw outgrow the GPU's part table of {} rows; the frame's meshes are not drawn",
               parts.size(), maxTextureSize);
      return false;
    }
    partRows = room;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPartsPerRow * kTexelsPerPart, partRows, 0, GL_RGBA, GL_FLOAT, nullptr);
  }
  if (parts.empty()) return true;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Full rows go in one rectangle and the remainder in a shorter one below, so GL does not read
  // past the end of `parts`. For two and a half rows, rows 0 and 1 are sent first, then half of
  // row 2.
  const int full = static_cast<int>(parts.size() / kPartsPerRow);
  if (full > 0) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPartsPerRow * kTexelsPerPart, full, GL_RGBA, GL_FLOAT, parts.data());
  }
  const int rest = static_cast<int>(parts.size() % kPartsPerRow);
  if (rest > 0) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, full, rest * kTexelsPerPart, 1, GL_RGBA, GL_FLOAT,
                    parts.data() + static_cast<size_t>(full) * kPartsPerRow);
  }
  return true;
}

// Changes the bound vertex array, so the mesh's own has to be bound first. An instance is one
// 32-bit number: first = 10 starts 40 bytes into the buffer.
void Resources::PointInstances(GLuint buffer, size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glVertexAttribIPointer(5, 1, GL_UNSIGNED_INT, sizeof(uint32_t), Offset(first * sizeof(uint32_t)));
}

// Resetting a handle deletes its GL objects, so the context has to be current.
void Resources::Sweep() {
  meshes.Sweep([](std::unique_ptr<MeshCopy>& m) { m.reset(); });
  images.Sweep([](std::unique_ptr<ImageCopy>& i) { i.reset(); });
}

}  // namespace eh::render::gl
