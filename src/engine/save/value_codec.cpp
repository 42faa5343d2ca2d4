/*
 * Converts the storable value types to compact JSON text and back. Encoding builds the text by
 * hand and hands only strings that need escaping to the JSON library. Decoding parses the whole
 * text with the library first, then checks the parsed tree against the requested type. Helpers
 * that can fail return false with a message in `why`, and the list and map readers prefix it with
 * the position of the bad element. After a failure `out` may hold a partial result, so it is
 * meaningful only when true was returned.
 */
#include "engine/save/value_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/format.h"

namespace eh::save {
namespace {

using Json = nlohmann::json;

// Never throws: text has been checked as UTF-8 before it gets here, and a bad byte that slipped
// through would be replaced rather than abort the save.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// A short quote of what was found, for error messages.
std::string Excerpt(const Json& json) {
  constexpr size_t kMax = 40;
  std::string text = Dump(json);
  // The dots count towards the limit: 41 bytes become the first 37 plus "...", 40 in all, while 40
  // bytes stay whole.
  if (text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
  return text;
}

// Going through the library escapes quotes and control characters and replaces bad bytes, so even
// text that failed to parse can be put in a message.
std::string Quoted(std::string_view text) { return Dump(Json(std::string(text))); }

bool CheckText(std::string_view text, std::string_view what, std::string& why) {
  if (IsValidUtf8(text)) return true;
  why = Format("{} is not valid UTF-8 text", what);
  return false;
}

// Writes `out` only on success. A number written with a fraction or exponent, such as 5.0, is a
// float to the library and is refused.
bool ReadInt(const Json& json, int32_t& out, std::string& why) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  bool inRange = false;
  // Unsigned must be tested first, because is_number_integer() is true for unsigned numbers too.
  // Read as int64_t, 18446744073709551615 would wrap to -1 and pass the range check.
  if (json.is_number_unsigned()) {
    const uint64_t v = json.get<uint64_t>();
    inRange = v <= static_cast<uint64_t>(kMax);
    if (inRange) out = static_cast<int32_t>(v);
  } else if (json.is_number_integer()) {
    const int64_t v = json.get<int64_t>();
    inRange = v >= kMin && v <= kMax;
    if (inRange) out = static_cast<int32_t>(v);
  } else {
    why = Format("expected a 32-bit integer, found {}", Excerpt(json));
    return false;
  }
  if (!inRange) why = Format("{} is out of range for a 32-bit integer", Excerpt(json));
  return inRange;
}

bool ReadIntList(const Json& json, IntList& out, std::string& why) {
  if (!json.is_array()) {
    why = Format("expected a list of integers, found {}", Excerpt(json));
    return false;
  }
  out.clear();
  out.reserve(json.size());
  for (size_t i = 0; i < json.size(); ++i) {
    int32_t v = 0;
    if (!ReadInt(json[i], v, why)) {
      // Puts the position before the inner message; inside a map the entry's name goes in front of
      // that, as in `entry "Sawmill": element 1: expected ...`.
      why = Format("element {}: {}", i, why);
      return false;
    }
    out.push_back(v);
  }
  return true;
}

// Shared by both map types: `readEntry` is ReadInt or ReadIntList, and must accept the map's
// mapped type as its output. One bad entry fails the whole map.
template <class Map, class ReadEntry>
bool ReadMap(const Json& json, std::string_view expected, Map& out, std::string& why, ReadEntry readEntry) {
  if (!json.is_object()) {
    why = Format("expected {}, found {}", expected, Excerpt(json));
    return false;
  }
  out.clear();
  for (const auto& [name, entry] : json.items()) {
    typename Map::mapped_type v{};
    if (!readEntry(entry, v, why)) {
      why = Format("entry {}: {}", Quoted(name), why);
      return false;
    }
    out.emplace(name, std::move(v));
  }
  return true;
}

// The writers below produce the same text as nlohmann's dump, several times faster: a map of
// 50 entries is written on every change of one, so it is worth the few lines.
void AppendInt(std::string& out, int32_t value) {
  // The longest value, -2147483648, takes 11 characters, so the conversion always fits and `ec`
  // needs no check.
  char buffer[12];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

void AppendIntList(std::string& out, const IntList& list) {
  out += '[';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ',';
    AppendInt(out, list[i]);
  }
  out += ']';
}

// UTF-8 is written as it is; quotes, backslashes and control characters are escaped, by the
// library, as they are rare.
void AppendString(std::string& out, std::string_view text) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative, fall below 0x20
  // and send all non-ASCII text down the slow path.
  const bool plain = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\'; });
  if (!plain) {
    out += Dump(Json(std::string(text)));
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

// The JSON number for a float is its shortest text that reads back as the same float, so "0.1"
// is stored rather than the digits of the nearest double. Whole numbers keep a ".0".
bool EncodeFloat(float value, std::string& out, std::string& why) {
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(value)) {
    why = Format("float {} is not finite", value);
    return false;
  }
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.assign(buffer, end);
  // 5 becomes "5.0", while "0.25" and "1e+20" already read as floats and stay as they are.
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return true;
}

// Parsed from the text itself (not through a double) so the stored digits round once, exactly
// as they were written.
bool DecodeFloat(std::string_view json, const Json& parsed, float& out, std::string& why) {
  if (!parsed.is_number()) {
    why = Format("expected a float, found {}", Excerpt(parsed));
    return false;
  }
  // Parsing has already found a number here, so neither search can come back empty. For " 0.25\n",
  // first is 1 and last is 4, giving the 4 characters of the number.
  const size_t first = json.find_first_not_of(" \t\r\n");
  const size_t last = json.find_last_not_of(" \t\r\n");
  const std::string_view number = json.substr(first, last - first + 1);
  float v = 0.0f;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  // 1e39 is a valid double, so it parses as JSON, but it exceeds the float range and is refused
  // here. The check on `end` refuses text that was read only in part.
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(v)) {
    why = Format("{} is out of range for a 32-bit float", Excerpt(parsed));
    return false;
  }
  out = v;
  return true;
}

}  // namespace

// Takes one sequence per round: the lead byte gives its length, its first payload bits and the
// least code point that needs that length. A stray continuation byte, or a lead byte of 0xF8 and
// up, matches no pattern and fails.
bool IsValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t code = 0;
    uint32_t least = 0;
    if ((c & 0xE0) == 0xC0)
      length = 2, code = c & 0x1F, least = 0x80;
    else if ((c & 0xF0) == 0xE0)
      length = 3, code = c & 0x0F, least = 0x800;
    else if ((c & 0xF8) == 0xF0)
      length = 4, code = c & 0x07, least = 0x10000;
    else
      return false;
    // Must come before the continuation bytes are read, as a string_view cut inside a character
    // has nothing readable after it.
    if (n - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (s[i + k] & 0x3F);
    }
    // C0 80 decodes to 0, below the least 0x80 for two bytes, so it is overlong. F4 90 80 80
    // decodes to 0x110000, just past the last code point.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// The type picks its branch at compile time, and whatever is not named falls to the last one,
// which expects a map with text keys.
template <Value T>
bool EncodeValue(const T& value, std::string& out, std::string& why) {
  if constexpr (std::same_as<T, bool>) {
    out = value ? "true" : "false";
  } else if constexpr (std::same_as<T, int32_t>) {
    out.clear();
    AppendInt(out, value);
  } else if constexpr (std::same_as<T, float>) {
    return EncodeFloat(value, out, why);
  } else if constexpr (std::same_as<T, IntList>) {
    out.clear();
    AppendIntList(out, value);
  } else if constexpr (std::same_as<T, StringList>) {
    out = "[";
    for (size_t i = 0; i < value.size(); ++i) {
      // Checked before writing, since AppendString would copy a bad byte as it is or have it
      // replaced, and the stored text would differ from the value.
      if (!CheckText(value[i], Format("element {}", i), why)) return false;
      if (i > 0) out += ',';
      AppendString(out, value[i]);
    }
    out += ']';
  } else {
    out = "{";
    for (const auto& [name, entry] : value) {
      if (!CheckText(name, "a map key", why)) return false;
      // `out` is just "{" until the first entry is written, so a longer text means a comma is due.
      if (out.size() > 1) out += ',';
      AppendString(out, name);
      out += ':';
      if constexpr (std::same_as<T, IntMap>)
        AppendInt(out, entry);
      else
        AppendIntList(out, entry);
    }
    out += '}';
  }
  return true;
}

template <Value T>
bool DecodeValue(std::string_view json, T& out, std::string& why) {
  // No value nests lists deeper than a map of lists; anything deeper is refused while parsing,
  // before the error text (written recursively) could quote it.
  constexpr int kMaxNesting = 2;
  bool tooDeep = false;
  const Json::parser_callback_t limit = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    // The outermost value opens at depth 0, so `{"a":[2,0]}` opens at 0 and 1 and passes, while
    // the third bracket of `[[[` opens at 2 and is refused.
    if (opens && depth >= kMaxNesting) tooDeep = true;
    return !tooDeep;
  };
  const Json parsed = Json::parse(json.begin(), json.end(), limit, /*allow_exceptions=*/false);
  // Tested before is_discarded(), because refusing a value in the callback discards it as well and
  // would be reported as invalid JSON.
  if (tooDeep) {
    why = Format("lists nest deeper than in any saved value: {}", Quoted(json.substr(0, 40)));
    return false;
  }
  if (parsed.is_discarded()) {
    why = Format("not valid JSON: {}", Quoted(json.substr(0, 40)));
    return false;
  }
  if constexpr (std::same_as<T, bool>) {
    if (!parsed.is_boolean()) {
      why = Format("expected true or false, found {}", Excerpt(parsed));
      return false;
    }
    out = parsed.get<bool>();
    return true;
  } else if constexpr (std::same_as<T, int32_t>) {
    return ReadInt(parsed, out, why);
  } else if constexpr (std::same_as<T, float>) {
    // Needs the raw text along with the parsed value, which holds the number only as a double or
    // integer.
    return DecodeFloat(json, parsed, out, why);
  } else if constexpr (std::same_as<T, IntList>) {
    return ReadIntList(parsed, out, why);
  } else if constexpr (std::same_as<T, StringList>) {
    if (!parsed.is_array()) {
      why = Format("expected a list of text, found {}", Excerpt(parsed));
      return false;
    }
    out.clear();
    out.reserve(parsed.size());
    for (size_t i = 0; i < parsed.size(); ++i) {
      if (!parsed[i].is_string()) {
        why = Format("element {}: expected text, found {}", i, Excerpt(parsed[i]));
        return false;
      }
      out.push_back(parsed[i].get<std::string>());
    }
    return true;
  } else if constexpr (std::same_as<T, IntMap>) {
    return ReadMap(parsed, "a map of integers", out, why, ReadInt);
  } else {
    return ReadMap(parsed, "a map of integer lists", out, why, ReadIntList);
  }
}

// The template bodies are visible only in this file, so other files link against these
// instantiations. A new value type needs a line here, and its own branch in both templates unless
// it is a map the last branch can handle.
#define EH_SAVE_CODEC(T)                                              \
  template bool EncodeValue<T>(const T&, std::string&, std::string&); \
  template bool DecodeValue<T>(std::string_view, T&, std::string&);
EH_SAVE_CODEC(bool)
EH_SAVE_CODEC(int32_t)
EH_SAVE_CODEC(float)
EH_SAVE_CODEC(IntList)
EH_SAVE_CODEC(StringList)
EH_SAVE_CODEC(IntMap)
EH_SAVE_CODEC(IntListMap)
#undef EH_SAVE_CODEC

}  // namespace eh::save
