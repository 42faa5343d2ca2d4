#pragma once
// One GPU copy per CPU resource (a mesh, an image) for as long as the resource lives. Keyed by
// the resource's address and checked through a weak pointer, so a new resource that happens to
// reuse a dead one's address is uploaded afresh instead of drawing the old pixels. GPU-agnostic:
// the backend supplies the handle type and does the uploads.
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace eh::render {

template <class Resource, class Handle>
class GpuCache {
 public:
  struct Entry {
    std::weak_ptr<const Resource> source;
    uint64_t version = 0;
    Handle handle{};
  };

  // The entry of `resource` at `version`; `stale` is set when its GPU copy must be made or
  // remade (first use, a changed version, or a dead resource's address reused).
  Entry& Find(const std::shared_ptr<const Resource>& resource, uint64_t version, bool& stale) {
    auto [it, added] = entries_.try_emplace(resource.get());
    Entry& e = it->second;
    stale = added || e.version != version || e.source.expired();
    if (stale) {
      e.source = resource;
      e.version = version;
    }
    return e;
  }

  // Drops the entries whose resource is gone, handing each handle to `release`.
  template <class F>
  void Sweep(F&& release) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.source.expired()) {
        release(it->second.handle);
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
  }

  template <class F>
  void ForEach(F&& visit) {
    for (auto& [key, e] : entries_) visit(e.handle);
  }

  size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<const Resource*, Entry> entries_;
};

}  // namespace eh::render
