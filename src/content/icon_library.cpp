/*
 * Paints the icon files of the content folder into a sprite sheet and reports what is wrong with
 * them. AddTo orders the files, parses each one and hands its shapes to PaintShape, which reads
 * them through a ShapeReader and draws on the icon's painter. Faults go into the caller's error
 * list, and an icon joins the sheet only if its file added none. Sheet order matters, because
 * labels refer to the leading icons by number; CheckLeading compares those numbers once the files
 * are done.
 */
#include "content/icon_library.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "content/read_value.h"
#include "content/template_library.h"
#include "engine/ui/icon_painter.h"
#include "engine/ui/sprite_sheet.h"

namespace eh::content {
namespace {

namespace fs = std::filesystem;

// These bounds serve twice in AddTo: for the error on a size outside them, and for the clamp that
// gives the painter a usable size anyway.
constexpr int kMinIconSize = 8;
constexpr int kMaxIconSize = 512;
// Shapes may reach past the unit box (they are cut at its edge), but not far.
constexpr float kMinCoordinate = -1;  // [unit box]
constexpr float kMaxCoordinate = 2;   // [unit box]
constexpr float kMaxLength = 2;       // [unit box] radii, widths and heights
constexpr int32_t kMaxStarPoints = 64;
constexpr size_t kMaxPolygonPoints = 256;

// Reads the keys of one shape and notes each key asked for, so that Finish can report the others
// as unknown. ok_ starts true and, once false, stays false. Every key the shape allows must
// therefore be read before Finish, and SetShape must come before Need, whose message uses the
// shape's name.
class ShapeReader {
 public:
  ShapeReader(const Json& j, ReadContext& c) : j_(j), c_(c) {}

  // The shape's value `key`, or `fallback` when it is absent; false once anything was wrong.
  template <class T>
  T Get(const char* key, T fallback = T{}) {
    // Noted even when the key is absent or its value is bad; only keys nobody asked for count as
    // unknown.
    used_.insert(key);
    if (!j_.contains(key)) return fallback;
    ReadContext::Scope s(c_, key);
    T value = fallback;
    // `&=` keeps an earlier failure; a plain assignment would let a later good key hide it.
    ok_ &= ReadValue(j_[key], value, c_);
    return value;
  }
  template <class T>
  T Need(const char* key) {
    // The error is placed at the shape itself, as there is no key to point to. Reading then goes
    // on with T{}, so one pass can report several missing keys, for example both "center" and
    // "radius" of a circle.
    if (!j_.contains(key)) {
      c_.Error(std::string("a ") + shape_ + " needs \"" + key + "\"");
      ok_ = false;
    }
    return Get<T>(key);
  }
  // A point of the unit box, or a list of them: each coordinate kMinCoordinate..kMaxCoordinate.
  template <class T>
  T Point(const char* key) {
    const T value = Need<T>(key);
    if constexpr (std::is_same_v<T, vec2>) {
      Rule(key, InBox(value), std::string(key) + " must lie within -1 to 2 of the unit box");
    } else {
      // An empty list passes here, since all_of holds for no elements; the polygon branch checks
      // the number of points.
      Rule(key, std::all_of(value.begin(), value.end(), InBox),
           std::string(key) + " must lie within -1 to 2 of the unit box");
    }
    return value;
  }
  // A radius, width or height, 0..kMaxLength: needed, or `fallback` when absent.
  template <class T>
  T Length(const char* key, std::optional<T> fallback = std::nullopt) {
    const T value = fallback ? Get<T>(key, *fallback) : Need<T>(key);
    if constexpr (std::is_same_v<T, vec2>) {
      Rule(key, value.x >= 0 && value.y >= 0 && value.x <= kMaxLength && value.y <= kMaxLength,
           std::string(key) + " must be 0 to 2 of the unit box");
    } else {
      Rule(key, value >= 0 && value <= kMaxLength, std::string(key) + " must be 0 to 2 of the unit box");
    }
    return value;
  }
  // A rule of one key: false, and `rule` as the error at the key, when it is broken (once
  // anything about the shape was wrong, nothing more is reported).
  bool Rule(const char* key, bool kept, const std::string& rule) {
    if (kept) return true;
    // An absent key adds no error here, because Need has already reported it.
    if (ok_ && j_.contains(key)) {
      ReadContext::Scope s(c_, key);
      c_.Error(rule);
    }
    ok_ = false;
    return false;
  }
  void SetShape(std::string shape) { shape_ = std::move(shape); }
  // Every key of the shape was read.
  bool Finish() {
    // Catches misspelt optional keys, which Get alone would replace by their fallback without a
    // word: "botom" ends up here.
    for (auto it = j_.begin(); it != j_.end(); ++it) {
      if (used_.count(it.key()) == 0) {
        ReadContext::Scope s(c_, it.key());
        c_.Error("unknown key '" + it.key() + "' of a " + shape_);
        ok_ = false;
      }
    }
    return ok_;
  }

 private:
  static bool InBox(vec2 p) {
    return p.x >= kMinCoordinate && p.y >= kMinCoordinate && p.x <= kMaxCoordinate && p.y <= kMaxCoordinate;
  }

  const Json& j_;
  ReadContext& c_;
  std::set<std::string> used_;
  std::string shape_;
  bool ok_ = true;
};

// Each branch reads all its keys first and draws only if Finish agrees, so a broken shape leaves
// no mark while its remaining keys are still checked. AddTo decides by the number of errors, not
// by the result returned here.
bool PaintShape(const Json& j, ui::IconPainter& p, ReadContext& c) {
  if (!j.is_object() || !j.contains("shape") || !j["shape"].is_string()) {
    c.Error("a shape is an object with a \"shape\"");
    return false;
  }
  ShapeReader r(j, c);
  // Read through the reader, although already tested above, so that Finish knows the key "shape".
  const std::string shape = r.Get<std::string>("shape");
  r.SetShape(shape);
  const vec4 color = r.Get<vec4>("color", vec4(1));
  // Without "bottom" both ends of the gradient have the same colour, which gives a flat fill.
  ui::Paint paint = ui::Paint::Gradient(color, r.Get<vec4>("bottom", color));
  // The outline's width defaults to 0, so an "outline" colour shows only together with
  // "outlineWidth".
  paint = paint.WithOutline(r.Get<vec4>("outline", vec4(0, 0, 0, 1)), r.Length<float>("outlineWidth", 0.0f));

  if (shape == "circle") {
    const vec2 center = r.Point<vec2>("center");
    const float radius = r.Length<float>("radius");
    if (r.Finish()) p.Circle(center, radius, paint);
  } else if (shape == "ellipse") {
    const vec2 center = r.Point<vec2>("center");
    const vec2 radii = r.Length<vec2>("radii");
    if (r.Finish()) p.Ellipse(center, radii, paint);
  } else if (shape == "ring") {
    const vec2 center = r.Point<vec2>("center");
    const float radius = r.Length<float>("radius");
    const float width = r.Length<float>("width");
    if (r.Finish()) p.Ring(center, radius, width, paint);
  } else if (shape == "box") {
    const vec2 min = r.Point<vec2>("min");
    const vec2 max = r.Point<vec2>("max");
    const float corner = r.Length<float>("cornerRadius", 0.0f);
    if (r.Finish()) p.Box(min, max, corner, paint);
  } else if (shape == "polygon") {
    const std::vector<vec2> points = r.Point<std::vector<vec2>>("points");
    const float rounding = r.Length<float>("rounding", 0.0f);
    // Two points are an error at "points", three are enough. If the list was missing or
    // unreadable, it has been reported already and Rule only returns false, which stops the shape
    // here.
    if (!r.Rule("points", points.size() >= 3 && points.size() <= kMaxPolygonPoints,
                "a polygon needs at least 3 points and at most " + std::to_string(kMaxPolygonPoints))) {
      return false;
    }
    if (r.Finish()) p.Polygon(points, paint, rounding);
  } else if (shape == "capsule") {
    const vec2 from = r.Point<vec2>("from");
    const vec2 to = r.Point<vec2>("to");
    const float radius = r.Length<float>("radius");
    if (r.Finish()) p.Capsule(from, to, radius, paint);
  } else if (shape == "teardrop") {
    const vec2 base = r.Point<vec2>("base");
    const float radius = r.Length<float>("radius");
    const float height = r.Length<float>("height");
    if (r.Finish()) p.Teardrop(base, radius, height, paint);
  } else if (shape == "star") {
    const vec2 center = r.Point<vec2>("center");
    // A missing count reads as 0 and fails the rule below without a second error.
    const int32_t points = r.Need<int32_t>("points");
    const float outer = r.Length<float>("outer");
    const float inner = r.Length<float>("inner");
    if (!r.Rule("points", points >= 2 && points <= kMaxStarPoints,
                "a star needs at least 2 points and at most " + std::to_string(kMaxStarPoints))) {
      return false;
    }
    if (r.Finish()) p.Star(center, points, outer, inner, paint);
  } else {
    c.Error("unknown shape '" + shape + "' (circle, ellipse, ring, box, polygon, capsule, teardrop, star)");
    return false;
  }
  return true;
}

}  // namespace

// Lists names by file alone, without parsing: a broken icon is still included, and two files of
// the same name in different folders give it twice. Without an icons folder the list is empty.
std::vector<std::string> IconLibrary::Names() const {
  std::vector<std::string> out;
  const fs::path dir = fs::path(assetsDir_) / "icons";
  if (!fs::is_directory(dir)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

void IconLibrary::AddTo(const std::shared_ptr<ui::SpriteSheet>& sheet, std::vector<std::string>& errors) {
  if (!sheet) return;
  // The sheets are held weakly, so this list keeps none alive; entries of destroyed sheets are
  // dropped here.
  std::erase_if(filled_, [](const std::weak_ptr<ui::SpriteSheet>& w) { return w.expired(); });
  for (const auto& w : filled_) {
    if (w.lock() == sheet) return;
  }
  // Entered before painting, so a sheet whose icons had errors is not painted again and the errors
  // are reported once.
  filled_.push_back(sheet);

  const fs::path dir = fs::path(assetsDir_) / "icons";
  std::vector<fs::path> files;
  if (fs::is_directory(dir)) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
  }
  // Directory iteration has no specified order; sorting by path makes the icon numbers repeatable.
  std::sort(files.begin(), files.end());
  const auto rank = [this](const fs::path& file) {
    // A name that is not leading gets leading_.size(), which puts it after all the leading ones.
    return std::find(leading_.begin(), leading_.end(), file.stem().string()) - leading_.begin();
  };
  // Must be stable to keep the path order among equal ranks. With leading wood, gold, the files
  // a/gold, b/iron, c/wood have ranks 1, 2, 0 and end up as wood, gold, iron.
  std::stable_sort(files.begin(), files.end(), [&](const fs::path& a, const fs::path& b) { return rank(a) < rank(b); });
  std::set<std::string> names;
  for (const fs::path& file : files) {
    const std::string path = file.string();
    const std::string name = file.stem().string();
    // The first file in this order takes the name, even if it then turns out to be broken.
    if (!names.insert(name).second) {
      errors.push_back(path + ": another icon file is also named '" + name + "'");
      continue;
    }
    Json j;
    std::string error;
    if (!TemplateLibrary::ReadJsonFile(path, j, error)) {
      errors.push_back(error);
      continue;
    }
    ReadContext c(path, errors);
    // The list may already hold errors of other files, so this icon is judged by whether the count
    // grows.
    const size_t before = errors.size();
    if (!j.is_object() || !j.contains("shapes") || !j["shapes"].is_array()) {
      c.Error("an icon is an object with a list of \"shapes\"");
      continue;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() != "size" && it.key() != "shapes") {
        ReadContext::Scope s(c, it.key());
        c.Error("unknown icon key '" + it.key() + "' (size, shapes)");
      }
    }
    int32_t size = 64;
    if (j.contains("size")) {
      ReadContext::Scope s(c, "size");
      // The range is tested only when the value could be read, so a bad "size" is reported once.
      if (ReadValue(j["size"], size, c) && (size < kMinIconSize || size > kMaxIconSize)) {
        c.Error("an icon's size is " + std::to_string(kMinIconSize) + " to " + std::to_string(kMaxIconSize) + " px");
      }
    }
    // A size of 1000 is reported and clamped to 512: the shapes are still checked, though the icon
    // will not be added.
    ui::IconPainter painter(std::clamp(size, kMinIconSize, kMaxIconSize));
    ReadContext::Scope s(c, "shapes");
    const Json& shapes = j["shapes"];
    for (size_t i = 0; i < shapes.size(); ++i) {
      ReadContext::Scope si(c, i);
      PaintShape(shapes[i], painter, c);
    }
    // The error count is tested first, so a broken icon is neither finished nor added and takes no
    // number in the sheet.
    if (errors.size() == before && sheet->AddIcon(name, painter.Finish()) < 0) {
      errors.push_back(path + ": '" + name + "' cannot be an icon name (no blanks, quotes, '<' or '>')");
    }
  }
  CheckLeading(*sheet, dir.string(), errors);
}

void IconLibrary::CheckLeading(const ui::SpriteSheet& sheet, const std::string& dir,
                               std::vector<std::string>& errors) const {
  // One icon out of place shifts those behind it, so only the first shift is told. If leading icon
  // 0 is missing, icon 1 sits at number 0: the missing icon and that one shift are reported, and
  // later shifts are not.
  bool shiftReported = false;
  for (size_t i = 0; i < leading_.size(); ++i) {
    const std::string number = std::to_string(i);
    const int at = sheet.IndexOf(leading_[i]);
    if (at < 0) {
      errors.push_back(dir + ": no icon '" + leading_[i] + "' (" + leading_[i] +
                       ".json is missing or broken); labels draw it as <sprite index=" + number + ">");
    } else if (at != static_cast<int>(i) && !shiftReported) {
      errors.push_back(dir + ": icon '" + leading_[i] + "' is number " + std::to_string(at) +
                       " of the sheet; labels draw it as <sprite index=" + number + ">");
      shiftReported = true;
    }
  }
}

}  // namespace eh::content
