#pragma once
// Owning handles for OpenGL objects (internal to the GL backend). Each deletes its object when
// it goes, so a backend torn down mid-way leaks nothing into the context.
#include <utility>

#include <epoxy/gl.h>

namespace eh::render::gl {

enum class Kind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Sampler, Program };

template <Kind K>
class Object {
 public:
  Object() = default;
  explicit Object(GLuint id) : id_(id) {}
  ~Object() { Release(); }
  Object(Object&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  Object& operator=(Object&& o) noexcept {
    if (this != &o) {
      Release();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // A fresh object of this kind (not for programs, which come from glCreateProgram).
  static Object Make() {
    GLuint id = 0;
    if constexpr (K == Kind::Buffer) glGenBuffers(1, &id);
    if constexpr (K == Kind::VertexArray) glGenVertexArrays(1, &id);
    if constexpr (K == Kind::Texture) glGenTextures(1, &id);
    if constexpr (K == Kind::Framebuffer) glGenFramebuffers(1, &id);
    if constexpr (K == Kind::Renderbuffer) glGenRenderbuffers(1, &id);
    if constexpr (K == Kind::Sampler) glGenSamplers(1, &id);
    return Object(id);
  }

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  void Release() {
    if (!id_) return;
    if constexpr (K == Kind::Buffer) glDeleteBuffers(1, &id_);
    if constexpr (K == Kind::VertexArray) glDeleteVertexArrays(1, &id_);
    if constexpr (K == Kind::Texture) glDeleteTextures(1, &id_);
    if constexpr (K == Kind::Framebuffer) glDeleteFramebuffers(1, &id_);
    if constexpr (K == Kind::Renderbuffer) glDeleteRenderbuffers(1, &id_);
    if constexpr (K == Kind::Sampler) glDeleteSamplers(1, &id_);
    if constexpr (K == Kind::Program) glDeleteProgram(id_);
    id_ = 0;
  }
  GLuint id_ = 0;
};

using Buffer = Object<Kind::Buffer>;
using VertexArray = Object<Kind::VertexArray>;
using Texture = Object<Kind::Texture>;
using Framebuffer = Object<Kind::Framebuffer>;
using Renderbuffer = Object<Kind::Renderbuffer>;
using Sampler = Object<Kind::Sampler>;
using Program = Object<Kind::Program>;

}  // namespace eh::render::gl
