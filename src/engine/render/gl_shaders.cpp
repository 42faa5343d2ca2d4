/*
 * Holds the GLSL text of the four programs and turns a ShaderSource into a linked GL program.
 * BuildProgram compiles the vertex stage, then the fragment stage, through Compile, which puts
 * VersionLine in front of each body, and links the two; the first step that fails ends the build
 * and leaves the driver's log in the error string. The lit and shadow programs read placement from
 * the same part table through a shared macro, so its texel layout has to change for both at once.
 */
#include "engine/render/gl_shaders.h"

#include <vector>

namespace eh::render::gl {

// GLSL wants the version directive ahead of everything but comments and blank space, so the bodies
// must not carry one. The newline ends the directive before the body follows.
const char* VersionLine() {
#if defined(EH_GLES)
  return "#version 300 es\n";
#else
  return "#version 330 core\n";
#endif
}

// Attribute locations, shared with the VAO setup in gl_resources.cpp:
//   0 position, 1 normal, 2 colour, 3 uv, 4 the vertex's part (merged meshes; 0 otherwise);
//   5 the instance's first part. A part is six texels of the part table: the model matrix's
//   columns, the colour and the uv offset and scale (PartData).
#define EH_PART_TABLE                                                                                \
  "uniform highp sampler2D uParts;\n"                                                                \
  "vec4 PartTexel(int part, int k) {\n"                                                              \
  "  return texelFetch(uParts, ivec2((part % 256) * 6 + k, part / 256), 0);\n"                       \
  "}\n"                                                                                              \
  "mat4 PartModel(int part) {\n"                                                                     \
  "  return mat4(PartTexel(part, 0), PartTexel(part, 1), PartTexel(part, 2), PartTexel(part, 3));\n" \
  "}\n"

// The vertex stage adds the instance's first part to the vertex's own part and fetches that row of
// texels: part 300 starts at x = (300 % 256) * 6 = 264, y = 1. Normals go through the inverse
// transpose so uneven scaling keeps them perpendicular. The fragment stage decodes colours with
// power 2.2, lights them in linear space and encodes again, leaving alpha alone. A point light at
// half its range gives (1 - 0.25)^2 = 0.5625 of its strength. Points outside the shadow map count
// as lit, and shadows start fading at map coordinate 0.925, where the edge value reaches 0.85.
const ShaderSource kLitShader = {
    "lit",
    "precision highp float;\n" EH_PART_TABLE R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in uint aPart;
layout(location = 5) in uint iFirstPart;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;   // world to shadow map texture space
uniform float uNormalOffset;  // [m] receivers are looked up a little off their surface
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec3 vShadow;
void main() {
  int part = int(iFirstPart + aPart);
  mat4 model = PartModel(part);
  vec4 uvTransform = PartTexel(part, 5);
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 n = normalize(transpose(inverse(mat3(model))) * aNormal);
  vWorld = world.xyz;
  vNormal = n;
  vColor = aColor * PartTexel(part, 4);
  vUv = aUv * uvTransform.zw + uvTransform.xy;
  vShadow = (uShadowMatrix * vec4(world.xyz + n * uNormalOffset, 1.0)).xyz;
  gl_Position = uViewProjection * world;
}
)",
    R"(precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec3 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;      // linear
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadowStrength;  // 0 when this draw takes no shadows
uniform vec2 uShadowTexel;      // 1 / shadow map size
uniform float uUnlit;
uniform float uFogEnabled;
uniform vec4 uFog;  // centre x, z, start radius, end radius
uniform vec3 uFogColor;
uniform int uPointCount;
uniform vec4 uPointPlaces[8];  // world position, range
uniform vec3 uPointColors[8];  // linear, times intensity
layout(location = 0) out vec4 oColor;

// Light of the point lights reaching a surface: Lambert, faded by (1 - (d / range)^2)^2, which
// is full at the light and reaches zero with zero slope at its range.
vec3 PointLight(vec3 n) {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 toLight = uPointPlaces[i].xyz - vWorld;
    float d2 = dot(toLight, toLight);
    float r2 = uPointPlaces[i].w * uPointPlaces[i].w;
    if (d2 >= r2) continue;
    float x = 1.0 - d2 / r2;
    float facing = max(dot(n, toLight * inversesqrt(max(d2, 1e-8))), 0.0);
    sum += uPointColors[i] * (x * x * facing);
  }
  return sum;
}

// Share of the direct light that reaches this point: nine filtered taps of the shadow map give
// soft edges, and the map fades out before its border.
float DirectShare() {
  if (uShadowStrength <= 0.0) return 1.0;
  vec3 p = vShadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) {
      sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel * 1.25, p.z));
    }
  }
  vec2 edge = abs(p.xy - 0.5) * 2.0;
  float lit = mix(sum / 9.0, 1.0, smoothstep(0.85, 1.0, max(edge.x, edge.y)));
  return 1.0 - uShadowStrength * (1.0 - lit);
}

void main() {
  vec4 base = vColor * texture(uTexture, vUv);
  vec3 albedo = pow(base.rgb, vec3(2.2));
  vec3 color = albedo;
  if (uUnlit < 0.5) {
    vec3 n = normalize(vNormal);
    float direct = max(dot(n, -uLightDirection), 0.0);
    if (direct > 0.0) direct *= DirectShare();
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    color = albedo * (ambient + uLightColor * direct + PointLight(n));
    float fog = uFogEnabled * smoothstep(uFog.z, uFog.w, distance(vWorld.xz, uFog.xy));
    color = mix(color, uFogColor, fog);
  }
  oColor = vec4(pow(color, vec3(1.0 / 2.2)), base.a);
}
)",
};

// Places vertices by the same part lookup as the lit program, so shadows follow parts that move.
// The attributes keep the lit program's locations 0, 4 and 5, which lets one vertex layout serve
// both. The fragment stage is empty because only depth is wanted.
const ShaderSource kShadowShader = {
    "shadow",
    "precision highp float;\n" EH_PART_TABLE R"(layout(location = 0) in vec3 aPosition;
layout(location = 4) in uint aPart;
layout(location = 5) in uint iFirstPart;
uniform mat4 uViewProjection;
void main() {
  gl_Position = uViewProjection * PartModel(int(iFirstPart + aPart)) * vec4(aPosition, 1.0);
}
)",
    R"(precision highp float;
void main() {}
)",
};

// The quad's corners come from gl_VertexID, so a draw must use vertices 0 to 3 and supply position
// and colour per instance; vertex 2 gives (0, 1), which becomes corner (-1, 1). The w component is
// the full width, as the corner offset is halved: size 2 reaches 1 to each side. Alpha falls from
// 0.35 of the radius to nothing at 1, so the quad's corners, at length 1.41, are discarded.
const ShaderSource kParticleShader = {
    "particle",
    R"(precision highp float;
layout(location = 0) in vec4 iPositionSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  // Four corners of a triangle strip: (-1,-1) (1,-1) (-1,1) (1,1).
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
  vec3 world = iPositionSize.xyz + (uCameraRight * corner.x + uCameraUp * corner.y) * 0.5 * iPositionSize.w;
  vCorner = corner;
  vColor = iColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)",
    R"(precision highp float;
in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() {
  float alpha = vColor.a * (1.0 - smoothstep(0.35, 1.0, length(vCorner)));
  if (alpha <= 0.0) discard;
  oColor = vec4(vColor.rgb, alpha);
}
)",
};

// A slot of -1 picks plain white, leaving just the vertex colour. The other limits sit halfway
// between whole numbers, so slot 3 fails the test at 2.5 and matches at 3.5 without an exact float
// comparison. The slot is flat, taken from one vertex of the triangle, so all three should carry
// the same value.
const ShaderSource kUiShader = {
    "ui",
    R"(precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
flat out float vSlot;
void main() {
  vUv = aUv;
  vColor = aColor;
  vSlot = aSlot;
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)",
    R"(precision highp float;
in vec2 vUv;
in vec4 vColor;
flat in float vSlot;
uniform sampler2D uTextures[8];
layout(location = 0) out vec4 oColor;
// Sampler arrays take only constant indices here, hence the ladder. Level 0 is asked for
// explicitly: the UI has no mipmaps, and the branches are not uniform across a triangle pair.
vec4 Texel() {
  if (vSlot < -0.5) return vec4(1.0);
  if (vSlot < 0.5) return textureLod(uTextures[0], vUv, 0.0);
  if (vSlot < 1.5) return textureLod(uTextures[1], vUv, 0.0);
  if (vSlot < 2.5) return textureLod(uTextures[2], vUv, 0.0);
  if (vSlot < 3.5) return textureLod(uTextures[3], vUv, 0.0);
  if (vSlot < 4.5) return textureLod(uTextures[4], vUv, 0.0);
  if (vSlot < 5.5) return textureLod(uTextures[5], vUv, 0.0);
  if (vSlot < 6.5) return textureLod(uTextures[6], vUv, 0.0);
  return textureLod(uTextures[7], vUv, 0.0);
}
void main() {
  oColor = vColor * Texel();
}
)",
};

namespace {

// Returns a shader the caller must delete, or 0 with `error` filled in.
GLuint Compile(GLenum type, const char* body, const char* name, std::string& error) {
  const GLuint shader = glCreateShader(type);
  // GL joins the two strings into one source; the null length array below tells it that both are
  // null-terminated.
  const char* parts[] = {VersionLine(), body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminator and can be 0 when there is no log. Keeping at
    // least one zeroed byte makes data() a valid, empty C string in that case.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = std::string("the ") + name + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
            " shader does not compile: " + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// Attribute locations are fixed by layout qualifiers in the sources, so nothing has to be bound
// before linking.
Program BuildProgram(const ShaderSource& source, std::string& error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, source.vertex, source.name, error);
  if (!vs) return {};
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, source.fragment, source.name, error);
  if (!fs) {
    // The vertex shader is a bare GL name that nothing else would free on this path.
    glDeleteShader(vs);
    return {};
  }
  Program program(glCreateProgram());
  glAttachShader(program.id(), vs);
  glAttachShader(program.id(), fs);
  glLinkProgram(program.id());
  // Deleting an attached shader only marks it; GL keeps it until the program lets go of it. Doing
  // this before the status check covers both outcomes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  // Two stages that compile can still fail here, for instance when an input of the fragment stage
  // does not match the vertex stage's output.
  glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program.id(), GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetProgramInfoLog(program.id(), length, nullptr, log.data());
    error = std::string("the ") + source.name + " shader does not link: " + log.data();
    return {};
  }
  return program;
}

}  // namespace eh::render::gl
