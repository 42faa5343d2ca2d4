#pragma once
// Icons drawn inline in rich text (`<sprite index=N>`, `<sprite name=KEY>`) and on images, by
// index in the order they were added and by name. The pictures live in a UiAtlas.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_atlas.h"

namespace eh::ui {

class SpriteSheet {
 public:
  explicit SpriteSheet(std::shared_ptr<UiAtlas> atlas);

  // Adds a picture under `name` and returns its index; a name already present keeps its index
  // and gets the new picture. -1, with an error line, for an empty name, a name a tag cannot
  // spell (blanks, '<', '>', quotes) or an image whose pixels do not match its size.
  int AddIcon(std::string name, const render::Image& image);

  // nullptr when there is no such icon.
  const Sprite* Find(int index) const;
  const Sprite* Find(std::string_view name) const;
  // -1 when absent.
  int IndexOf(std::string_view name) const;
  const std::string& NameOf(int index) const { return entries_.at(static_cast<size_t>(index)).name; }
  int size() const { return static_cast<int>(entries_.size()); }

  // Grows with every change, so labels lay out again when an icon they show is replaced.
  uint64_t version() const { return version_; }
  const std::shared_ptr<UiAtlas>& atlas() const { return atlas_; }

 private:
  struct Entry {
    std::string name;
    Sprite sprite;
  };
  std::shared_ptr<UiAtlas> atlas_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, int> byName_;
  uint64_t version_ = 1;
};

}  // namespace eh::ui
