#pragma once
// One texture for everything the UI draws by default: the glyphs of its fonts, the icons of
// its sprite sheet and a white block for plain rectangles, so a whole canvas is usually a
// single draw call. Pieces are packed on shelves; when the texture is full it grows downward,
// which keeps every pixel place already handed out (UVs are computed from them per frame).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/image.h"
#include "engine/ui/rect.h"

namespace eh::ui {

// A block of an image in pixels, from its top-left corner.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

class UiAtlas {
 public:
  // [px] [Limit: width, height >= 16; maxHeight >= height]
  explicit UiAtlas(int width = 1024, int height = 1024, int maxHeight = 4096);

  std::shared_ptr<const render::Image> image() const { return image_; }
  int width() const { return image_->width; }
  int height() const { return image_->height; }

  // Copies a block of RGBA pixels (rows from the top, straight alpha) into a free place and
  // returns where; nothing, with an error line, when it is wider than the atlas or the atlas
  // cannot grow enough.
  std::optional<PixelRect> Add(int w, int h, const uint8_t* rgba);
  // The same for a coverage mask: white pixels with that alpha (glyphs).
  std::optional<PixelRect> AddAlpha(int w, int h, const uint8_t* alpha);
  // Overwrites a block handed out before with pixels of the same size.
  void Write(const PixelRect& where, const uint8_t* rgba);

  // Inside of a white block: sampling anywhere in it gives opaque white.
  PixelRect white() const { return white_; }
  // UVs of a block, `min` at its lower-left corner (v counts down from the top row).
  Rect Uv(const PixelRect& r) const;
  // UV of the middle of the white block, for plain-colour geometry.
  glm::vec2 WhiteUv() const { return Uv(white_).center(); }

 private:
  struct Shelf {
    int y;
    int height;
    int used;
  };
  std::optional<PixelRect> Reserve(int w, int h);
  bool GrowTo(int height);

  std::shared_ptr<render::Image> image_;
  std::vector<Shelf> shelves_;
  int nextShelfY_ = 0;
  int maxHeight_;
  PixelRect white_;
  static constexpr int kPadding = 1;  // transparent gap so linear filtering never bleeds
};

}  // namespace eh::ui
