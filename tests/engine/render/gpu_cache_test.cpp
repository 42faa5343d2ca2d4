/*
 * Checks when a cached GPU copy counts as out of date and when it is released, using plain ints as
 * handles so that no GL is needed. Find reports through its last argument whether the caller must
 * upload, and Sweep hands over the handles whose resource has died.
 */
#include <gtest/gtest.h>

#include "engine/render/gpu_cache.h"
#include "engine/render/image.h"

namespace eh::render {
namespace {

TEST(GpuCache, UploadsOnFirstUseAndWhenTheVersionChanges) {
  GpuCache<Image, int> cache;
  auto image = std::make_shared<Image>();
  struct Step {
    const char* what;
    uint64_t version;
    bool stale;
  };
  // The rows share one cache and build on each other: each is judged against the version the row
  // before it left.
  const Step steps[] = {
      {"first use", 1, true}, {"drawn again", 1, false}, {"pixels changed", 2, true}, {"unchanged since", 2, false}};
  for (const Step& s : steps) {
    image->version = s.version;
    bool stale = false;
    cache.Find(image, image->version, stale);
    EXPECT_EQ(stale, s.stale) << s.what;
  }
  EXPECT_EQ(cache.size(), 1u);
}

TEST(GpuCache, FreesCopiesOfResourcesThatAreGone) {
  GpuCache<Image, int> cache;
  auto kept = std::make_shared<Image>();
  auto dropped = std::make_shared<Image>();
  bool stale = false;
  cache.Find(kept, 1, stale).handle = 10;
  cache.Find(dropped, 1, stale).handle = 20;
  // Works only because the cache does not keep its resources alive.
  dropped.reset();
  std::vector<int> released;
  cache.Sweep([&](int& h) { released.push_back(h); });
  EXPECT_EQ(released, std::vector<int>{20});
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_FALSE(cache.Find(kept, 1, stale).handle == 0);
  EXPECT_FALSE(stale);
}

TEST(GpuCache, NewResourceAtADeadOnesAddressIsUploadedAfresh) {
  GpuCache<Image, int> cache;
  bool stale = false;
  auto first = std::make_shared<Image>();
  const Image* address = first.get();
  cache.Find(first, 1, stale).handle = 1;
  first.reset();
  // A new image the allocator placed where the old one was: same key, but a new owner. (The
  // cache never reads through the key, so a stand-in pointer is enough.)
  auto revived = std::make_shared<Image>();
  // Shares ownership with revived but returns the old address from get().
  std::shared_ptr<const Image> sameAddress(revived, address);
  cache.Find(sameAddress, 1, stale);
  EXPECT_TRUE(stale) << "same address and version, but the image it was made from is gone";
}

}  // namespace
}  // namespace eh::render
