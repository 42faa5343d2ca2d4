#pragma once
// Random UUIDs (version 4) for event, session and install ids.
#include <cstdint>
#include <random>
#include <string>

namespace eh::analytics {

class UuidSource {
 public:
  // Seeded from the system's random source, so two installs never draw the same ids.
  UuidSource();
  // A fixed sequence (tests).
  explicit UuidSource(uint64_t seed);

  // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lowercase hexadecimal, y one of 8, 9, a, b.
  std::string Next();

 private:
  std::mt19937_64 bits_;
};

}  // namespace eh::analytics
