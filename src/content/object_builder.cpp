/*
 * Builds a tree of scene objects from JSON and afterwards connects the references between them.
 * BuildObject makes an object or copies a template, applies the keys of the description on top,
 * then calls itself for the children. References met on the way are only queued in the context,
 * because their targets may not be built yet. The caller runs ResolveRefs once the tree is
 * complete. Errors are collected rather than thrown, so a bad value usually costs only its own
 * key.
 */
#include "content/object_builder.h"

#include "content/component_registry.h"
#include "content/template_library.h"

namespace eh::content {
namespace {

// BuildObject reports a key that is not in this list, so a new object key must be added here as
// well as read.
const char* const kObjectKeys[] = {"name",  "tag",      "layer", "active",     "position", "rotation",
                                   "scale", "template", "model", "components", "children"};

// Readers check each value's shape before they take it; should one still ask the JSON library
// for something a file does not have, that is an error of the file, never an abort.
template <class F>
void ReadGuarded(ReadContext& c, F&& read) {
  try {
    read();
  } catch (const Json::exception& e) {
    c.Error(std::string("cannot be read: ") + e.what());
  }
}

// An absent or unreadable key leaves the transform as it is, which is how a template copy keeps
// the values its user does not override.
void ReadTransform(const Json& j, GameObject& o, ReadContext& c) {
  Transform& t = o.transform();
  if (j.contains("position")) {
    ReadContext::Scope s(c, "position");
    vec3 p = t.localPosition();
    if (ReadValue(j["position"], p, c)) t.SetLocalPosition(p);
  }
  if (j.contains("rotation")) {
    ReadContext::Scope s(c, "rotation");
    quat q;
    if (ReadValue(j["rotation"], q, c)) t.SetLocalRotation(q);
  }
  if (j.contains("scale")) {
    ReadContext::Scope s(c, "scale");
    const Json& sj = j["scale"];
    // One number scales uniformly; a list gives the three axes separately, so 2 and [2, 2, 2]
    // describe the same scale.
    if (sj.is_number()) {
      float v = 1;
      if (ReadValue(sj, v, c)) t.SetLocalScale(v);
    } else {
      vec3 v;
      if (ReadValue(sj, v, c)) t.SetLocalScale(v);
    }
  }
}

void ReadHeader(const Json& j, GameObject& o, ReadContext& c) {
  if (j.contains("name")) {
    ReadContext::Scope s(c, "name");
    std::string name;
    if (ReadValue(j["name"], name, c)) o.SetName(std::move(name));
  }
  if (j.contains("tag")) {
    ReadContext::Scope s(c, "tag");
    std::string tag;
    if (ReadValue(j["tag"], tag, c)) o.SetTag(std::move(tag));
  }
  if (j.contains("layer")) {
    ReadContext::Scope s(c, "layer");
    int32_t layer = 0;
    if (ReadValue(j["layer"], layer, c)) {
      if (layer < 0 || layer > 31) {
        c.Error("a layer is 0 to 31");
      } else {
        o.SetLayer(layer);
      }
    }
  }
  ReadTransform(j, o, c);
}

// A bad entry is reported and skipped, and the entries after it are still read.
void ReadComponents(const Json& list, GameObject& o, ReadContext& c) {
  ReadContext::Scope s(c, "components");
  if (!list.is_array()) {
    c.Error("expected a list of components");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    ReadContext::Scope si(c, i);
    const Json& cj = list[i];
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      c.Error("a component needs a \"type\"");
      continue;
    }
    const std::string type = cj["type"].get<std::string>();
    const ComponentKind* kind = c.components->Find(type);
    if (!kind) {
      c.Error("unknown component type '" + type + "'");
      continue;
    }
    // On a template copy the same kind overrides the template's component.
    Component* comp = kind->Find(o);
    if (!comp) comp = &kind->Add(o);
    // The guard covers this component only: if its reader throws a JSON error, "enabled" and the
    // later components are still read.
    ReadGuarded(c, [&] { kind->Read(*comp, cj, c); });
    if (cj.contains("enabled")) {
      ReadContext::Scope se(c, "enabled");
      bool enabled = true;
      if (ReadValue(cj["enabled"], enabled, c)) comp->SetEnabled(enabled);
    }
  }
}

}  // namespace

GameObject* BuildObject(Scene& scene, const Json& j, Transform* parent, ReadContext& c) {
  if (!j.is_object()) {
    c.Error("expected an object description");
    return nullptr;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), it.key()) == std::end(kObjectKeys)) {
      ReadContext::Scope s(c, it.key());
      c.Error("unknown key '" + it.key() +
              "' (an object has name, tag, layer, active, position, rotation, scale, template, model, components, "
              "children)");
    }
  }

  GameObject* o = nullptr;
  if (j.contains("template")) {
    ReadContext::Scope s(c, "template");
    std::string name;
    if (ReadValue(j["template"], name, c)) {
      // The copy comes back with its own references already resolved, before the keys below
      // override it. Passing the same error list keeps its errors with those of this file.
      if (auto prefab = c.templates->Get(name, c)) o = &prefab->BuildChecked(scene, parent, c.errors());
    }
  }
  // Without a usable template an empty object stands in, so the remaining keys and the children
  // are still read and their errors reported.
  if (!o) o = &scene.CreateObject("Object", parent);
  // Must come before components and children are read: each reference copies `c.root` as its base
  // at the moment it is queued.
  if (c.rootAtFirstObject && !c.root) c.root = o;
  ReadHeader(j, *o, c);

  if (j.contains("model")) {
    ReadContext::Scope s(c, "model");
    if (c.components->modelReader()) {
      ReadGuarded(c, [&] { c.components->modelReader()(*o, j["model"], c); });
    } else if (!j["model"].is_array()) {
      c.Error("expected a list of shapes");
    }
  }
  if (j.contains("components")) {
    // References read in the component list take this object as the start of "./" and "../" paths.
    // The previous holder is put back so that it does not stay set for the children.
    GameObject* outer = c.holder;
    c.holder = o;
    ReadComponents(j["components"], *o, c);
    c.holder = outer;
  }
  if (j.contains("children")) {
    ReadContext::Scope s(c, "children");
    const Json& children = j["children"];
    if (!children.is_array()) {
      c.Error("expected a list of objects");
    } else {
      for (size_t i = 0; i < children.size(); ++i) {
        ReadContext::Scope si(c, i);
        // A child that is not an object returns nullptr, which can be ignored here because the
        // error is already recorded.
        BuildObject(scene, children[i], &o->transform(), c);
      }
    }
  }
  // Last, so an inactive object's children are built (and wake) with it later.
  if (j.contains("active")) {
    ReadContext::Scope s(c, "active");
    bool active = true;
    if (ReadValue(j["active"], active, c)) o->SetActive(active);
  }
  return o;
}

namespace {
GameObject* Below(GameObject* from, std::string_view path) {
  if (!from) return nullptr;
  if (path.empty()) return from;
  Transform* t = from->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// Picks the starting point from the first characters: "/" means the scene, "." or ".." the holder,
// anything else the base if there is one, otherwise the scene. Returns nullptr when the path leads
// nowhere.
GameObject* FindByPath(Scene& scene, const PendingRef& r) {
  std::string_view path = r.path;
  if (!path.empty() && path[0] == '/') return scene.Find(path.substr(1));
  if (path == "." || path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0 || path == "..") {
    GameObject* at = r.holder;
    // Consumes one leading step per turn. With "../Zone" the first turn moves to the parent and
    // leaves "Zone", which the next turn looks up below it. Stepping above a root makes `at` null
    // and ends the loop.
    while (at && !path.empty()) {
      if (path == "." || path.rfind("./", 0) == 0) {
        // The last step has no slash to remove: "." is one character, "./" is two.
        path.remove_prefix(path.size() == 1 ? 1 : 2);
      } else if (path == ".." || path.rfind("../", 0) == 0) {
        Transform* parent = at->transform().parent();
        at = parent ? &parent->gameObject() : nullptr;
        path.remove_prefix(path.size() == 2 ? 2 : 3);
      } else {
        return Below(at, path);
      }
    }
    return at;
  }
  // An empty path means the base itself, but without a base it names nothing and becomes an error.
  if (r.base) return Below(r.base, path);
  return path.empty() ? nullptr : scene.Find(path);
}
}  // namespace

// The assign callbacks may write through pointers to fields, so the components holding those
// fields must not move or be destroyed before this runs. A failed reference does not stop the
// others.
void ResolveRefs(Scene& scene, std::vector<PendingRef>& refs, std::vector<std::string>& errors) {
  for (PendingRef& r : refs) {
    GameObject* target = FindByPath(scene, r);
    if (!target) {
      errors.push_back(r.where + ": no object at '" + r.path + "'");
      continue;
    }
    std::string error;
    if (!r.assign(target, error)) errors.push_back(r.where + ": " + error);
  }
  refs.clear();
}

}  // namespace eh::content
