/*
 * File helpers shared by the fuzz targets: a scratch folder made on the first call and removed at
 * normal exit, and binary reads and writes of whole files.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace eh::fuzz {

namespace fs = std::filesystem;

const std::string& ScratchDir(std::string_view target) {
  static const std::string dir = [&] {
    // Memory-backed where there is one: the targets write a file per input.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / ("eh-fuzz-" + std::string(target) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  // Registered after dir is built, so at exit the handler runs before dir is destroyed and can
  // still use the path. An abort skips it and leaves the folder behind.
  static const bool removedAtExit = [] {
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(dir, ec);
    });
    return true;
  }();
  (void)removedAtExit;
  return dir;
}

void WriteFile(const std::string& path, const unsigned char* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void EmptyDir(const std::string& dir) {
  std::error_code ec;
  // A missing folder sets ec and yields an empty range, so nothing happens.
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace eh::fuzz
