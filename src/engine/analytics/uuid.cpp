/*
 * Builds version 4 UUIDs from two 64-bit draws of a Mersenne Twister, seeded by the system or by a
 * given number.
 */
#include "engine/analytics/uuid.h"

#include <array>

namespace eh::analytics {
namespace {

std::mt19937_64 FromSystem() {
  std::random_device device;
  std::array<uint32_t, 8> words{};
  // Eight words feed the seed; a single one would allow only 2^32 different sequences.
  for (uint32_t& w : words) w = device();
  std::seed_seq seed(words.begin(), words.end());
  return std::mt19937_64(seed);
}

}  // namespace

UuidSource::UuidSource() : bits_(FromSystem()) {}
UuidSource::UuidSource(uint64_t seed) : bits_(seed) {}

std::string UuidSource::Next() {
  uint64_t high = bits_();
  uint64_t low = bits_();
  high = (high & ~0xf000ull) | 0x4000ull;            // version 4
  low = (low & ~(0xc0ull << 56)) | (0x80ull << 56);  // the RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
    const uint64_t word = i < 16 ? high : low;
    // Highest digit first: i = 0 shifts by 60, i = 15 by 0, and i = 16 starts again at 60 on
    // `low`.
    out += kHex[(word >> (60 - 4 * (i % 16))) & 0xf];
  }
  return out;
}

}  // namespace eh::analytics
