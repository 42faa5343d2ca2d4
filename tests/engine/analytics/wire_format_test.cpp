// The JSON of events: properties as recorded, and a batch as the collector takes it.
#include "engine/analytics/wire_format.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace eh::analytics {
namespace {

using Json = nlohmann::ordered_json;

// The expected text is compared as a raw string, so a change of property order fails it. The
// string "2" must keep its quotes while the number 3 has none, and 1 << 40 = 1099511627776 shows
// that a value beyond 32 bits is not cut short.
TEST(WireFormat, PropertiesKeepTheirOrderAndKinds) {
  const std::string json = PropertiesJson({{"wave_number", 3}, {"building_level", "2"}, {"big", int64_t{1} << 40}});
  EXPECT_EQ(json, R"({"wave_number":3,"building_level":"2","big":1099511627776})");
  EXPECT_EQ(PropertiesJson({}), "{}");
}

TEST(WireFormat, TextThatIsNotUtf8IsRepairedNotRefused) {
  // The literal is split after \xff because a hex escape takes in as many hex digits as follow,
  // and the f of "fire" is one. The bytes ef bf bd expected below are U+FFFD in UTF-8.
  const Json parsed = Json::parse(PropertiesJson({{"title", std::string("Camp\xff"
                                                                        "fire")}}));
  EXPECT_EQ(parsed["title"],
            "Camp\xef\xbf\xbd"
            "fire");
}

TEST(WireFormat, ABatchCarriesTheKeyAndEachEventWithItsIdsTimeAndSession) {
  const std::vector<OutboxRow> rows = {
      {.seq = 7,
       .eventId = "e1",
       .installId = "i1",
       .sessionId = "s1",
       .name = "area_unlocked",
       .properties = R"({"area_id":"Quarry","level_number":1})",
       .time = "2026-03-14T08:15:02.123Z"},
      {.seq = 8,
       .eventId = "e2",
       .installId = "i1",
       .sessionId = "s2",
       .name = "broken",
       .properties = "{nope",
       .time = "2026-03-14T08:15:03.000Z"},
  };
  // Parsing both sides makes spacing irrelevant. Row e2 holds properties that are not JSON: the
  // event is still sent, with its session id alone.
  const Json body = Json::parse(BatchBody("phc_key", rows));
  const Json want = Json::parse(R"({"api_key": "phc_key", "batch": [
      {"event": "area_unlocked", "distinct_id": "i1", "uuid": "e1", "timestamp": "2026-03-14T08:15:02.123Z",
       "properties": {"area_id": "Quarry", "level_number": 1, "$session_id": "s1"}},
      {"event": "broken", "distinct_id": "i1", "uuid": "e2", "timestamp": "2026-03-14T08:15:03.000Z",
       "properties": {"$session_id": "s2"}}]})");
  EXPECT_EQ(body, want) << body.dump(1);
}

}  // namespace
}  // namespace eh::analytics
