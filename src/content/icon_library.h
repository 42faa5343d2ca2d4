#pragma once
// Icons drawn from content: the resources and buildings that labels show inline, turret
// pictures, turret kinds, the lock. One file per icon, assets/icons/<name>.json, shown under
// <name> (its file name, without folders):
//   {"size": 96, "shapes": [
//     {"shape": "circle", "center": [0.5, 0.5], "radius": 0.4, "color": "#ffd24a",
//      "bottom": "#c98a12", "outline": "#6b4a08", "outlineWidth": 0.04}, ...]}
// Coordinates are in a unit box, (0, 0) top-left. Shapes, each with color, optional bottom (a
// top-to-bottom gradient), outline and outlineWidth [unit box]:
//   circle (center, radius)        ellipse (center, radii)       ring (center, radius, width)
//   box (min, max, cornerRadius)   polygon (points, rounding)    capsule (from, to, radius)
//   teardrop (base, radius, height: a flame whose tip is `height` above the base's centre)
//   star (center, points, outer, inner)
#include <memory>
#include <string>
#include <vector>

namespace eh::ui {
class SpriteSheet;
}

namespace eh::content {

class IconLibrary {
 public:
  // `leading` names the icons that open the sheet, in this order, wherever their files lie:
  // labels draw them by number (`<sprite index=i>`), so each must exist.
  explicit IconLibrary(std::string assetsDir, std::vector<std::string> leading = {})
      : assetsDir_(std::move(assetsDir)), leading_(std::move(leading)) {}

  // Paints every content icon into `sheet` once (later calls for the same sheet do nothing),
  // the leading ones first, the others by path; broken files are skipped with an error naming
  // the file, the JSON path and the rule, and a leading icon that is missing, or not at its
  // number because the sheet held others before, is an error naming it and its number.
  void AddTo(const std::shared_ptr<ui::SpriteSheet>& sheet, std::vector<std::string>& errors);
  // The icon names, sorted.
  std::vector<std::string> Names() const;

 private:
  void CheckLeading(const ui::SpriteSheet& sheet, const std::string& dir, std::vector<std::string>& errors) const;

  std::string assetsDir_;
  std::vector<std::string> leading_;
  std::vector<std::weak_ptr<ui::SpriteSheet>> filled_;
};

}  // namespace eh::content
