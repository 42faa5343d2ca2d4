#pragma once
// A UI image: a sprite (or a plain rectangle) in a colour, drawn whole, nine-sliced, or filled
// part way (a progress bar, a countdown ring).
#include <cstdint>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace eh::ui {

class Image final : public Graphic {
 public:
  enum class Type : uint8_t {
    Simple,  // the sprite stretched over the rectangle
    Sliced,  // the sprite's borders kept unscaled, its middle stretched (rounded panels)
    Filled,  // only the fraction `fillAmount` drawn, by `fillMethod`
  };
  enum class FillMethod : uint8_t {
    Horizontal,  // from the left or right edge
    Vertical,    // from the bottom or top edge
    Radial360,   // a sweep around the centre, starting at the origin's edge
  };
  // Horizontal fills start at Left or Right, vertical ones at Bottom or Top (anything else
  // gives Left and Bottom); radial fills start at the middle of the named edge.
  enum class FillOrigin : uint8_t { Left, Right, Bottom, Top };

  const Sprite& sprite() const { return sprite_; }
  // An empty sprite draws a plain rectangle in the image's colour.
  void SetSprite(Sprite sprite) { sprite_ = std::move(sprite); }

  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  FillOrigin fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin o) { fillOrigin_ = o; }
  // Radial fills: the sweep runs clockwise (true) or counter-clockwise.
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool cw) { fillClockwise_ = cw; }
  // [Limit: 0..1] Values outside are clamped, NaN gives 0: game code may subtract a frame's
  // time and test the result for 0.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  // Simple and filled images keep the sprite's aspect, centred in the rectangle.
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }
  // Sliced images: canvas units per sprite pixel of the borders.
  float borderScale() const { return borderScale_; }
  void SetBorderScale(float s) { borderScale_ = s; }

  void Populate(const Rect& rect, DrawContext& context) override;

 private:
  void PopulateSliced(const Rect& rect, const Rect& uv, DrawContext& context) const;
  void PopulateRadial(const Rect& rect, const Rect& uv, DrawContext& context) const;

  Sprite sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  FillOrigin fillOrigin_ = FillOrigin::Left;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  float fillAmount_ = 1;
  float borderScale_ = 1;
};

}  // namespace eh::ui
