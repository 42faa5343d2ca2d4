/*
 * Loads a TrueType file with stb_truetype and bakes its glyphs into an atlas at several em sizes.
 * Load picks the characters the font has and gives each a slot, then rasterises every slot once
 * per bake size. The slot is the shared index: GlyphOf turns a code point into one, and advances,
 * kerning and bitmaps are looked up by it. Metrics and glyph boxes are stored per em, so they do
 * not depend on the bake chosen by BakeFor.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/core/log.h"

namespace eh::ui {

// `info` keeps a pointer into `data`, so the bytes must stay alive and unmoved as long as kerning
// is looked up.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scalePerEm = 0;
};

namespace {

// Beyond ASCII: what game texts are likely to use (prices, timers, quotes, a few accents).
constexpr char32_t kExtraCharacters[] = {0x00A0, 0x00A9, 0x00B0, 0x00B7, 0x00D7, 0x00E0, 0x00E1, 0x00E4, 0x00E7,
                                         0x00E8, 0x00E9, 0x00EA, 0x00ED, 0x00F1, 0x00F3, 0x00F6, 0x00FA, 0x00FC,
                                         0x00DF, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                                         0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713, 0x20AC, 0xFFFD};

// An empty file counts as a failure too, so the font parser is never handed a buffer without
// bytes.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

}  // namespace

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, UiAtlas& atlas, std::span<const float> emSizes) {
  auto font = std::unique_ptr<Font>(new Font());
  font->path_ = path;
  font->impl_ = std::make_unique<Impl>();
  Impl& impl = *font->impl_;
  if (!ReadFile(path, impl.data)) {
    LogError("font: cannot read {}", path);
    return nullptr;
  }
  const int offset = stbtt_GetFontOffsetForIndex(impl.data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl.info, impl.data.data(), offset)) {
    LogError("font: {} is not a TrueType font", path);
    return nullptr;
  }
  // Converts font units to fractions of an em: with 2048 units per em, an ascent of 1900 becomes
  // about 0.93.
  impl.scalePerEm = stbtt_ScaleForMappingEmToPixels(&impl.info, 1.0f);

  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&impl.info, &ascent, &descent, &lineGap);
  font->metrics_ = {ascent * impl.scalePerEm, descent * impl.scalePerEm, lineGap * impl.scalePerEm, 0};
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (stbtt_GetCodepointBox(&impl.info, 'H', &x0, &y0, &x1, &y1)) font->metrics_.capHeight = y1 * impl.scalePerEm;

  // Glyph slots: the characters the font has.
  std::vector<char32_t> codepoints;
  for (char32_t c = 32; c < 127; ++c) codepoints.push_back(c);
  codepoints.insert(codepoints.end(), std::begin(kExtraCharacters), std::end(kExtraCharacters));
  // -1 marks a missing character until the replacement slot is known; the loop after the
  // replacement choice overwrites what is left of them.
  std::fill(std::begin(font->ascii_), std::end(font->ascii_), -1);
  for (char32_t c : codepoints) {
    const int id = stbtt_FindGlyphIndex(&impl.info, static_cast<int>(c));
    // Glyph id 0 is TrueType's "missing glyph", so such a character gets no slot and falls back to
    // the replacement.
    if (id == 0) continue;
    // The slot is the position in both fontGlyphs_ and advances_, so the two must grow together.
    const int slot = static_cast<int>(font->fontGlyphs_.size());
    font->fontGlyphs_.push_back(id);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl.info, id, &advance, &bearing);
    font->advances_.push_back(advance * impl.scalePerEm);
    if (c < 128) {
      font->ascii_[c] = slot;
    } else {
      font->others_[c] = slot;
    }
  }
  if (font->fontGlyphs_.empty()) {
    LogError("font: {} has none of the printable ASCII characters", path);
    return nullptr;
  }
  // Preference order: U+FFFD, then '?', then slot 0, which exists because an empty glyph list has
  // already returned.
  const auto replacement = font->others_.find(0xFFFD);
  const int question = font->ascii_[static_cast<unsigned char>('?')];
  font->replacement_ = replacement != font->others_.end() ? replacement->second : std::max(question, 0);
  for (int& slot : font->ascii_) {
    if (slot < 0) slot = font->replacement_;
  }

  // Bakes, each glyph rasterised and packed tallest first so the shelves stay full.
  for (float em : emSizes) {
    if (em >= 4) font->bakeSizes_.push_back(em);
  }
  if (font->bakeSizes_.empty()) font->bakeSizes_.push_back(48);
  // BakeFor returns the first size that is big enough, which is the smallest such size only while
  // this list is ascending.
  std::sort(font->bakeSizes_.begin(), font->bakeSizes_.end());
  const size_t slots = font->fontGlyphs_.size();
  font->bitmaps_.resize(slots * font->bakeSizes_.size());
  for (size_t b = 0; b < font->bakeSizes_.size(); ++b) {
    const float em = font->bakeSizes_[b];
    const float scale = stbtt_ScaleForMappingEmToPixels(&impl.info, em);
    struct Pending {
      size_t slot;
      int x0, y0, w, h;
    };
    std::vector<Pending> pending;
    for (size_t s = 0; s < slots; ++s) {
      int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
      stbtt_GetGlyphBitmapBox(&impl.info, font->fontGlyphs_[s], scale, scale, &bx0, &by0, &bx1, &by1);
      // Blanks such as the space have an empty box; they keep the default Bitmap and only their
      // advance matters.
      if (bx1 > bx0 && by1 > by0) pending.push_back({s, bx0, by0, bx1 - bx0, by1 - by0});
    }
    std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& c) { return a.h > c.h; });
    std::vector<unsigned char> pixels;
    for (const Pending& p : pending) {
      pixels.assign(static_cast<size_t>(p.w) * p.h, 0);
      stbtt_MakeGlyphBitmap(&impl.info, pixels.data(), p.w, p.h, p.w, scale, scale, font->fontGlyphs_[p.slot]);
      Bitmap& bitmap = font->bitmaps_[b * slots + p.slot];
      // When the atlas gives no rectangle the glyph keeps an empty region, and loading goes on.
      bitmap.region = atlas.AddAlpha(p.w, p.h, pixels.data()).value_or(PixelRect{});
      // stb's boxes have y down, ours y up, so the sign flips and top and bottom swap. At em 48 a
      // glyph with y0 = -34 and h = 34 spans 0 to about 0.71 above the baseline.
      bitmap.boxMin = {p.x0 / em, -(p.y0 + p.h) / em};
      bitmap.boxMax = {(p.x0 + p.w) / em, -p.y0 / em};
    }
  }
  return font;
}

// With bakes of 24, 48 and 96, a request for 30 gives the 48 bake and a request for 200 gives the
// 96 one.
int Font::BakeFor(float pixelsPerEm) const {
  if (pixelsPerEm <= 0) return bakeCount() - 1;
  for (int b = 0; b < bakeCount(); ++b) {
    if (bakeSizes_[static_cast<size_t>(b)] >= pixelsPerEm) return b;
  }
  return bakeCount() - 1;
}

int Font::GlyphOf(char32_t codepoint) const {
  if (codepoint < 128) return ascii_[codepoint];
  const auto it = others_.find(codepoint);
  return it != others_.end() ? it->second : replacement_;
}

// Takes glyph slots, not code points, and in reading order, since kerning is defined for an
// ordered pair.
float Font::Kerning(int left, int right) const {
  return stbtt_GetGlyphKernAdvance(&impl_->info, fontGlyphs_[static_cast<size_t>(left)],
                                   fontGlyphs_[static_cast<size_t>(right)]) *
         impl_->scalePerEm;
}

}  // namespace eh::ui
