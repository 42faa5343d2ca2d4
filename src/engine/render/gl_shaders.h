#pragma once
// The renderer's shaders (internal to the GL backend). Their bodies are shared by desktop
// OpenGL 3.3 core and OpenGL ES 3.0: only the version line in front of them differs.
#include <string>

#include "engine/render/gl_objects.h"

namespace eh::render::gl {

struct ShaderSource {
  const char* name;
  const char* vertex;    // without the version line
  const char* fragment;  // without the version line
};

extern const ShaderSource kLitShader;       // meshes: light, ambient, shadow map, fog
extern const ShaderSource kShadowShader;    // meshes into the shadow map
extern const ShaderSource kParticleShader;  // camera-facing soft discs
extern const ShaderSource kUiShader;        // UI triangles with up to eight textures

// The line every shader starts with: "#version 330 core", or "#version 300 es" in a GLES build.
const char* VersionLine();

// Compiles and links; an empty program and the driver's log in `error` on failure.
Program BuildProgram(const ShaderSource& source, std::string& error);

}  // namespace eh::render::gl
