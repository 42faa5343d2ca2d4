/*
 * Packs rectangles of pixels into one growing RGBA image. Add and AddAlpha both go through
 * Reserve, which finds or opens a shelf, and then Write, which copies the rows. Shelves are
 * stacked from the top and filled from left to right, and no place is given back. The image's
 * version goes up with each write and each growth.
 */
#include "engine/ui/ui_atlas.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace eh::ui {

UiAtlas::UiAtlas(int width, int height, int maxHeight)
    : image_(std::make_shared<render::Image>()), maxHeight_(std::max(maxHeight, std::max(height, 16))) {
  image_->width = std::max(width, 16);
  image_->height = std::max(height, 16);
  image_->rgba.assign(static_cast<size_t>(image_->width) * image_->height * 4, 0);
  const std::vector<uint8_t> white(4 * 4 * 4, 255);
  const PixelRect block = Add(4, 4, white.data()).value_or(PixelRect{});
  // The usable part is inset by one pixel, so linear filtering at its border still mixes white
  // with white.
  white_ = {block.x + 1, block.y + 1, 2, 2};
}

std::optional<PixelRect> UiAtlas::Reserve(int w, int h) {
  const int pw = w + 2 * kPadding;
  const int ph = h + 2 * kPadding;
  if (w <= 0 || h <= 0 || pw > image_->width) {
    LogError("ui atlas: a {}x{} px piece does not fit an atlas {} px wide", w, h, image_->width);
    return std::nullopt;
  }
  // The lowest shelf that takes the piece without wasting more than a third of its height.
  Shelf* best = nullptr;
  for (Shelf& s : shelves_) {
    // In whole numbers this allows shelves up to 4/3 of the padded height plus 2: a piece 30 px
    // high with padding fits shelves of 30 to 42 px.
    if (s.height < ph || s.height * 3 > ph * 4 + 6 || s.used + pw > image_->width) continue;
    if (!best || s.height < best->height) best = &s;
  }
  if (!best) {
    if (nextShelfY_ + ph > image_->height && !GrowTo(nextShelfY_ + ph)) {
      LogError("ui atlas: full at {}x{} px; a {}x{} px piece was left out", image_->width, image_->height, w, h);
      return std::nullopt;
    }
    shelves_.push_back({nextShelfY_, ph, 0});
    nextShelfY_ += ph;
    // Taken only after push_back, which may move the shelves in memory.
    best = &shelves_.back();
  }
  const PixelRect r{best->used + kPadding, best->y + kPadding, w, h};
  best->used += pw;
  return r;
}

bool UiAtlas::GrowTo(int height) {
  int h = image_->height;
  while (h < height) h *= 2;
  if (h > maxHeight_) return false;
  // The width stays fixed, so longer storage just adds rows at the bottom; a new width would shift
  // every row.
  image_->rgba.resize(static_cast<size_t>(image_->width) * h * 4, 0);
  image_->height = h;
  ++image_->version;
  return true;
}

std::optional<PixelRect> UiAtlas::Add(int w, int h, const uint8_t* rgba) {
  std::optional<PixelRect> r = Reserve(w, h);
  if (r) Write(*r, rgba);
  return r;
}

std::optional<PixelRect> UiAtlas::AddAlpha(int w, int h, const uint8_t* alpha) {
  std::optional<PixelRect> r = Reserve(w, h);
  if (!r) return r;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
  for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) rgba[4 * i + 3] = alpha[i];
  Write(*r, rgba.data());
  return r;
}

void UiAtlas::Write(const PixelRect& where, const uint8_t* rgba) {
  const auto stride = static_cast<size_t>(image_->width) * 4;
  const auto row = static_cast<size_t>(where.w) * 4;
  for (int y = 0; y < where.h; ++y) {
    std::memcpy(&image_->rgba[(where.y + y) * stride + static_cast<size_t>(where.x) * 4], rgba + y * row, row);
  }
  ++image_->version;
}

Rect UiAtlas::Uv(const PixelRect& r) const {
  const float w = static_cast<float>(image_->width);
  const float h = static_cast<float>(image_->height);
  // In a 1024x1024 atlas the block {256, 512, 128, 64} gives min (0.25, 0.5625) and max (0.375,
  // 0.5). Growth changes the v values, so do not keep UVs across an Add.
  return {{r.x / w, (r.y + r.h) / h}, {(r.x + r.w) / w, r.y / h}};
}

}  // namespace eh::ui
