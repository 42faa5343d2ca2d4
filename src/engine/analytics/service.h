#pragma once
// The analytics service the game reports its events to: activation, one report per event, and
// a request to send what waits. The game reaches it as an engine service
// (`engine.GetService<analytics::Service>()`); a run without analytics has none.
//
//   service.Activate({.sessionTimeout = 300});
//   service.Report("building_built", {{"building_title", "Campfire"}, {"level_number", 1}});
//   service.Send();
//
// Pitfalls:
// - Report never waits on the network: it only records the event. What is recorded is sent
//   later, by the service, at least once (a collector drops repeats by the event's id).
// - Properties keep their order and their kind: a number sent as a number stays one, a text of
//   digits ("2") stays a text.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eh::analytics {

// One named parameter of an event.
struct Property {
  std::string key;
  std::variant<int64_t, std::string> value;

  Property(std::string k, int64_t v) : key(std::move(k)), value(v) {}
  Property(std::string k, int32_t v) : key(std::move(k)), value(int64_t{v}) {}
  Property(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
  Property(std::string k, const char* v) : key(std::move(k)), value(std::string(v)) {}
  bool operator==(const Property&) const = default;
};
using Properties = std::vector<Property>;

struct Activation {
  // [s] A pause between two reports longer than this starts a new session [Limit: > 0].
  double sessionTimeout = 300;
};

class Service {
 public:
  virtual ~Service() = default;
  // Starts the service with `activation`; called again (each level activates it), it only takes
  // the new settings.
  virtual void Activate(const Activation& activation) = 0;
  // Records one event `name` [Limit: not empty] with its properties (keys unique), at once and
  // on the calling thread; never waits on the network.
  virtual void Report(std::string_view name, const Properties& properties) = 0;
  // Asks for what was recorded to be sent now; returns at once.
  virtual void Send() = 0;
};

}  // namespace eh::analytics
