// Decodes a stored value as each of the seven types: the first byte picks the type, the rest is
// the JSON text as it would sit in the file. A value that decodes must encode again and decode
// to the same value, so what the game reads it can save back unchanged.
#include <bit>
#include <string_view>

#include "engine/save/value_codec.h"
#include "fuzz_support.h"

namespace {

template <class T>
bool Same(const T& a, const T& b) {
  if constexpr (std::same_as<T, float>)
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
  else
    return a == b;
}

template <eh::save::Value T>
void RoundTrip(std::string_view json) {
  T value{};
  std::string why;
  if (!eh::save::DecodeValue(json, value, why)) {
    EH_FUZZ_CHECK(!why.empty(), "a value refused without a reason");
    return;
  }
  std::string again;
  EH_FUZZ_CHECK(eh::save::EncodeValue(value, again, why), "a decoded %s value cannot be stored: %s",
                eh::save::TypeName<T>().data(), why.c_str());
  T back{};
  EH_FUZZ_CHECK(eh::save::DecodeValue(std::string_view(again), back, why), "%s written as %s does not read back: %s",
                eh::save::TypeName<T>().data(), again.c_str(), why.c_str());
  EH_FUZZ_CHECK(Same(value, back), "%s written as %s reads back as another value", eh::save::TypeName<T>().data(),
                again.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view json(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 7) {
    case 0:
      RoundTrip<bool>(json);
      break;
    case 1:
      RoundTrip<int32_t>(json);
      break;
    case 2:
      RoundTrip<float>(json);
      break;
    case 3:
      RoundTrip<eh::save::IntList>(json);
      break;
    case 4:
      RoundTrip<eh::save::StringList>(json);
      break;
    case 5:
      RoundTrip<eh::save::IntMap>(json);
      break;
    default:
      RoundTrip<eh::save::IntListMap>(json);
      break;
  }
  return 0;
}
