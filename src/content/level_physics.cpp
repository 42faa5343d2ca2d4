/*
 * Turns authored layer rules into a LayerMatrix and hands it to the scene's PhysicsWorld.
 * ReadLevelPhysics starts from a default matrix, ReadRule edits it in list order, and the result
 * is applied once at the end. Broken input is reported through the ReadContext and reading goes on
 * with the next rule, so one load can report several errors.
 */
#include "content/level_physics.h"

#include "content/read_value.h"
#include "engine/physics/physics_world.h"

namespace eh::content {
namespace {

bool ReadLayer(const Json& j, int& out, ReadContext& c) {
  int32_t layer = 0;
  if (!ReadValue(j, layer, c)) return false;
  if (layer < 0 || layer >= kLayerCount) {
    c.Error("a layer is 0 to 31");
    return false;
  }
  out = layer;
  return true;
}

}  // namespace

// Clears `out` first and keeps gathering valid layers after a bad entry, so one pass reports each
// bad entry. A false result means the mask is incomplete, and ReadRule then drops the whole rule.
bool ReadLayerMask(const Json& j, LayerMask& out, ReadContext& c) {
  if (!j.is_array()) {
    c.Error("expected a list of layers");
    return false;
  }
  out = 0;
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    ReadContext::Scope s(c, i);
    int layer = 0;
    if (ReadLayer(j[i], layer, c)) {
      out |= LayerBit(layer);
    } else {
      ok = false;
    }
  }
  return ok;
}

namespace {

void ReadRule(const Json& j, LayerMatrix& matrix, ReadContext& c) {
  if (!j.is_object() || !j.contains("layer")) {
    c.Error("a layer rule is {\"layer\": N, \"collidesWith\": [...]} or {\"layer\": N, \"ignores\": [...]}");
    return;
  }
  int layer = 0;
  {
    ReadContext::Scope s(c, "layer");
    if (!ReadLayer(j["layer"], layer, c)) return;
  }
  const bool only = j.contains("collidesWith");
  const bool ignores = j.contains("ignores");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "layer" && it.key() != "collidesWith" && it.key() != "ignores") {
      ReadContext::Scope s(c, it.key());
      c.Error("unknown key '" + it.key() + "' of a layer rule (layer, collidesWith, ignores)");
    }
  }
  // Equal flags mean both keys are there or neither is; both cases are refused.
  if (only == ignores) {
    c.Error("a layer rule has either \"collidesWith\" or \"ignores\"");
    return;
  }
  const char* key = only ? "collidesWith" : "ignores";
  ReadContext::Scope s(c, key);
  LayerMask listed = 0;
  if (!ReadLayerMask(j[key], listed, c)) return;
  for (int other = 0; other < kLayerCount; ++other) {
    const bool inList = (listed & LayerBit(other)) != 0;
    // "collidesWith" writes the layer's pair with each of the 32 layers: [0, 8] turns two on and
    // 30 off, overriding earlier rules for those pairs. "ignores" only turns off the listed pairs.
    if (only) {
      matrix.Set(layer, other, inList);
    } else if (inList) {
      matrix.Set(layer, other, false);
    }
  }
}

}  // namespace

void ReadLevelPhysics(const Json& j, Scene& scene, ReadContext& c) {
  ReadContext::Scope s(c, "physics");
  if (!j.is_object()) {
    c.Error("expected an object with \"layers\"");
    return;
  }
  LayerMatrix matrix;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "layers") continue;
    ReadContext::Scope sk(c, it.key());
    c.Error("unknown physics key '" + it.key() + "' (layers)");
  }
  if (j.contains("layers")) {
    ReadContext::Scope sl(c, "layers");
    const Json& rules = j["layers"];
    if (!rules.is_array()) {
      c.Error("expected a list of layer rules");
    } else {
      for (size_t i = 0; i < rules.size(); ++i) {
        ReadContext::Scope si(c, i);
        ReadRule(rules[i], matrix, c);
      }
    }
  }
  // Reached even after a broken rule or without "layers", so the rules that could be read still
  // take effect.
  PhysicsWorld::Get(scene).SetLayerMatrix(matrix);
}

}  // namespace eh::content
