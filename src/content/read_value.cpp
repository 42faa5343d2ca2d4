/*
 * Converts single JSON values to C++ fields, checking shape and range before converting. Each
 * overload returns false after an error has been recorded in the context, so callers need not
 * report it again. The vector and rotation readers share ReadFloats, which in turn uses the float
 * overload for each element. Template names go through the context's TemplateLibrary, which may
 * load a file.
 */
#include "content/read_value.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/template_library.h"

namespace eh::content {

bool ReadValue(const Json& j, bool& out, ReadContext& c) {
  if (!j.is_boolean()) {
    c.Error("expected true or false");
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool ReadValue(const Json& j, int32_t& out, ReadContext& c) {
  if (!j.is_number_integer()) {
    c.Error("expected a whole number");
    return false;
  }
  // Read as it was written: past 2^63 the library keeps a number unsigned.
  const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= std::numeric_limits<int32_t>::max()
                                           : j.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                                 j.get<int64_t>() <= std::numeric_limits<int32_t>::max();
  // Tested before the cast, which would otherwise wrap: 4294967297 would silently become 1. A
  // value such as 2.0 was already refused above, as it is stored as a float.
  if (!fits) {
    c.Error("expected a whole number from " + std::to_string(std::numeric_limits<int32_t>::min()) + " to " +
            std::to_string(std::numeric_limits<int32_t>::max()));
    return false;
  }
  out = static_cast<int32_t>(j.get<int64_t>());
  return true;
}

bool ReadValue(const Json& j, float& out, ReadContext& c) {
  if (!j.is_number()) {
    c.Error("expected a number");
    return false;
  }
  const double v = j.get<double>();
  // Compared as a double, because converting a value outside float's range is undefined.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
    c.Error("expected a number of at most 3.4e38 in size");
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool ReadValue(const Json& j, std::string& out, ReadContext& c) {
  if (!j.is_string()) {
    c.Error("expected a text");
    return false;
  }
  out = j.get<std::string>();
  return true;
}

namespace {
// Writes N floats in a row from `out`, so a caller passing &v.x relies on the vector's members
// lying next to each other in order.
template <int N>
bool ReadFloats(const Json& j, float* out, ReadContext& c) {
  if (!j.is_array() || j.size() != N || !std::all_of(j.begin(), j.end(), [](const Json& v) { return v.is_number(); })) {
    c.Error("expected a list of " + std::to_string(N) + " numbers");
    return false;
  }
  for (int i = 0; i < N; ++i) {
    ReadContext::Scope s(c, static_cast<size_t>(i));
    if (!ReadValue(j[i], out[i], c)) return false;
  }
  return true;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}
}  // namespace

bool ReadValue(const Json& j, vec2& out, ReadContext& c) { return ReadFloats<2>(j, &out.x, c); }
bool ReadValue(const Json& j, vec3& out, ReadContext& c) { return ReadFloats<3>(j, &out.x, c); }

bool ReadValue(const Json& j, vec4& out, ReadContext& c) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 1 and stays so for the six-digit form.
      float v[4] = {0, 0, 0, 1};
      bool ok = true;
      // Each turn takes two digits: k = 0, 2, 4 fill red, green and blue, and k = 6 is reached
      // only with nine characters. "#ff8000" gives 1, 128 / 255 = 0.502 and 0.
      for (size_t k = 0; k + 1 < s.size(); k += 2) {
        const int hi = HexDigit(s[k + 1]), lo = HexDigit(s[k + 2]);
        // A bad digit is -1 and spoils the computed value, so `ok` must be checked before `v` is
        // used.
        ok &= hi >= 0 && lo >= 0;
        v[k / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        out = vec4(v[0], v[1], v[2], v[3]);
        return true;
      }
    }
    c.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return false;
  }
  return ReadFloats<4>(j, &out.x, c);
}

bool ReadValue(const Json& j, quat& out, ReadContext& c) {
  // Read into a local first, so a bad list leaves `out` untouched.
  vec3 degrees;
  if (!ReadFloats<3>(j, &degrees.x, c)) return false;
  out = EulerDegrees(degrees);
  return true;
}

bool ReadValue(const Json& j, PrefabRef& out, ReadContext& c) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  if (!j.is_string() || !c.templates) {
    c.Error("expected a template name");
    return false;
  }
  out = c.templates->Get(j.get<std::string>(), c);
  // Get has already recorded why a template could not be loaded.
  return out != nullptr;
}

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // __cxa_demangle allocates its result with malloc, so it needs free; on failure the pointer is
  // null, which free accepts.
  std::free(demangled);
  // Keeps what follows the last "::", so "eh::game::Tree" becomes "Tree" in messages.
  if (const size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

}  // namespace eh::content
