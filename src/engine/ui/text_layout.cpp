/*
 * Turns parsed runs into positioned quads in three passes. BuildItems flattens the runs into items
 * with advances in canvas units, BreakLines cuts that list into index ranges, and LayOutText walks
 * each range with a pen and emits the quads. Lines refer to items by index, so the item list must
 * not change once lines are cut. Y points up: the first line has the highest baseline.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

#include "engine/ui/sprite_sheet.h"

namespace eh::ui {

namespace {

struct Item {
  enum class Kind : uint8_t { Glyph, Blank, Icon, Break };
  Kind kind;
  int id;         // glyph slot or sprite index
  float advance;  // canvas units, kerning with the previous glyph included
};

struct Line {
  size_t first;
  size_t end;  // one past the last item drawn on the line
  float width;
};

void BuildItems(const std::vector<RichTextRun>& runs, const Font& font, const SpriteSheet* sheet, float size,
                std::vector<Item>& items) {
  std::vector<char32_t> codepoints;
  const int blank = font.GlyphOf(' ');
  for (const RichTextRun& run : runs) {
    if (run.kind == RichTextRun::Kind::Sprite) {
      const Sprite* sprite = sheet ? sheet->Find(run.sprite) : nullptr;
      // A sprite the sheet lacks still takes the room of a square icon, though LayOutText draws
      // nothing there. At size 40 a square icon is 44 wide and advances 48 with its gaps.
      const float width = kIconHeightEm * size * (sprite ? sprite->aspect() : 1.0f);
      items.push_back({Item::Kind::Icon, run.sprite, width + 2 * kIconGapEm * size});
      continue;
    }
    DecodeUtf8(run.text, codepoints);
    // Kerning starts afresh in each run and after a line break, so a glyph that follows an icon is
    // not pulled towards the text before it.
    int previous = -1;
    for (char32_t c : codepoints) {
      if (c == '\n') {
        items.push_back({Item::Kind::Break, 0, 0});
        previous = -1;
      } else if (c == '\r') {
        continue;
      } else if (c == ' ' || c == '\t') {
        const float advance = font.Advance(blank) * size * (c == '\t' ? 4.0f : 1.0f);
        items.push_back({Item::Kind::Blank, blank, advance});
        previous = blank;
      } else {
        const int glyph = font.GlyphOf(c);
        const float kern = previous >= 0 ? font.Kerning(previous, glyph) * size : 0.0f;
        items.push_back({Item::Kind::Glyph, glyph, font.Advance(glyph) * size + kern});
        previous = glyph;
      }
    }
  }
}

// Width of items [first, end) without the blanks at the end.
float VisibleWidth(const std::vector<Item>& items, size_t first, size_t end) {
  while (end > first && items[end - 1].kind == Item::Kind::Blank) --end;
  float w = 0;
  for (size_t i = first; i < end; ++i) w += items[i].advance;
  return w;
}

void BreakLines(const std::vector<Item>& items, bool wrap, float maxWidth, std::vector<Line>& lines) {
  size_t first = 0;
  float width = 0;
  size_t lastBlank = SIZE_MAX;  // a blank on the current line after some content
  // Ends the line at `end`; the next starts at `next` and already holds the items up to `upTo`.
  auto close = [&](size_t end, size_t next, size_t upTo) {
    lines.push_back({first, end, VisibleWidth(items, first, end)});
    first = next;
    width = 0;
    lastBlank = SIZE_MAX;
    for (size_t k = next; k < upTo; ++k) width += items[k].advance;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.kind == Item::Kind::Break) {
      close(i, i + 1, i + 1);
      continue;
    }
    if (item.kind == Item::Kind::Blank) {
      // A blank that opens a line is no place to break, since that would leave an empty line
      // behind.
      if (i > first) lastBlank = i;
      width += item.advance;
      continue;
    }
    // The i > first test keeps at least one item on a wrapped line, so an item wider than the box
    // is placed anyway and the loop moves on.
    if (wrap && i > first && width + item.advance > maxWidth) {
      if (lastBlank != SIZE_MAX) {
        // The word begun after the blank moves down whole. Take "aa bb" with every advance 10 and
        // maxWidth 45: the last b would reach 50, so the first line ends at the blank with width
        // 20, and the next starts with the first b already counted as 10.
        size_t next = lastBlank;
        while (next < i && items[next].kind == Item::Kind::Blank) ++next;
        close(lastBlank, next, i);
      } else {
        close(i, i, i);  // a word wider than the box breaks between two characters
      }
    }
    width += item.advance;
  }
  // Runs even with no items, so there is at least one line: empty text gives one, and a final '\n'
  // adds an empty one. LayOutText relies on this when it subtracts 1 from lines.size().
  lines.push_back({first, items.size(), VisibleWidth(items, first, items.size())});
}

}  // namespace

void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
  out.clear();
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    char32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    bool valid = length > 0 && i + static_cast<size_t>(length) <= n;
    for (int k = 1; valid && k < length; ++k) {
      valid = (s[i + static_cast<size_t>(k)] & 0xC0) == 0x80;
      // Each following byte adds six bits: 0xE2 0x82 0xAC starts as 0x2, becomes 0x82 and ends as
      // 0x20AC.
      cp = (cp << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
    }
    if (!valid) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so a good character right after a broken sequence survives.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(length);
  }
}

void LayOutText(const std::vector<RichTextRun>& runs, const Font& font, int bake, const SpriteSheet* sheet,
                const TextStyle& style, glm::vec2 boxSize, TextLayout& out) {
  out.quads.clear();
  out.size = glm::vec2(0);
  out.lineCount = 0;
  const float size = style.fontSize > 0 ? style.fontSize : 0.0f;
  if (size <= 0) return;

  std::vector<Item> items;
  BuildItems(runs, font, sheet, size, items);
  std::vector<Line> lines;
  BreakLines(items, style.wrap, boxSize.x, lines);

  const Font::Metrics& m = font.metrics();
  const float ascent = m.ascent * size;
  const float lineHeight = m.lineHeight() * size * style.lineSpacing;
  // Line spacing counts only between baselines, so it does not change a single line's block. With
  // ascent 0.8, descent -0.2, size 40 and a line height of 50, three lines give 40 + 2 * 50 = 140;
  // centred in a box 200 high, top is 170, which leaves 30 above and below.
  const float blockHeight = (m.ascent - m.descent) * size + lineHeight * static_cast<float>(lines.size() - 1);
  float top = boxSize.y;  // VAlign::Top
  if (style.vAlign == VAlign::Middle) top = (boxSize.y + blockHeight) * 0.5f;
  if (style.vAlign == VAlign::Bottom) top = blockHeight;

  const float iconHeight = kIconHeightEm * size;
  // Measured from the baseline: at size 40 with a capital height of 0.7 em, the icon runs from -8
  // to 36, and its centre is at 14, half the capitals' height.
  const float iconBottom = m.capHeight * size * 0.5f - iconHeight * 0.5f;
  float widest = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    widest = std::max(widest, line.width);
    float x = 0;  // HAlign::Left
    if (style.hAlign == HAlign::Center) x = (boxSize.x - line.width) * 0.5f;
    if (style.hAlign == HAlign::Right) x = boxSize.x - line.width;
    const float baseline = top - ascent - lineHeight * static_cast<float>(l);
    for (size_t i = line.first; i < line.end; ++i) {
      const Item& item = items[i];
      if (item.kind == Item::Kind::Glyph) {
        const Font::Bitmap& bitmap = font.BitmapOf(bake, item.id);
        if (!bitmap.region.empty()) {
          // The kerning sits in front of the glyph's own advance.
          const float pen = x + (item.advance - font.Advance(item.id) * size);
          out.quads.push_back({{{pen + bitmap.boxMin.x * size, baseline + bitmap.boxMin.y * size},
                                {pen + bitmap.boxMax.x * size, baseline + bitmap.boxMax.y * size}},
                               bitmap.region,
                               false});
        }
      } else if (item.kind == Item::Kind::Icon) {
        if (const Sprite* sprite = sheet ? sheet->Find(item.id) : nullptr) {
          const float left = x + kIconGapEm * size;
          const float width = item.advance - 2 * kIconGapEm * size;
          out.quads.push_back({{{left, baseline + iconBottom}, {left + width, baseline + iconBottom + iconHeight}},
                               sprite->pixels,
                               true});
        }
      }
      // Blanks, glyphs with an empty bitmap and missing sprites draw nothing but still move the
      // pen.
      x += item.advance;
    }
  }
  out.size = {widest, blockHeight};
  out.lineCount = static_cast<int>(lines.size());
}

}  // namespace eh::ui
