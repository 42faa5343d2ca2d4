/*
 * Turns a clip into the bytes of a WAV file and can write them to disk. EncodeWav builds a 44-byte
 * header field by field with the Put helpers and appends the samples; WriteWav encodes the whole
 * clip in memory first, then writes it with one call.
 */
#include "engine/audio/wav.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

namespace eh::audio {
namespace {

// Shifting sends the lowest byte first whatever the machine's own byte order: 0x01020304 becomes
// 04 03 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// The array of 5 is four letters and the terminator, so a string literal of another length does
// not compile; the terminator is not written.
void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
  const uint32_t dataBytes = static_cast<uint32_t>(clip.pcm().size() * 2);
  const uint32_t rate = static_cast<uint32_t>(clip.sampleRate());
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // This size counts what follows the field itself: 36 more header bytes and the samples.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 2);  // channels
  Put32(out, rate);
  Put32(out, rate * 4);  // bytes per second
  Put16(out, 4);         // bytes per frame
  Put16(out, 16);        // bits per sample
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (int16_t s : clip.pcm()) Put16(out, static_cast<uint16_t>(s));  // little-endian on every target
  return out;
}

bool WriteWav(const AudioClip& clip, const std::string& path) {
  const std::vector<uint8_t> bytes = EncodeWav(clip);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    LogError("audio: cannot write '{}': {}", path, std::strerror(errno));
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write. The result of fclose counts as well, since
  // buffered bytes may fail to reach the disk only at this point.
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) {
    LogError("audio: writing '{}' failed: {}", path, std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace eh::audio
