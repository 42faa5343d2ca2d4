#pragma once
// The typed key-value save store: one SQLite file, one committed write per save.
//
//   auto store = save::Store::Open(save::Store::DefaultPath());
//   store->Save("waveNumber", 3);
//   save::Loaded<int32_t> wave = store->Load<int32_t>("waveNumber");
//   if (!wave) LogError("{}", wave.error);   // missing, or stored as another type
//
// Values are one of the seven types below. A load that finds the key stored as another type,
// or a value that does not decode, is an error naming the key and both types; never a crash.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eh::save {

using IntList = std::vector<int32_t>;
using StringList = std::vector<std::string>;
using IntMap = std::map<std::string, int32_t>;  // keys compared as exact text
using IntListMap = std::map<std::string, IntList>;

// The stored `type` names: "bool", "int", "float", "int_list", "string_list", "int_map",
// "int_list_map".
template <class T>
constexpr std::string_view TypeName();

template <class T>
struct Loaded {
  std::optional<T> value;  // empty when missing or on error
  std::string error;       // "" when the key is missing or the load succeeded
  bool missing = false;
  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const { return *value; }
};

class Store {
 public:
  virtual ~Store() = default;

  // Opens (creating when absent) the store at `path`; ":memory:" keeps nothing. A file that is
  // not a readable database or fails its integrity check is moved aside as
  // "<path>.corrupt-<UTC timestamp>", one error line is logged, and a fresh store is opened.
  // nullptr only when not even a fresh file can be made (`error` says why).
  static std::unique_ptr<Store> Open(const std::string& path, std::string* error = nullptr);
  // "save.db" in the per-user data folder of the platform, made when missing.
  static std::string DefaultPath();

  virtual bool Exists(std::string_view key) const = 0;
  template <class T>
  Loaded<T> Load(std::string_view key) const;
  // The stored value, or `fallback` when missing or on error (errors are logged).
  template <class T>
  T LoadOr(std::string_view key, T fallback) const;
  // Replaces the key's value; committed before it returns. False (and one error line) on an
  // I/O failure.
  template <class T>
  bool Save(std::string_view key, const T& value);
  // Removes the key; true when it is absent afterwards (also when it never existed).
  virtual bool Delete(std::string_view key) = 0;
};

}  // namespace eh::save
