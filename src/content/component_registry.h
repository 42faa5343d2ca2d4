#pragma once
// The component kinds content can name: "type": "Tree" adds a Tree and reads its fields.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "content/field_list.h"
#include "engine/core/game_object.h"

namespace eh::content {

class ComponentKind {
 public:
  explicit ComponentKind(std::string name) : name_(std::move(name)) {}
  virtual ~ComponentKind() = default;
  const std::string& name() const { return name_; }

  virtual Component& Add(GameObject& object) const = 0;
  // The object's component of exactly this kind, for a template instance that overrides it.
  virtual Component* Find(GameObject& object) const = 0;
  // Reads the fields of `j` (an object; "type" and "enabled" are the caller's).
  virtual void Read(Component& component, const Json& j, ReadContext& c) const = 0;

 private:
  std::string name_;
};

template <class C>
class ComponentBinding final : public ComponentKind {
 public:
  explicit ComponentBinding(std::string name) : ComponentKind(std::move(name)) {
    fields_.Ignore("type");
    fields_.Ignore("enabled");
  }
  FieldList<C>& fields() { return fields_; }

  Component& Add(GameObject& object) const override { return object.AddComponent<C>(); }
  Component* Find(GameObject& object) const override {
    for (const auto& comp : object.components()) {
      const Component& held = *comp;
      if (typeid(held) == typeid(C)) return comp.get();
    }
    return nullptr;
  }
  void Read(Component& component, const Json& j, ReadContext& c) const override {
    fields_.Read(j, static_cast<C&>(component), c, name());
  }

 private:
  FieldList<C> fields_;
};

class ComponentRegistry {
 public:
  // Registers component kind C under `name` and returns its field list to fill.
  template <class C>
  FieldList<C>& Register(std::string name) {
    auto binding = std::make_unique<ComponentBinding<C>>(name);
    FieldList<C>& f = binding->fields();
    kinds_[std::move(name)] = std::move(binding);
    return f;
  }
  const ComponentKind* Find(std::string_view name) const {
    auto it = kinds_.find(std::string(name));
    return it == kinds_.end() ? nullptr : it->second.get();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : kinds_) out.push_back(k);
    return out;
  }

  // Operations a button may call: RegisterAction<GUIController>("GUIController.CloseTurretPanel",
  // &GUIController::CloseTurretPanel). Content names them in "onClick".
  using Action = std::function<void(GameObject& target)>;
  template <class C>
  void RegisterAction(std::string name, void (C::*operation)()) {
    actions_[std::move(name)] = [operation](GameObject& target) {
      if (C* c = target.GetComponent<C>()) (c->*operation)();
    };
  }
  const Action* FindAction(std::string_view name) const {
    auto it = actions_.find(std::string(name));
    return it == actions_.end() ? nullptr : &it->second;
  }

  // Reads an object's "model" (procedural shapes) into renderers; set by the renderer's bindings.
  using ModelReader = std::function<void(GameObject& object, const Json& model, ReadContext& c)>;
  void SetModelReader(ModelReader reader) { modelReader_ = std::move(reader); }
  const ModelReader& modelReader() const { return modelReader_; }

 private:
  std::map<std::string, std::unique_ptr<ComponentKind>> kinds_;
  std::map<std::string, Action> actions_;
  ModelReader modelReader_;
};

}  // namespace eh::content
