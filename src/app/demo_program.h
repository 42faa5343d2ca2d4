#pragma once
// `--demo render`: the renderer's demo scene, a lit camp at dusk with a HUD pill.
#include "app/program.h"

namespace eh::app {

class RenderDemoProgram final : public Program {
 public:
  bool Start(Engine& engine, bool windowed, std::string& error) override;
  void BuildUi(Scene& scene, const render::Screen& screen, render::UiDrawList& out) override;
};

}  // namespace eh::app
