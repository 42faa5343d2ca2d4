#pragma once
// Reading one authored value from JSON into a C++ field. Each reader checks the JSON's shape and
// reports what it expected; fields keep their default on an error.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "content/read_context.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"

namespace eh::content {

bool ReadValue(const Json& j, bool& out, ReadContext& c);
bool ReadValue(const Json& j, int32_t& out, ReadContext& c);
bool ReadValue(const Json& j, float& out, ReadContext& c);
bool ReadValue(const Json& j, std::string& out, ReadContext& c);
bool ReadValue(const Json& j, vec2& out, ReadContext& c);
bool ReadValue(const Json& j, vec3& out, ReadContext& c);
// [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
bool ReadValue(const Json& j, vec4& out, ReadContext& c);
// Euler angles in degrees, [x, y, z].
bool ReadValue(const Json& j, quat& out, ReadContext& c);
// A template name such as "loot/log"; null gives no template.
bool ReadValue(const Json& j, PrefabRef& out, ReadContext& c);

// Enumerations name their values in content; a specialisation gives the parser.
template <class E>
struct EnumNames {
  static constexpr bool defined = false;
};

template <class E>
  requires std::is_enum_v<E> && EnumNames<E>::defined
bool ReadValue(const Json& j, E& out, ReadContext& c) {
  if (j.is_string()) {
    if (auto v = EnumNames<E>::Parse(j.get<std::string>())) {
      out = *v;
      return true;
    }
    c.Error("unknown " + std::string(EnumNames<E>::kTypeName) + " '" + j.get<std::string>() + "'");
    return false;
  }
  c.Error("expected a " + std::string(EnumNames<E>::kTypeName) + " name");
  return false;
}

// Records (price tables, wave data, ...) describe their fields with a specialisation:
//   template <> struct RecordFields<LevelPrices> { static void Describe(FieldList<LevelPrices>&); };
template <class T>
class FieldList;
template <class T>
struct RecordFields {
  static constexpr bool defined = false;
};

template <class T>
  requires RecordFields<T>::defined
bool ReadValue(const Json& j, T& out, ReadContext& c);

// Data assets shared by reference, e.g. a turret card: a name under assets/data.
template <class T>
  requires RecordFields<T>::defined
bool ReadValue(const Json& j, std::shared_ptr<const T>& out, ReadContext& c);

template <class T>
bool ReadValue(const Json& j, std::vector<T>& out, ReadContext& c) {
  if (!j.is_array()) {
    c.Error("expected a list");
    return false;
  }
  out.clear();
  out.resize(j.size());  // elements stay in place: references resolve into them later
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    ReadContext::Scope s(c, i);
    ok &= ReadValue(j[i], out[i], c);
  }
  return ok;
}

std::string ReadableTypeName(const std::type_info& type);

// A path to an object: "Levels/Level1" starts at the root of the file the text is in (a
// template's root; the scene's roots for a level), "/Base/Campfire" at the scene's roots, and
// ".", "./Zone" or "../Zone" at the object whose field it is. For a component type the object
// must carry one. null leaves the reference empty.
template <class T>
bool ReadValue(const Json& j, Ref<T>& out, ReadContext& c) {
  if (j.is_null()) {
    out.Reset();
    return true;
  }
  if (!j.is_string()) {
    c.Error("expected a path to an object");
    return false;
  }
  if (!c.refs) {
    c.Error("references are not allowed here");
    return false;
  }
  Ref<T>* slot = &out;
  c.refs->push_back(PendingRef{j.get<std::string>(), c.root, c.holder, c.Where(), [slot](GameObject* target, std::string& error) {
                                 if constexpr (std::is_same_v<T, GameObject>) {
                                   *slot = target;
                                   return true;
                                 } else {
                                   T* found = target->GetComponent<T>();
                                   if (!found) {
                                     error = "object '" + target->name() + "' has no " + ReadableTypeName(typeid(T));
                                     return false;
                                   }
                                   *slot = found;
                                   return true;
                                 }
                               }});
  return true;
}

}  // namespace eh::content
