/*
 * Sorts short lists by comparison and longer ones by counting passes from the lowest byte up, with
 * the two buffers trading places after each pass.
 */
#include "engine/physics/key_sort.h"

#include <algorithm>

namespace eh::physics {

void SortKeys(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
  const size_t n = keys.size();
  if (n < 64) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  uint64_t all = 0, any = 0;
  for (uint64_t k : keys) all |= k, any |= ~k;
  const uint64_t varying = all & any;  // bits that are 1 in some key and 0 in another
  scratch.resize(n);
  uint64_t* from = keys.data();
  uint64_t* to = scratch.data();
  for (int shift = 0; shift < 64; shift += 8) {
    if (((varying >> shift) & 0xFF) == 0) continue;
    // Counts sit one slot up, so the running sums turn count[b] into the first place for byte b.
    size_t count[257] = {};
    for (size_t i = 0; i < n; ++i) ++count[((from[i] >> shift) & 0xFF) + 1];
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (size_t i = 0; i < n; ++i) to[count[(from[i] >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  // After an odd number of passes the result lies in scratch.
  if (from != keys.data()) std::copy(from, from + n, keys.data());
}

}  // namespace eh::physics
