#include "engine/physics/key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/random.h"

namespace eh::physics {
namespace {

// Keys as the reports make them (pair serials and a place, sharing their high bytes) and
// fully random ones, short and long lists, against the standard sort.
TEST(KeySort, SortsLikeTheStandardSort) {
  Random random(8);
  for (int n : {0, 1, 63, 64, 65, 500, 5000}) {
    for (int kind = 0; kind < 3; ++kind) {
      std::vector<uint64_t> keys;
      for (int i = 0; i < n; ++i) {
        const uint64_t lo = random.NextU32() % 3000, hi = lo + 1 + random.NextU32() % 3000;
        switch (kind) {
          case 0:
            keys.push_back(lo << 40 | hi << 16 | static_cast<uint64_t>(i));
            break;
          case 1:
            keys.push_back(uint64_t{random.NextU32()} << 32 | random.NextU32());
            break;
          default:
            keys.push_back(static_cast<uint64_t>(random.NextU32() % 4));
            break;  // many equal
        }
      }
      std::vector<uint64_t> expected = keys, scratch;
      std::sort(expected.begin(), expected.end());
      SortKeys(keys, scratch);
      EXPECT_EQ(keys, expected) << n << " keys of kind " << kind;
    }
  }
}

}  // namespace
}  // namespace eh::physics
