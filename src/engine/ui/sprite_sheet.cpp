/*
 * Keeps icons in a list whose positions are the public indices, with a map from name to position
 * beside it. AddIcon checks the name and the pixels before it touches the atlas, then writes over
 * the icon's block or asks for a new one. Entries are appended or overwritten but not removed, so
 * an index keeps its meaning.
 */
#include "engine/ui/sprite_sheet.h"

#include "engine/core/log.h"

namespace eh::ui {

namespace {

bool SpellableInTag(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (c == '<' || c == '>' || c == '"' || c == '\'' || c == ' ' || c == '\t' || c == '\n' || c == '\r') return false;
  }
  return true;
}

}  // namespace

SpriteSheet::SpriteSheet(std::shared_ptr<UiAtlas> atlas) : atlas_(std::move(atlas)) {}

int SpriteSheet::AddIcon(std::string name, const render::Image& image) {
  if (!SpellableInTag(name)) {
    LogError("sprite sheet: icon name \"{}\" cannot be written in a <sprite name=...> tag", name);
    return -1;
  }
  // Signs are tested first because a negative size would wrap in the casts. A 64 by 64 icon needs
  // 16384 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    LogError("sprite sheet: icon \"{}\" is {}x{} px with {} bytes of pixels (needs width * height * 4)", name,
             image.width, image.height, image.rgba.size());
    return -1;
  }
  const auto found = byName_.find(name);
  Sprite* existing = found != byName_.end() ? &entries_[static_cast<size_t>(found->second)].sprite : nullptr;
  Sprite sprite;
  if (existing && existing->pixels.w == image.width && existing->pixels.h == image.height) {
    atlas_->Write(existing->pixels, image.rgba.data());
    sprite = *existing;
  } else {
    const std::optional<PixelRect> where = atlas_->Add(image.width, image.height, image.rgba.data());
    if (!where) {
      LogError("sprite sheet: no room in the atlas for icon \"{}\"", name);
      return -1;
    }
    sprite = {atlas_->image(), *where, glm::vec4(0)};
  }
  // Reached only once the pixels are stored, so a failed call leaves the version as it was.
  ++version_;
  if (existing) {
    *existing = sprite;
    return found->second;
  }
  const int index = size();
  entries_.push_back({name, sprite});
  // The entry above took a copy of name; moving it before that would leave the entry without its
  // name.
  byName_.emplace(std::move(name), index);
  return index;
}

// The pointer leads into entries_, so adding a new icon may invalidate it; hold the index for
// longer use.
const Sprite* SpriteSheet::Find(int index) const {
  if (index < 0 || index >= size()) return nullptr;
  return &entries_[static_cast<size_t>(index)].sprite;
}

const Sprite* SpriteSheet::Find(std::string_view name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].sprite;
}

int SpriteSheet::IndexOf(std::string_view name) const {
  // One string per lookup; lookups happen at layout time, not per frame.
  const auto it = byName_.find(std::string(name));
  return it == byName_.end() ? -1 : it->second;
}

}  // namespace eh::ui
