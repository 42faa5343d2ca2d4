#pragma once
// Tiny "{}" formatter: g++ 12 has no <format>. Each "{}" takes the next argument through
// operator<<; "{{" and "}}" write literal braces. Extra arguments are appended.
#include <sstream>
#include <string>
#include <string_view>

namespace eh {

namespace detail {
inline void FormatRest(std::ostringstream& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if ((text[i] == '{' || text[i] == '}') && i + 1 < text.size() && text[i + 1] == text[i]) ++i;
    out << text[i];
  }
}

template <class First, class... Rest>
void FormatRest(std::ostringstream& out, std::string_view text, const First& first, const Rest&... rest) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '}') {
      out << first;
      FormatRest(out, text.substr(i + 2), rest...);
      return;
    }
    if ((text[i] == '{' || text[i] == '}') && i + 1 < text.size() && text[i + 1] == text[i]) ++i;
    out << text[i];
  }
  out << ' ' << first;
  ((out << ' ' << rest), ...);
}
}  // namespace detail

template <class... Args>
std::string Format(std::string_view text, const Args&... args) {
  std::ostringstream out;
  out.precision(6);
  detail::FormatRest(out, text, args...);
  return out.str();
}

}  // namespace eh
