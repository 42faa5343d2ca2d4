/*
 * Splits a label into text and sprite runs in one scan from left to right. ParseRichText jumps
 * from one '<' to the next and hands each to ParseSpriteTag, which reads it through a TagReader
 * and looks the icon up in the sheet. Plain characters are held back as a range and appended when
 * a tag succeeds or the text ends. The runs are views, so the parsed string must outlive them.
 */
#include "engine/ui/rich_text.h"

#include <cctype>

#include "engine/ui/sprite_sheet.h"

namespace eh::ui {

namespace {

// A cursor over the characters of one tag.
struct TagReader {
  std::string_view s;
  size_t i;

  bool AtEnd() const { return i >= s.size(); }
  char Peek() const { return AtEnd() ? '\0' : s[i]; }
  bool SkipBlanks() {
    const size_t from = i;
    while (!AtEnd() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i > from;
  }
  // Lowers only the text, so word must be given in lower case. A mismatch leaves i where it was,
  // which lets the caller try another keyword at the same place.
  bool Keyword(std::string_view word) {
    if (s.size() - i < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k) {
      if (std::tolower(static_cast<unsigned char>(s[i + k])) != word[k]) return false;
    }
    i += word.size();
    return true;
  }
  bool Char(char c) {
    if (Peek() != c) return false;
    ++i;
    return true;
  }
};

// The value after "name=": quoted, or up to a blank or the closing '>'.
bool ReadName(TagReader& r, std::string_view& name) {
  const char quote = r.Peek();
  if (quote == '"' || quote == '\'') {
    const size_t close = r.s.find(quote, r.i + 1);
    if (close == std::string_view::npos) return false;
    name = r.s.substr(r.i + 1, close - r.i - 1);
    r.i = close + 1;
    return !name.empty();
  }
  const size_t from = r.i;
  while (!r.AtEnd() && r.Peek() != '>' && r.Peek() != '<' && r.Peek() != ' ' && r.Peek() != '\t') ++r.i;
  name = r.s.substr(from, r.i - from);
  return !name.empty();
}

bool ReadIndex(TagReader& r, int& index) {
  const size_t from = r.i;
  long long value = 0;
  while (!r.AtEnd() && std::isdigit(static_cast<unsigned char>(r.Peek()))) {
    // value is at most 1,000,000,000 before this step, so it cannot overflow, and what passes the
    // next check fits an int.
    value = value * 10 + (r.Peek() - '0');
    if (value > 1'000'000'000) return false;  // no sheet is that big; not a number we can hold either
    ++r.i;
  }
  if (r.i == from) return false;
  index = static_cast<int>(value);
  return true;
}

// Parses a sprite tag starting at `start` (a '<') and resolves it against the sheet; on
// success sets the sheet index and the tag's length.
bool ParseSpriteTag(std::string_view text, size_t start, const SpriteSheet& sheet, int& sprite, size_t& length) {
  TagReader r{text, start + 1};
  if (!r.Keyword("sprite") || !r.SkipBlanks()) return false;
  if (r.Keyword("index")) {
    r.SkipBlanks();
    int index = -1;
    if (!r.Char('=') || (r.SkipBlanks(), !ReadIndex(r, index))) return false;
    // An index the sheet lacks becomes -1, the same answer IndexOf gives for an unknown name, so
    // one test after the closing '>' rejects both.
    sprite = sheet.Find(index) ? index : -1;
  } else if (r.Keyword("name")) {
    r.SkipBlanks();
    std::string_view name;
    if (!r.Char('=') || (r.SkipBlanks(), !ReadName(r, name))) return false;
    sprite = sheet.IndexOf(name);
  } else {
    return false;
  }
  r.SkipBlanks();
  if (!r.Char('>') || sprite < 0) return false;
  length = r.i - start;
  return true;
}

void AppendText(std::string_view text, size_t from, size_t to, std::vector<RichTextRun>& out) {
  // Adjacent tags, or a tag at the very start or end, leave an empty range and must not add an
  // empty run.
  if (to <= from) return;
  if (!out.empty() && out.back().kind == RichTextRun::Kind::Text &&
      out.back().text.data() + out.back().text.size() == text.data() + from) {
    out.back().text = std::string_view(out.back().text.data(), out.back().text.size() + (to - from));
    return;
  }
  out.push_back({RichTextRun::Kind::Text, text.substr(from, to - from), -1});
}

}  // namespace

void ParseRichText(std::string_view text, const SpriteSheet* sheet, std::vector<RichTextRun>& out) {
  out.clear();
  size_t plainFrom = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('<', i);
    if (open == std::string_view::npos || !sheet) break;
    int sprite = -1;
    size_t length = 0;
    if (ParseSpriteTag(text, open, *sheet, sprite, length)) {
      AppendText(text, plainFrom, open, out);
      out.push_back({RichTextRun::Kind::Sprite, text.substr(open, length), sprite});
      // A 16-character tag at position 3 sends 0 to 3 out as text, then both positions restart at
      // 19.
      plainFrom = i = open + length;
    } else {
      // Steps over the '<' alone, so a good tag that begins inside a broken one is still found.
      // plainFrom stays put, which keeps the broken characters in the pending text.
      i = open + 1;
    }
  }
  AppendText(text, plainFrom, text.size(), out);
}

}  // namespace eh::ui
