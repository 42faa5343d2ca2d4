#pragma once
// Templates and data assets of a content folder:
//   <assets>/templates/<name>.json   object templates ("loot/log")
//   <assets>/data/<name>.json        data assets (turret cards, waves)
// Each file is parsed once; a template is built anew into the scene at every copy.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "content/component_registry.h"
#include "content/field_list.h"
#include "engine/core/prefab.h"

namespace eh::content {

class TemplateLibrary;

// An object template read from a JSON file.
class JsonPrefab final : public Prefab {
 public:
  JsonPrefab(std::string name, std::string file, Json json, TemplateLibrary& library);
  GameObject& Build(Scene& scene, Transform* parent) const override;
  // Builds, reporting content errors into `errors` instead of the log.
  GameObject& BuildChecked(Scene& scene, Transform* parent, std::vector<std::string>& errors) const;
  const Json& json() const { return json_; }
  const std::string& file() const { return file_; }

 private:
  std::string file_;
  Json json_;
  TemplateLibrary& library_;
  mutable bool building_ = false;  // a build of this template is under way
};

class TemplateLibrary {
 public:
  TemplateLibrary(std::string assetsDir, const ComponentRegistry& registry);

  const std::string& assetsDir() const { return assetsDir_; }
  const ComponentRegistry& registry() const { return registry_; }

  // The template `name`; nullptr, with an error in `c`, when the name is not a plain relative
  // name, or the file is missing or not JSON.
  std::shared_ptr<const JsonPrefab> Get(std::string_view name, ReadContext& c);

  // The data asset `name` of record type T, read once.
  template <class T>
  std::shared_ptr<const T> GetData(std::string_view name, ReadContext& c);

  // Every template and data file name, for the validator.
  std::vector<std::string> TemplateNames() const;
  std::vector<std::string> DataNames() const;

  // Objects and lists inside one another in one content file [Limit: <= kMaxNesting].
  static constexpr int kMaxNesting = 64;
  // Reads a whole JSON file; false with an error naming the file and the problem: not JSON
  // (with its position), a number that fits no type, or nesting past kMaxNesting.
  static bool ReadJsonFile(const std::string& path, Json& out, std::string& error);
  // True for names like "loot/log": letters, digits, '_', '-', '/' separated parts, no "..".
  static bool IsSafeName(std::string_view name);

 private:
  bool LoadFile(const std::string& folder, std::string_view name, Json& out, std::string& file, ReadContext& c);

  std::string assetsDir_;
  const ComponentRegistry& registry_;
  std::map<std::string, std::shared_ptr<const JsonPrefab>, std::less<>> templates_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> data_;
};

template <class T>
std::shared_ptr<const T> TemplateLibrary::GetData(std::string_view name, ReadContext& c) {
  const auto key = std::make_pair(std::type_index(typeid(T)), std::string(name));
  if (auto it = data_.find(key); it != data_.end()) return std::static_pointer_cast<const T>(it->second);
  Json j;
  std::string file;
  if (!LoadFile("data", name, j, file, c)) return nullptr;
  auto record = std::make_shared<T>();
  // Kept before it is read, so an asset that leads back to itself finds it instead of reading
  // itself for ever.
  data_[key] = record;
  ReadContext inner(file, c.errors());
  inner.templates = this;
  inner.components = &registry_;
  ReadValue(j, *record, inner);
  return record;
}

template <class T>
  requires RecordFields<T>::defined
bool ReadValue(const Json& j, std::shared_ptr<const T>& out, ReadContext& c) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (!j.is_string() || !c.templates) {
    c.Error("expected the name of a data asset");
    return false;
  }
  out = c.templates->GetData<T>(j.get<std::string>(), c);
  return out != nullptr;
}

}  // namespace eh::content
