#pragma once
// An analytics service that only records what the game asks of it (game tests).
#include <string>
#include <vector>

#include "engine/analytics/service.h"

namespace eh::test {

class RecordingAnalytics final : public analytics::Service {
 public:
  struct Event {
    std::string name;
    analytics::Properties properties;
  };

  void Activate(const analytics::Activation& activation) override { activations.push_back(activation); }
  void Report(std::string_view name, const analytics::Properties& properties) override {
    events.push_back({std::string(name), properties});
  }
  void Send() override { sends.push_back(events.size()); }
  void Clear() {
    events.clear();
    sends.clear();
  }

  std::vector<analytics::Activation> activations;
  std::vector<Event> events;
  std::vector<size_t> sends;  // the number of events recorded at each send
};

}  // namespace eh::test
