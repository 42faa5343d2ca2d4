/*
 * Checks how SDL window and app events become the pause, resume and quit calls a component
 * receives. A listener in a real scene writes each call into a list, events are fed straight to
 * AppLifecycle::OnEvent without an SDL window, and the list is compared in order.
 */
#include "app/app_lifecycle.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/runner.h"

namespace eh::app {
namespace {

// `notes` must be set before the first callback, as it is used without a null check; the vector
// must outlive those calls.
struct LifeNotes : Component {
  std::vector<std::string>* notes = nullptr;
  void OnApplicationPause(bool paused) override { notes->push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { notes->push_back("quit"); }
};

SDL_Event Window(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}
SDL_Event App(SDL_EventType type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST(AppLifecycle, FocusAndBackgroundReachTheGameOncePerChange) {
  const SDL_Event lost = Window(SDL_WINDOWEVENT_FOCUS_LOST), gained = Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  const SDL_Event back = App(SDL_APP_WILLENTERBACKGROUND), front = App(SDL_APP_DIDENTERFOREGROUND);
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> notes;
  };
  // Overlapping causes must fold into one pause and one resume. Only the resulting calls are
  // compared, not which event brought each one.
  const Case cases[] = {
      {"focus lost and back", {lost, gained}, {"pause", "resume"}},
      {"background and back", {back, front}, {"pause", "resume"}},
      {"lost twice", {lost, lost, gained}, {"pause", "resume"}},
      {"background while unfocused", {lost, back, front, gained}, {"pause", "resume"}},
      {"focus back while in the background", {back, lost, gained, front}, {"pause", "resume"}},
      {"other window events", {Window(SDL_WINDOWEVENT_RESIZED), Window(SDL_WINDOWEVENT_EXPOSED)}, {}},
      {"gained while never lost", {gained, front}, {}},
      {"terminating", {App(SDL_APP_TERMINATING)}, {"quit"}},
  };
  for (const Case& c : cases) {
    // A new runner, list and lifecycle for each case, so no pause carries over into the next.
    Runner runner;
    std::vector<std::string> notes;
    runner.scene().CreateObject("Listener").AddComponent<LifeNotes>().notes = &notes;
    runner.Frame();
    AppLifecycle lifecycle(runner.engine());
    for (const SDL_Event& e : c.events) lifecycle.OnEvent(e);
    EXPECT_EQ(notes, c.notes) << c.name;
    // Holds for the terminating case too: quitting does not count as a pause.
    EXPECT_FALSE(lifecycle.paused()) << c.name;
  }
}

TEST(AppLifecycle, QuitIsToldOnceAlsoWhilePaused) {
  Runner runner;
  std::vector<std::string> notes;
  runner.scene().CreateObject("Listener").AddComponent<LifeNotes>().notes = &notes;
  runner.Frame();
  AppLifecycle lifecycle(runner.engine());
  lifecycle.OnEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(lifecycle.paused());
  lifecycle.Quit();
  lifecycle.Quit();
  // The second Quit adds nothing, and no resume is slipped in before the quit.
  EXPECT_EQ(notes, (std::vector<std::string>{"pause", "quit"}));
}

}  // namespace
}  // namespace eh::app
