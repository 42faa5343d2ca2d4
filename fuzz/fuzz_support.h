#pragma once
// What the fuzz targets share: a scratch folder for the files they hand to the game, and a check
// that stops the run when a property of the code does not hold.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace eh::fuzz {

// A folder under the system's temp folder, made once per process and named after `target`.
const std::string& ScratchDir(std::string_view target);
// Writes `size` bytes to `path`, replacing it.
void WriteFile(const std::string& path, const unsigned char* data, size_t size);
std::string ReadFile(const std::string& path);
// Removes everything inside `dir`.
void EmptyDir(const std::string& dir);

// A broken property is a finding like a crash: libFuzzer keeps the input that led to it.
#define EH_FUZZ_CHECK(condition, ...)                                                           \
  do {                                                                                          \
    if (!(condition)) {                                                                         \
      std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                        \
      std::fprintf(stderr, "\n");                                                               \
      std::abort();                                                                             \
    }                                                                                           \
  } while (false)

}  // namespace eh::fuzz
