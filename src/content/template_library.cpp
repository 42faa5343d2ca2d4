/*
 * Loads JSON files from the assets folder and turns templates into prefabs that can be built
 * repeatedly. TemplateLibrary::Get checks the name, parses the file once and caches the prefab.
 * JsonPrefab then builds a fresh copy from the stored JSON on each call through BuildObject, which
 * may come back to the library for nested templates. Because the cache returns the same prefab for
 * the same name, a flag in the prefab is enough to detect a template that contains itself.
 */
#include "content/template_library.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/object_builder.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eh::content {

namespace fs = std::filesystem;

// The library is held by reference and used on each build, so it must outlive the prefab.
JsonPrefab::JsonPrefab(std::string name, std::string file, Json json, TemplateLibrary& library)
    : Prefab(std::move(name)), file_(std::move(file)), json_(std::move(json)), library_(library) {}

GameObject& JsonPrefab::BuildChecked(Scene& scene, Transform* parent, std::vector<std::string>& errors) const {
  if (building_) {
    // A template that contains itself, at any depth, would be built for ever.
    errors.push_back(file_ + ": /: the template contains a copy of itself");
    return scene.CreateObject(name(), parent);
  }
  building_ = true;
  // Clears the flag on each way out, an exception included; left set, it would make later builds
  // of this template fail as if it contained itself.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{building_};
  // A list and context of its own: errors name the template's file, and relative paths start at
  // this copy's root, not in the file that uses it.
  std::vector<PendingRef> refs;
  ReadContext c(file_, errors);
  c.templates = &library_;
  c.components = &library_.registry();
  c.refs = &refs;
  c.rootAtFirstObject = true;
  GameObject* root = BuildObject(scene, json_, parent, c);
  // Null means the JSON is not an object. An empty object takes its place because the function
  // must return a reference.
  if (!root) {
    root = &scene.CreateObject(name(), parent);
  } else if (!json_.contains("name")) {
    // Done before references resolve, since a path from the scene's roots may pass through this
    // object by name.
    root->SetName(name());
  }
  ResolveRefs(scene, refs, errors);
  return *root;
}

// For callers without an error list: problems are logged, and an object is returned even then.
GameObject& JsonPrefab::Build(Scene& scene, Transform* parent) const {
  std::vector<std::string> errors;
  GameObject& root = BuildChecked(scene, parent, errors);
  for (const auto& e : errors) LogError("{}", e);
  return root;
}

TemplateLibrary::TemplateLibrary(std::string assetsDir, const ComponentRegistry& registry)
    : assetsDir_(std::move(assetsDir)), registry_(registry) {}

// Keeps a name inside its content folder: "loot/log" passes, while "/log", "loot//log" and
// "../log" do not. Backslashes and colons fail the character test.
bool TemplateLibrary::IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  size_t partStart = 0;
  // Runs one step past the end so that the last part is checked like the others.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      const std::string_view part = name.substr(partStart, i - partStart);
      if (part.empty() || part == "." || part == "..") return false;
      partStart = i + 1;
      continue;
    }
    const char ch = name[i];
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                    ch == '-' || ch == '.';
    if (!ok) return false;
  }
  return true;
}

bool TemplateLibrary::ReadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Readers walk the tree recursively: anything nested deeper than content needs is refused
  // while parsing, before it is ever built.
  bool tooDeep = false;
  const Json::parser_callback_t limit = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    // The outermost bracket has depth 0, so exactly kMaxNesting levels pass and the next one sets
    // the flag. From then on the callback rejects everything.
    if (opens && depth >= kMaxNesting) tooDeep = true;
    return !tooDeep;
  };
  out = Json::parse(text.str(), limit, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  // Excessive depth also discards values, so it is kept apart here and gets its own message below.
  if (out.is_discarded() && !tooDeep) {
    // Parse again with exceptions for the position of the problem; load time only. Every
    // error of the JSON library (a number too large for any type among them) is one of the file.
    try {
      const Json again = Json::parse(text.str(), limit, true, true);
      (void)again;
    } catch (const Json::exception& e) {
      error = path + ": not valid JSON (" + e.what() + ")";
      return false;
    }
    error = path + ": not valid JSON";
    return false;
  }
  if (tooDeep) {
    // Drops whatever part of the tree was kept before the limit was hit.
    out = Json();
    error = path + ": objects and lists nest more than " + std::to_string(kMaxNesting) + " deep";
    return false;
  }
  return true;
}

// Errors are recorded at the place in the content that asked for the file. `file` receives the
// full path, which Get passes on as the prefix for the template's own errors.
bool TemplateLibrary::LoadFile(const std::string& folder, std::string_view name, Json& out, std::string& file,
                               ReadContext& c) {
  if (!IsSafeName(name)) {
    c.Error("'" + std::string(name) + "' is not a content name (letters, digits, _ - . and / between parts)");
    return false;
  }
  file = (fs::path(assetsDir_) / folder / (std::string(name) + ".json")).string();
  if (!fs::exists(file)) {
    c.Error("no " + folder + " file '" + std::string(name) + "' (" + file + ")");
    return false;
  }
  std::string error;
  if (!ReadJsonFile(file, out, error)) {
    c.Error(error);
    return false;
  }
  return true;
}

std::shared_ptr<const JsonPrefab> TemplateLibrary::Get(std::string_view name, ReadContext& c) {
  // Only successes are cached: a missing or broken template is tried again and reported at each
  // place that uses it.
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  Json j;
  std::string file;
  if (!LoadFile("templates", name, j, file, c)) return nullptr;
  // The template's name is its last part: "loot/log" makes objects named "log" unless the
  // file names them.
  const std::string shortName(name.substr(name.rfind('/') == std::string_view::npos ? 0 : name.rfind('/') + 1));
  auto prefab = std::make_shared<const JsonPrefab>(shortName, file, std::move(j), *this);
  templates_.emplace(std::string(name), prefab);
  return prefab;
}

namespace {
// Lists names in the form LoadFile takes: "loot/log.json" under `dir` becomes "loot/log", with
// forward slashes on each platform. A missing folder gives an empty list.
std::vector<std::string> JsonNamesUnder(const fs::path& dir) {
  std::vector<std::string> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    fs::path rel = fs::relative(entry.path(), dir);
    rel.replace_extension();
    out.push_back(rel.generic_string());
  }
  // Directory iteration has no defined order, so sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

std::vector<std::string> TemplateLibrary::TemplateNames() const { return JsonNamesUnder(fs::path(assetsDir_) / "templates"); }
std::vector<std::string> TemplateLibrary::DataNames() const { return JsonNamesUnder(fs::path(assetsDir_) / "data"); }

}  // namespace eh::content
