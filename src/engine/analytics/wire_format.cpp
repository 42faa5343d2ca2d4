/*
 * Turns event properties into JSON text for the outbox, and later combines stored rows into one
 * request body, parsing that text again.
 */
#include "engine/analytics/wire_format.h"

#include <nlohmann/json.hpp>

namespace eh::analytics {
namespace {

using Json = nlohmann::ordered_json;

// By default dump throws on text that is not UTF-8; the replace handler prevents that.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string PropertiesJson(const Properties& properties) {
  Json object = Json::object();
  for (const Property& p : properties) {
    // A repeated key keeps its first place but takes the last value.
    std::visit([&](const auto& value) { object[p.key] = value; }, p.value);
  }
  return Dump(object);
}

std::string BatchBody(const std::string& apiKey, const std::vector<OutboxRow>& rows) {
  Json batch = Json::array();
  for (const OutboxRow& row : rows) {
    // With exceptions off, bad text yields a discarded value, which the object test below catches
    // along with arrays and numbers.
    Json properties = Json::parse(row.properties, nullptr, false);
    if (!properties.is_object()) properties = Json::object();
    properties["$session_id"] = row.sessionId;
    batch.push_back(Json{{"event", row.name},
                         {"distinct_id", row.installId},
                         {"uuid", row.eventId},
                         {"timestamp", row.time},
                         {"properties", std::move(properties)}});
  }
  return Dump(Json{{"api_key", apiKey}, {"batch", std::move(batch)}});
}

}  // namespace eh::analytics
