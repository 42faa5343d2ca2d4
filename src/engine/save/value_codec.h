#pragma once
// The JSON text stored for each value type: `true`, `5`, `0.25`, `[0,3]`, `["a","b"]`,
// `{"Campfire":1}`, `{"Sawmill":[2,0]}`. Decoding is strict, so a damaged or hand-edited value
// is reported instead of being read as something else.
#include <string>
#include <string_view>

#include "engine/save/store.h"

namespace eh::save {

// Writes the JSON text of `value` to `out`. False with `why` when the value cannot be stored
// faithfully: a float that is not finite, or text that is not valid UTF-8.
template <Value T>
bool EncodeValue(const T& value, std::string& out, std::string& why);

// Reads `json` as a T into `out`. False with `why` (what was expected, what was found, and where
// inside a list or map) when it is not JSON, has another shape, or a number is out of range.
template <Value T>
bool DecodeValue(std::string_view json, T& out, std::string& why);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace eh::save
