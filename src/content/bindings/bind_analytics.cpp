/*
 * Registers AnalyticsManager for content and refuses a session timeout that is not above zero.
 */
#include "content/bindings/bindings.h"
#include "game/analytics/analytics_manager.h"

namespace eh::content {

void BindAnalytics(ComponentRegistry& r) {
  using game::AnalyticsManager;
  auto& am = r.Register<AnalyticsManager>("AnalyticsManager");
  am.Add("sessionTimeout", &AnalyticsManager::sessionTimeout);
  am.AddRule([](const AnalyticsManager& a, ReadContext& c) {
    // Negated so that NaN fails as well as 0.
    if (!(a.sessionTimeout > 0)) c.Error("sessionTimeout is above 0 seconds");
  });
}

}  // namespace eh::content
