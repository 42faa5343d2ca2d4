/*
 * Turns an image component into quads and triangles for the mesh builder. Populate chooses the
 * texture and UVs, fits the aspect ratio if asked, then emits a whole quad, a nine-part sliced
 * frame, a cropped bar or a radial sweep. Position and UV are cut by the same fractions throughout
 * the partial fills, so filling uncovers the picture instead of squeezing it. An image without a
 * sprite uses the atlas's white spot, which leaves just its draw colour.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <numbers>

#include "engine/ui/ui_mesh_builder.h"
#include "engine/ui/ui_resources.h"

namespace eh::ui {

namespace {

// Largest rectangle of the given width-to-height ratio that fits, centred: 200 x 100 with aspect 1
// becomes 100 x 100 with 50 free on each side. A degenerate rectangle or aspect comes back
// unchanged.
Rect FitAspect(const Rect& rect, float aspect) {
  const glm::vec2 size = rect.size();
  if (size.x <= 0 || size.y <= 0 || aspect <= 0) return rect;
  glm::vec2 fit = size;
  if (size.x / size.y > aspect) {
    fit.x = size.y * aspect;
  } else {
    fit.y = size.x / aspect;
  }
  const glm::vec2 c = rect.center();
  return {c - fit * 0.5f, c + fit * 0.5f};
}

// Point on the border of the square [-1, 1]^2 in the direction of `angle`.
glm::vec2 SquareBorder(float angle) {
  const glm::vec2 d(std::cos(angle), std::sin(angle));
  // Dividing by the larger component pushes the direction out to the square: 45 degrees gives (1,
  // 1), 0 degrees gives (1, 0).
  return d / std::max(std::fabs(d.x), std::fabs(d.y));
}

}  // namespace

// NaN needs its own case because std::clamp would pass it through, and it would then slip past the
// range checks in Populate.
void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

void Image::Populate(const Rect& rectIn, DrawContext& context) {
  const bool plain = sprite_.empty();
  const std::shared_ptr<const render::Image>& texture = plain ? context.resources.texture() : sprite_.texture;
  Rect uv;
  if (plain) {
    const glm::vec2 white = context.resources.atlas().WhiteUv();
    // Both corners are the same point, so every pixel of the quad samples the same spot.
    uv = {white, white};
  } else {
    uv = sprite_.Uv();
  }
  Rect rect = rectIn;
  if (preserveAspect_ && !plain && type_ != Type::Sliced) rect = FitAspect(rect, sprite_.aspect());
  const glm::vec4 color = drawColor();

  // A sliced image without a sprite or borders falls through to the plain quad below.
  if (type_ == Type::Sliced && !plain && sprite_.border != glm::vec4(0)) return PopulateSliced(rect, uv, context);
  // Full and empty fills end here, so the code below sees amounts strictly between 0 and 1.
  if (type_ != Type::Filled || fillAmount_ >= 1) return context.mesh.AddQuad(rect, uv, color, texture);
  if (fillAmount_ <= 0) return;

  const float f = fillAmount_;
  Rect box = rect;
  Rect part = uv;
  switch (fillMethod_) {
    case FillMethod::Horizontal:
      // Any origin other than Right fills from the left. From the right, a quarter of a rectangle
      // spanning 0 to 200 starts at 150, with its UVs starting three quarters across.
      if (fillOrigin_ == FillOrigin::Right) {
        box.min.x = rect.max.x - f * rect.width();
        part.min.x = glm::mix(uv.min.x, uv.max.x, 1 - f);
      } else {
        box.max.x = rect.min.x + f * rect.width();
        part.max.x = glm::mix(uv.min.x, uv.max.x, f);
      }
      return context.mesh.AddQuad(box, part, color, texture);
    case FillMethod::Vertical:
      if (fillOrigin_ == FillOrigin::Top) {
        box.min.y = rect.max.y - f * rect.height();
        part.min.y = glm::mix(uv.min.y, uv.max.y, 1 - f);
      } else {
        box.max.y = rect.min.y + f * rect.height();
        part.max.y = glm::mix(uv.min.y, uv.max.y, f);
      }
      return context.mesh.AddQuad(box, part, color, texture);
    case FillMethod::Radial360:
      return PopulateRadial(rect, uv, context);
  }
}

void Image::PopulateSliced(const Rect& rect, const Rect& uv, DrawContext& context) const {
  // Borders: left, bottom, right, top in canvas units, shrunk together when the rectangle is
  // smaller than both borders of an axis.
  glm::vec4 b = sprite_.border * borderScale_;
  // Borders of 30 + 30 in a width of 40 are scaled by 2/3 to 20 each; the middle column then has
  // no width and is skipped in the loop.
  const float sx = b.x + b.z > rect.width() ? rect.width() / (b.x + b.z) : 1.0f;
  const float sy = b.y + b.w > rect.height() ? rect.height() / (b.y + b.w) : 1.0f;
  b *= glm::vec4(sx, sy, sx, sy);
  const glm::vec2 px(static_cast<float>(sprite_.pixels.w), static_cast<float>(sprite_.pixels.h));
  // Uses the unscaled border, so borderScale_ changes how thick the frame is drawn but not which
  // part of the sprite it shows.
  const glm::vec4 t = sprite_.border / glm::vec4(px.x, px.y, px.x, px.y);  // borders as fractions of the sprite
  const float xs[4] = {rect.min.x, rect.min.x + b.x, rect.max.x - b.z, rect.max.x};
  const float ys[4] = {rect.min.y, rect.min.y + b.y, rect.max.y - b.w, rect.max.y};
  const float us[4] = {uv.min.x, glm::mix(uv.min.x, uv.max.x, t.x), glm::mix(uv.min.x, uv.max.x, 1 - t.z), uv.max.x};
  const float vs[4] = {uv.min.y, glm::mix(uv.min.y, uv.max.y, t.y), glm::mix(uv.min.y, uv.max.y, 1 - t.w), uv.max.y};
  const glm::vec4 color = drawColor();
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      context.mesh.AddQuad({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, {{us[i], vs[j]}, {us[i + 1], vs[j + 1]}}, color,
                           sprite_.texture);
    }
  }
}

void Image::PopulateRadial(const Rect& rect, const Rect& uv, DrawContext& context) const {
  // The sweep is measured on the image's square of UVs, so a quarter fill is a quarter of any
  // rectangle; the outline walks the border through every corner the sweep passes.
  constexpr float kPi = std::numbers::pi_v<float>;
  float start = -kPi / 2;  // Bottom
  if (fillOrigin_ == FillOrigin::Right) start = 0;
  if (fillOrigin_ == FillOrigin::Top) start = kPi / 2;
  if (fillOrigin_ == FillOrigin::Left) start = kPi;
  const float dir = fillClockwise_ ? -1.0f : 1.0f;
  const float sweep = fillAmount_ * 2 * kPi;

  // Room for the start, the corners passed and the end; the loop stops at six entries so that the
  // end point always fits.
  glm::vec2 border[7];
  int n = 0;
  border[n++] = SquareBorder(start);
  // Corners sit at 45 degrees plus quarter turns; visit those strictly inside the sweep.
  const float firstCorner =
      dir > 0 ? std::floor((start - kPi / 4) / (kPi / 2)) + 1 : std::ceil((start - kPi / 4) / (kPi / 2)) - 1;
  // k counts quarter turns from the 45 degree corner. A half fill from the bottom,
  // counter-clockwise, starts at k = -1: the corners at -45 and 45 degrees are added, and the one
  // at 135 lies beyond the 180 degree sweep. With both ends that makes four points and three
  // triangles.
  for (float k = firstCorner;; k += dir) {
    const float a = kPi / 4 + k * (kPi / 2);
    if ((a - start) * dir >= sweep || n >= 6) break;
    border[n++] = SquareBorder(a);
  }
  border[n++] = SquareBorder(start + dir * sweep);

  const glm::vec2 center = rect.center();
  const glm::vec2 half = rect.size() * 0.5f;
  auto vertex = [&](glm::vec2 unit) -> render::UiVertex {
    // Maps the square's -1..1 to 0..1 for the UVs, while the position uses the same point scaled
    // by the half size.
    const glm::vec2 t = unit * 0.5f + 0.5f;
    return {center + unit * half, glm::mix(uv.min, uv.max, t), drawColor()};
  };
  const std::shared_ptr<const render::Image>& texture = sprite_.empty() ? context.resources.texture() : sprite_.texture;
  // A fan of triangles around the centre, because past half a turn the filled area is no longer
  // convex, while each triangle is.
  for (int i = 0; i + 1 < n; ++i) {
    // Counter-clockwise whichever way the sweep goes.
    const render::UiVertex tri[3] = {vertex({0, 0}), vertex(border[dir > 0 ? i : i + 1]),
                                     vertex(border[dir > 0 ? i + 1 : i])};
    context.mesh.AddPolygon(tri, 3, texture);
  }
}

}  // namespace eh::ui
