#include "app/game_program.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/autoplay/bot.h"
#include "engine/analytics/outbox_service.h"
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
#include "game/ambience/game_clips.h"
#include "game/core/saving_manager.h"

namespace eh::app {

namespace fs = std::filesystem;

namespace {
// Prints each broken rule on its own line; false with the summary line in `summary` when there
// was one.
bool Report(const std::vector<std::string>& errors, const content::Content& content, std::string& summary) {
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (errors.empty()) return true;
  summary = std::to_string(errors.size()) + " content problem" + (errors.size() == 1 ? "" : "s") + " in " +
            content.assetsDir();
  return false;
}

// The level the loading scene goes on to (LoadingScene::Start): the saved one, else the first.
int SavedLevel(save::Store& store) {
  const save::Loaded<int32_t> saved = store.Load<int32_t>(game::SavingManager::kCurrentScene);
  return saved && *saved >= 1 ? *saved : 1;
}
}  // namespace

int RunValidate(const AppOptions& options) {
  const std::string dir = ResolveAssetsDir(options);
  if (!fs::is_directory(dir)) {
    std::fprintf(stderr, "emberhold: content folder %s does not exist\n", dir.c_str());
    return 2;
  }
  content::Content content(dir);
  if (std::string problems; !Report(content.ValidateAll(), content, problems)) {
    std::fprintf(stderr, "emberhold: %s\n", problems.c_str());
    return 2;
  }
  std::printf("content ok: %d level%s, %zu templates, %zu data assets in %s\n", content.levelCount(),
              content.levelCount() == 1 ? "" : "s", content.templates().TemplateNames().size(),
              content.templates().DataNames().size(), dir.c_str());
  return 0;
}

namespace {

// The analytics outbox beside the save. A run with no player at the controls (headless, the bot,
// a screenshot) sends only to --analytics-endpoint; the key is $EMBERHOLD_ANALYTICS_KEY, else the
// build's. Analytics never stop the game: without an outbox it plays on without them.
std::shared_ptr<analytics::OutboxService> OpenAnalytics(const AppOptions& options, const std::string& savePath,
                                                        bool windowed) {
  if (options.noAnalytics) return nullptr;
  analytics::Settings settings;
  settings.outboxPath = analytics::OutboxPathBeside(savePath);
  if (settings.outboxPath.empty()) {
    LogInfo("analytics: none recorded in this run, as {}",
            savePath == ":memory:" ? "the save is kept in memory" : "the save file is itself named analytics.db");
    return nullptr;
  }
  const bool playerRun = windowed && !options.autoplay && !options.screenshot;
  const analytics::Destination to =
      analytics::ChooseDestination(options.analyticsEndpoint, std::getenv("EMBERHOLD_ANALYTICS_KEY"), playerRun);
  settings.endpoint = to.endpoint;
  settings.apiKey = to.apiKey;
  std::string error;
  std::unique_ptr<analytics::OutboxService> service = analytics::OutboxService::Open(std::move(settings), error);
  if (!service) LogError("{}; the game goes on without analytics", error);
  return service;
}

}  // namespace

GameProgram::GameProgram(AppOptions options) : options_(std::move(options)) {
  if (options_.autoplay) bot_ = std::make_unique<autoplay::Bot>(options_.seed, stdout);
}
// Last, once the window is gone and the run's summary printed: the analytics sender's grace to
// deliver what waits (the rest stays for the next run).
GameProgram::~GameProgram() {
  if (analytics_) analytics_->Shutdown();
}

bool GameProgram::Prepare(std::string& error) {
  const std::string dir = ResolveAssetsDir(options_);
  if (!fs::is_directory(dir)) {
    error = "content folder " + dir + " does not exist";
    return false;
  }
  content_ = std::make_unique<content::Content>(dir);
  const int levels = content_->levelCount();
  if (levels == 0) {
    error = "no levels in " + dir + "/levels";
    return false;
  }
  if (options_.level && *options_.level > levels) {
    const std::string count =
        levels == 1 ? "1 level" : std::to_string(levels) + " levels (--level 1 to " + std::to_string(levels) + ")";
    error = "--level " + std::to_string(*options_.level) + " is past the last level: " + dir + "/levels holds " + count;
    return false;
  }
  return true;
}

bool GameProgram::Start(Engine& engine, bool windowed, std::string& error) {
  const AppOptions& options = options_;
  if (!content_ && !Prepare(error)) return false;

  // The default data folder is only looked up, and made, when no --save names the file.
  const std::string savePath = options.save ? *options.save : save::Store::DefaultPath();
  std::string storeError;
  std::unique_ptr<save::Store> store = save::Store::Open(savePath, &storeError);
  if (!store) {
    error = storeError;
    return false;
  }
  store_ = std::move(store);

  // What content reads as it is built: the clips by name, and the scenes. A sound device that is
  // heard gets every clip made on worker threads while the content is checked, the longest (the
  // music) first; the silent one of a headless run never needs a sample.
  audio::ClipLibrary& clips = engine.SetService(std::make_shared<audio::ClipLibrary>(game::GameClips()));
  const std::shared_ptr<audio::AudioDevice> device = audio::OpenAudioDevice({.headless = !windowed});
  engine.SetService<audio::AudioDevice>(device);
  if (!device->silent()) clips.SynthesizeInBackground();
  content::Content* content = content_.get();
  engine.SetSceneProvider([content](int index) { return content->MakeBuilder(index); });

  // Broken content stops the game before it starts, with the lines --validate prints: every
  // template and data file is checked now, not when the game first meets it mid-wave. What is
  // about to play (--level N, else the loading scene and the level the save names) is built once,
  // for play, and its build is its check.
  const int first = options.level.value_or(0);
  std::vector<int> play = {first};
  if (first == 0) play.push_back(options.reset ? 1 : SavedLevel(*store_));
  if (!Report(content->Check(engine, play), *content, error)) return false;

  if (options.reset) {
    for (std::string_view key : game::SavingManager::kAllKeys) store_->Delete(key);
  }
  engine.SetService<save::Store>(store_);
  if ((analytics_ = OpenAnalytics(options, savePath, windowed))) engine.SetService<analytics::Service>(analytics_);

  // Vibration and input, like the sound: motionless in a headless run, with the same states and
  // timings, so the game behaves the same.
  engine.SetService(std::make_shared<haptics::Haptics>(windowed ? haptics::SdlHapticDevice::Open() : nullptr));
  input::Input& in = engine.SetService(std::make_shared<input::Input>());
  // A press goes to the UI first; the joystick only gets what no button took.
  in.pointerClaimedByUi = [&engine](input::PointerId pointer, glm::vec2 position) {
    return ui::UiInput::Of(engine.scene()).PointerDown(position, static_cast<int>(pointer));
  };
  if (windowed) sdlInput_ = std::make_unique<input::SdlInput>(in);

  // --level N, else the loading scene, which goes on to the level the save names.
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
  engine.GetService<audio::AudioDevice>()->Update();
}

void GameProgram::Finish(Engine& engine) {
  if (bot_) bot_->Finish(engine);
}

void GameProgram::BuildUi(Scene& scene, const render::Screen& screen, render::UiDrawList& out) {
  ui::UiSystem::Of(scene).BuildDrawList(glm::vec2(screen.size), out);
}

}  // namespace eh::app
