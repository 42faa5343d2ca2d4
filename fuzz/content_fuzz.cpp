// Reads one content file as the game and `--validate` read it: as a level (every object through
// the component bindings, references resolved, the level rules, the navmesh) and as an icon (the
// shape rules and the painter). The templates and data assets it names are the shipped ones.
// Any input may be reported as broken; none may crash, hang or trip a sanitizer.
#include <filesystem>
#include <memory>

#include "content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/sprite_sheet.h"
#include "engine/ui/ui_atlas.h"
#include "fuzz_support.h"

#ifndef EH_FUZZ_ASSETS
#error "EH_FUZZ_ASSETS names the shipped content folder"
#endif

namespace {

namespace fs = std::filesystem;

// A content folder whose only level is the input, and whose only icon is the same file; the
// templates and data are the shipped ones, read once and kept, as the game keeps them.
struct Folder {
  std::string dir = eh::fuzz::ScratchDir("content");
  std::string level = dir + "/levels/level1.json";
  std::unique_ptr<eh::content::Content> content;

  Folder() {
    fs::create_directories(dir + "/levels");
    fs::create_directories(dir + "/icons");
    fs::create_directory_symlink(fs::path(EH_FUZZ_ASSETS) / "templates", dir + "/templates");
    fs::create_directory_symlink(fs::path(EH_FUZZ_ASSETS) / "data", dir + "/data");
    fs::create_symlink("../levels/level1.json", dir + "/icons/Fuzz.json");
    eh::fuzz::WriteFile(level, nullptr, 0);
    content = std::make_unique<eh::content::Content>(dir);
    eh::SetLogLevel(eh::LogLevel::Off);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  static Folder folder;
  // One scratch engine for every input, as --validate keeps one for all its checks; it paints
  // the icons once, so the input is painted as an icon into a sheet of its own.
  static eh::Engine engine;
  eh::fuzz::WriteFile(folder.level, data, size);
  std::vector<std::string> errors = folder.content->CheckScene(1, engine);
  folder.content->icons().AddTo(std::make_shared<eh::ui::SpriteSheet>(std::make_shared<eh::ui::UiAtlas>()), errors);
  for (const std::string& e : errors) {
    EH_FUZZ_CHECK(e.rfind(folder.dir, 0) == 0, "a content error that names no file: %s", e.c_str());
  }
  return 0;
}
