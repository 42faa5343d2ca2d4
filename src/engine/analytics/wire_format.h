#pragma once
// The JSON of events: their properties as the outbox keeps them, and the body of a batch as the
// collector takes it, in PostHog's batch capture format:
//
//   POST {endpoint}/batch/
//   {"api_key": KEY, "batch": [{"event": NAME, "distinct_id": INSTALL_ID, "uuid": EVENT_ID,
//     "timestamp": TIME, "properties": {...the event's properties..., "$session_id": SESSION}}]}
#include <string>
#include <vector>

#include "engine/analytics/outbox.h"
#include "engine/analytics/service.h"

namespace eh::analytics {

// `properties` as one JSON object in their order; text that is not UTF-8 has its bad bytes
// replaced by U+FFFD.
std::string PropertiesJson(const Properties& properties);

// The body of one request carrying `rows`. A row whose properties do not parse (a damaged
// outbox) is sent with its session id alone, so it cannot hold the others back.
std::string BatchBody(const std::string& apiKey, const std::vector<OutboxRow>& rows);

}  // namespace eh::analytics
