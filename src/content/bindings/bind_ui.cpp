// UI elements in content:
//   {"name": "Wood", "components": [
//     {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
//      "anchoredPosition": [40, -40], "sizeDelta": [220, 90]},
//     {"type": "Image", "sprite": "panel", "imageType": "Sliced", "color": "#00000060"}]}
// A sprite is an icon of the sheet by name ("Wood", "Campfire"), "panel" (a rounded
// rectangle for sliced panels and buttons) or "disc".
#include "content/bindings/bindings.h"
#include "content/field_list.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"

namespace eh::content {

// Connects UI components to their JSON keys. The macro generates the name parsers that let enum
// keys such as "imageType" or "direction" be read like any other value. BindUi then declares the
// keys, going through setters for most components and writing members directly for canvases and
// layout groups. Sprites, bold, alignment and button clicks need more than one plain value or a
// lookup, so they have custom readers that change the component only once their input has been
// read.
#define EH_ENUM(E, NAME, ...)                                                  \
  template <>                                                                  \
  struct EnumNames<E> {                                                        \
    static constexpr bool defined = true;                                      \
    static constexpr const char* kTypeName = NAME;                             \
    static std::optional<E> Parse(std::string_view n) {                        \
      const std::pair<const char*, E> names[] = {__VA_ARGS__};                 \
      for (const auto& [text, value] : names) {                                \
        if (n == text) return value;                                           \
      }                                                                        \
      return std::nullopt;                                                     \
    }                                                                          \
  }
// The commas inside the braces split each pair into separate macro arguments, and __VA_ARGS__
// joins them again into the initialiser of the names array. Matching is exact, including case, and
// an unknown name gives nullopt.
EH_ENUM(ui::Image::Type, "image type (Simple, Sliced, Filled)", {"Simple", ui::Image::Type::Simple},
        {"Sliced", ui::Image::Type::Sliced}, {"Filled", ui::Image::Type::Filled});
EH_ENUM(ui::Image::FillMethod, "fill method (Horizontal, Vertical, Radial360)",
        {"Horizontal", ui::Image::FillMethod::Horizontal}, {"Vertical", ui::Image::FillMethod::Vertical},
        {"Radial360", ui::Image::FillMethod::Radial360});
EH_ENUM(ui::Image::FillOrigin, "fill origin (Left, Right, Bottom, Top)", {"Left", ui::Image::FillOrigin::Left},
        {"Right", ui::Image::FillOrigin::Right}, {"Bottom", ui::Image::FillOrigin::Bottom},
        {"Top", ui::Image::FillOrigin::Top});
EH_ENUM(ui::Canvas::RenderMode, "canvas mode (Screen, World)", {"Screen", ui::Canvas::RenderMode::Screen},
        {"World", ui::Canvas::RenderMode::World});
EH_ENUM(ui::LayoutGroup::Direction, "direction (Horizontal, Vertical)",
        {"Horizontal", ui::LayoutGroup::Direction::Horizontal}, {"Vertical", ui::LayoutGroup::Direction::Vertical});
// HAlign and VAlign are separate types, so the order within "align" matters: ["Middle", "Center"]
// fails at once because "Middle" is no HAlign.
EH_ENUM(ui::HAlign, "alignment (Left, Center, Right)", {"Left", ui::HAlign::Left}, {"Center", ui::HAlign::Center},
        {"Right", ui::HAlign::Right});
EH_ENUM(ui::VAlign, "alignment (Top, Middle, Bottom)", {"Top", ui::VAlign::Top}, {"Middle", ui::VAlign::Middle},
        {"Bottom", ui::VAlign::Bottom});
#undef EH_ENUM

namespace {

// Sets an image's sprite from a name. The two built-in names are tried before the sheet, so an
// icon called "panel" or "disc" could not be reached. An unknown name is an error and leaves the
// current sprite in place.
bool ReadSprite(const Json& j, ui::Image& image, ReadContext& c) {
  if (j.is_null()) {
    // An explicit null clears the sprite and counts as success, unlike an empty or unknown name,
    // which goes through the lookup.
    image.SetSprite({});
    return true;
  }
  std::string name;
  if (!ReadValue(j, name, c)) return false;
  // The resources are reached through the image's scene and engine, so the image must already
  // belong to a scene when its content is read.
  ui::UiResources& resources = ui::UiResources::Of(image.scene().engine());
  if (name == "panel") {
    image.SetSprite(resources.roundedPanel());
  } else if (name == "disc") {
    image.SetSprite(resources.disc());
  } else if (const ui::Sprite* icon = resources.sprites().Find(name)) {
    image.SetSprite(*icon);
  } else {
    c.Error("no sprite named '" + name + "' (an icon of the sheet, \"panel\" or \"disc\")");
    return false;
  }
  return true;
}

}  // namespace

void BindUi(ComponentRegistry& r) {
  auto& rt = r.Register<ui::RectTransform>("RectTransform");
  rt.AddSetter("anchorMin", &ui::RectTransform::SetAnchorMin);
  rt.AddSetter("anchorMax", &ui::RectTransform::SetAnchorMax);
  rt.AddSetter("pivot", &ui::RectTransform::SetPivot);
  rt.AddSetter("anchoredPosition", &ui::RectTransform::SetAnchoredPosition);
  rt.AddSetter("sizeDelta", &ui::RectTransform::SetSizeDelta);
  rt.AddSetter("offsetMin", &ui::RectTransform::SetOffsetMin);
  rt.AddSetter("offsetMax", &ui::RectTransform::SetOffsetMax);

  auto& img = r.Register<ui::Image>("Image");
  img.AddSetter("color", &ui::Image::SetColor);
  // ReadSprite has the same signature as the lambdas used for other custom keys, so it can be
  // passed as it is.
  img.AddCustom("sprite", ReadSprite);
  // The key is "imageType" because "type" already names the component in the same JSON object.
  img.AddSetter("imageType", &ui::Image::SetType);
  img.AddSetter("fillMethod", &ui::Image::SetFillMethod);
  img.AddSetter("fillOrigin", &ui::Image::SetFillOrigin);
  img.AddSetter("fillClockwise", &ui::Image::SetFillClockwise);
  img.AddSetter("fillAmount", &ui::Image::SetFillAmount);
  img.AddSetter("preserveAspect", &ui::Image::SetPreserveAspect);
  img.AddSetter("raycastTarget", &ui::Image::SetRaycastTarget);

  auto& txt = r.Register<ui::Text>("Text");
  txt.AddSetter("text", &ui::Text::SetText);
  txt.AddSetter("color", &ui::Text::SetColor);
  txt.AddSetter("fontSize", &ui::Text::SetFontSize);
  // Content has a plain flag where the component has a font style. An explicit false sets Regular,
  // so it can undo a bold set earlier.
  txt.AddCustom("bold", [](const Json& j, ui::Text& t, ReadContext& c) {
    bool bold = false;
    if (!ReadValue(j, bold, c)) return false;
    t.SetFontStyle(bold ? ui::FontStyle::Bold : ui::FontStyle::Regular);
    return true;
  });
  txt.AddCustom("align", [](const Json& j, ui::Text& t, ReadContext& c) {
    if (!j.is_array() || j.size() != 2) {
      c.Error("align is [horizontal, vertical], e.g. [\"Center\", \"Middle\"]");
      return false;
    }
    ui::HAlign h;
    ui::VAlign v;
    // Both halves are read before the alignment is set, so a pair with one bad name changes
    // nothing.
    if (!ReadValue(j[0], h, c) || !ReadValue(j[1], v, c)) return false;
    t.SetAlignment(h, v);
    return true;
  });
  txt.AddSetter("wrap", &ui::Text::SetWrap);
  txt.AddSetter("lineSpacing", &ui::Text::SetLineSpacing);
  txt.AddSetter("raycastTarget", &ui::Text::SetRaycastTarget);

  auto& canvas = r.Register<ui::Canvas>("Canvas");
  canvas.Add("renderMode", &ui::Canvas::renderMode);
  canvas.Add("referenceResolution", &ui::Canvas::referenceResolution);
  canvas.Add("matchWidthOrHeight", &ui::Canvas::matchWidthOrHeight);
  canvas.Add("sortOrder", &ui::Canvas::sortOrder);
  canvas.Add("worldUnitsPerUnit", &ui::Canvas::worldUnitsPerUnit);

  r.Register<ui::Mask>("Mask");

  // {"type": "LayoutGroup", "direction": "Horizontal", "spacing": 12}
  auto& layout = r.Register<ui::LayoutGroup>("LayoutGroup");
  layout.Add("direction", &ui::LayoutGroup::direction);
  // A spacing of 0 is allowed, a negative one is refused.
  layout.Add("spacing", &ui::LayoutGroup::spacing).AtLeast(0);

  auto& button = r.Register<ui::Button>("Button");
  button.AddSetter("interactable", &ui::Button::SetInteractable);
  // "onClick": {"target": "/HUD", "call": "GUIController.CloseTurretPanel"}
  button.AddCustom("onClick", [](const Json& j, ui::Button& b, ReadContext& c) {
    // The order of the tests matters: "call" is looked up only once it is known to exist, and its
    // type is checked so that the get below cannot throw. The type of "target" is left to
    // ReadValue.
    if (!j.is_object() || !j.contains("target") || !j.contains("call") || !j["call"].is_string()) {
      c.Error("onClick is {\"target\": path, \"call\": \"Component.Operation\"}");
      return false;
    }
    const std::string call = j["call"].get<std::string>();
    // The whole text, such as "GUIController.CloseTurretPanel", is the lookup key. The lookup
    // happens while content is read, so the operation must be registered by then, and a misspelt
    // one is reported at loading and not at the first click.
    const ComponentRegistry::Action* action = c.components->FindAction(call);
    if (!action) {
      c.Error("no operation '" + call + "' that a button can call");
      return false;
    }
    // The reference lives on the heap and is shared with the handler, so both use the same object
    // and copies of the handler do not duplicate it.
    auto target = std::make_shared<Ref<GameObject>>();
    // Opened only here, so that the errors above are reported for "onClick" and the one below for
    // its "target".
    ReadContext::Scope s(c, "target");
    if (!ReadValue(j["target"], *target, c)) return false;
    // The operation is copied into the handler, which then does not depend on the registry's
    // pointer. The target is looked up at each click, and if it yields no object the click does
    // nothing.
    b.onClick = [target, op = *action] {
      if (GameObject* o = target->get()) op(*o);
    };
    return true;
  });
}

}  // namespace eh::content
