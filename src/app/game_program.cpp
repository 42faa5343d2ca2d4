#include "app/game_program.h"

#include "app/autoplay/bot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio_device.h"
#include "engine/audio/clip_library.h"
#include "engine/core/log.h"
#include "engine/haptics/haptics.h"
#include "engine/haptics/sdl_haptic_device.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_system.h"
#include "game/core/saving_manager.h"

#ifndef EH_SOURCE_ASSETS
#define EH_SOURCE_ASSETS "assets"
#endif

namespace eh::app {

namespace fs = std::filesystem;

std::string ResolveAssetsDir(const AppOptions& options) {
  if (options.assets) return *options.assets;
  if (const char* env = std::getenv("EMBERHOLD_ASSETS"); env && *env) return env;
  if (fs::is_directory(EH_SOURCE_ASSETS)) return EH_SOURCE_ASSETS;
  return "assets";
}

namespace {
// Runs every content check, printing each broken rule on its own line; false with the summary
// line in `summary` when there was one.
bool CheckContent(content::Content& content, std::string& summary) {
  const std::vector<std::string> errors = content.ValidateAll();
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (errors.empty()) return true;
  summary = std::to_string(errors.size()) + " content problem" + (errors.size() == 1 ? "" : "s") + " in " +
            content.assetsDir();
  return false;
}
}  // namespace

int RunValidate(const AppOptions& options) {
  const std::string dir = ResolveAssetsDir(options);
  if (!fs::is_directory(dir)) {
    std::fprintf(stderr, "emberhold: content folder %s does not exist\n", dir.c_str());
    return 2;
  }
  content::Content content(dir);
  if (std::string problems; !CheckContent(content, problems)) {
    std::fprintf(stderr, "emberhold: %s\n", problems.c_str());
    return 2;
  }
  std::printf("content ok: %d level%s, %zu templates, %zu data assets in %s\n", content.levelCount(),
              content.levelCount() == 1 ? "" : "s", content.templates().TemplateNames().size(),
              content.templates().DataNames().size(), dir.c_str());
  return 0;
}

GameProgram::GameProgram(AppOptions options) : options_(std::move(options)) {
  if (options_.autoplay) bot_ = std::make_unique<autoplay::Bot>(options_.seed, stdout);
}
GameProgram::~GameProgram() = default;

bool GameProgram::Start(Engine& engine, bool windowed, std::string& error) {
  const AppOptions& options = options_;
  GameProgram* session = this;
  const std::string dir = ResolveAssetsDir(options);
  if (!fs::is_directory(dir)) {
    error = "content folder " + dir + " does not exist";
    return false;
  }
  session->content_ = std::make_unique<content::Content>(dir);
  if (session->content_->levelCount() == 0) {
    error = "no levels in " + dir + "/levels";
    return false;
  }

  // Broken content stops the game before it starts, with the lines --validate prints: every
  // template and data file is checked now, not when the game first meets it mid-wave.
  if (!CheckContent(*session->content_, error)) return false;

  // The default data folder is only looked up, and made, when no --save names the file.
  const std::string savePath = options.save ? *options.save : save::Store::DefaultPath();
  std::string storeError;
  std::unique_ptr<save::Store> store = save::Store::Open(savePath, &storeError);
  if (!store) {
    error = storeError;
    return false;
  }
  session->store_ = std::move(store);
  if (options.reset) {
    for (std::string_view key : game::SavingManager::kAllKeys) session->store_->Delete(key);
  }
  engine.SetService<save::Store>(session->store_);

  // Sound, vibration and input: silent and motionless in a headless run, with the same states
  // and timings, so the game behaves the same.
  engine.SetService<audio::AudioDevice>(audio::OpenAudioDevice({.headless = !windowed}));
  auto& clips = engine.SetService(std::make_shared<audio::ClipLibrary>(audio::GameClips()));
  if (windowed) clips.SynthesizeAll();
  engine.SetService(std::make_shared<haptics::Haptics>(windowed ? haptics::SdlHapticDevice::Open() : nullptr));
  input::Input& in = engine.SetService(std::make_shared<input::Input>());
  // A press goes to the UI first; the joystick only gets what no button took.
  in.pointerClaimedByUi = [&engine](input::PointerId pointer, glm::vec2 position) {
    return ui::UiInput::Of(engine.scene()).PointerDown(position, static_cast<int>(pointer));
  };
  if (windowed) sdlInput_ = std::make_unique<input::SdlInput>(in);

  content::Content* content = session->content_.get();
  engine.SetSceneProvider([content](int index) { return content->MakeBuilder(index); });

  // --level N, else the loading scene, which goes on to the level the save names.
  const int first = options.level.value_or(0);
  if (!engine.LoadScene(first)) {
    error = "scene " + std::to_string(first) + " cannot be loaded";
    return false;
  }
  return true;
}

void GameProgram::BeginFrame(Engine& engine) { engine.GetService<input::Input>()->BeginFrame(); }

void GameProgram::OnEvent(const SDL_Event& event) {
  if (sdlInput_) sdlInput_->Handle(event);
}

void GameProgram::BeforeFrame(Engine& engine, const render::Window* window) {
  if (window && sdlInput_) sdlInput_->SetWindowSize(window->windowSize(), window->drawableSize());
  // Without a window nothing draws the UI, so its layout learns the screen here.
  ui::UiSystem::Of(engine.scene()).SetScreenSize(glm::vec2(render::GetScreen(engine).size));
  if (bot_) bot_->Step(engine);
  // Presses the UI took go on to it as moves and releases.
  ui::UiInput& uiInput = ui::UiInput::Of(engine.scene());
  for (const input::PointerEvent& e : engine.GetService<input::Input>()->pointerEvents()) {
    if (!e.claimedByUi) continue;
    if (e.phase == input::PointerEvent::Phase::Move) uiInput.PointerMove(e.position, static_cast<int>(e.pointer));
    if (e.phase == input::PointerEvent::Phase::Up) uiInput.PointerUp(e.position, static_cast<int>(e.pointer));
  }
  engine.GetService<haptics::Haptics>()->Update(engine.time().unscaledTime);
}

void GameProgram::Finish(Engine& engine) {
  if (bot_) bot_->Finish(engine);
}

void GameProgram::BuildUi(Scene& scene, const render::Screen& screen, render::UiDrawList& out) {
  ui::UiSystem::Of(scene).BuildDrawList(glm::vec2(screen.size), out);
}

}  // namespace eh::app
