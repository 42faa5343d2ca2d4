#pragma once
// Reading content: every value is read with a ReadContext, which knows the file and the JSON
// path being read and collects errors as "file: /json/path: the broken rule".
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eh {
class GameObject;
class Component;
}  // namespace eh

namespace eh::content {

using Json = nlohmann::json;
class TemplateLibrary;
class ComponentRegistry;

// A reference to a scene object written as a path, resolved once the whole tree exists.
struct PendingRef {
  std::string path;       // as written
  GameObject* base;       // root the path is relative to (nullptr: the scene's roots)
  GameObject* holder;     // the object whose field it is, for "./" and "../" paths
  std::string where;      // file and JSON path, for the error
  std::function<bool(GameObject* target, std::string& error)> assign;
};

class ReadContext {
 public:
  ReadContext(std::string file, std::vector<std::string>& errors) : file_(std::move(file)), errors_(&errors) {}

  const std::string& file() const { return file_; }
  // "file: /objects/2/components/0/maxHealth"
  std::string Where() const;
  void Error(std::string_view rule);
  size_t errorCount() const { return errors_->size(); }
  std::vector<std::string>& errors() { return *errors_; }

  // Adds a key or an index to the JSON path while alive.
  class Scope {
   public:
    Scope(ReadContext& c, std::string_view key) : c_(c) { c_.path_.emplace_back(key); }
    Scope(ReadContext& c, size_t index) : c_(c) { c_.path_.push_back(std::to_string(index)); }
    ~Scope() { c_.path_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& c_;
  };

  // What reading needs besides the JSON: where templates come from, the component kinds,
  // and where references wait to be resolved.
  TemplateLibrary* templates = nullptr;
  const ComponentRegistry* components = nullptr;
  std::vector<PendingRef>* refs = nullptr;
  GameObject* root = nullptr;  // root of the tree being built (relative paths start here)
  GameObject* holder = nullptr;  // object whose components are being read
  bool rootAtFirstObject = false;  // a template: the first object built becomes `root`

 private:
  std::string file_;
  std::vector<std::string>* errors_;
  std::vector<std::string> path_;
};

}  // namespace eh::content
