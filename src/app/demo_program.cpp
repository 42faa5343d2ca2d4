/*
 * Hands the engine's scene to the demo's builder at start and reports success; UI building is
 * forwarded likewise.
 */
#include "app/demo_program.h"

#include "app/render_demo.h"

namespace eh::app {

bool RenderDemoProgram::Start(Engine& engine, bool, std::string&) {
  BuildRenderDemo(engine.scene());
  return true;
}

void RenderDemoProgram::BuildUi(Scene& scene, const render::Screen& screen, render::UiDrawList& out) {
  BuildRenderDemoUi(scene, screen, out);
}

}  // namespace eh::app
