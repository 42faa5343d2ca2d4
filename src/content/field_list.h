#pragma once
// Binds JSON keys to the members of a component or a record, so a type's content format reads
// as one list:
//   FieldList<Tree> f;
//   f.Add("maxHealth", &Tree::maxHealth).AtLeast(1);
// Unknown keys are errors that list the known ones, so a misspelt field is never silently lost.
#include <functional>
#include <map>
#include <string>

#include "content/read_value.h"

namespace eh::content {

template <class T>
class FieldList {
 public:
  using Reader = std::function<bool(const Json&, T&, ReadContext&)>;
  using Rule = std::function<void(const T&, ReadContext&)>;

  class FieldRef {
   public:
    FieldRef(FieldList& list, std::string key) : list_(list), key_(std::move(key)) {}
    // For numeric fields: a value below `min` is an error naming the field.
    template <class V>
    FieldRef& AtLeast(V min);
    FieldList& list() { return list_; }

   private:
    FieldList& list_;
    std::string key_;
  };

  template <class F>
  FieldRef Add(std::string key, F T::*member) {
    readers_[key] = [member](const Json& j, T& out, ReadContext& c) { return ReadValue(j, out.*member, c); };
    order_.push_back(key);
    return FieldRef(*this, std::move(key));
  }
  // A key whose value goes through a setter, e.g. AddSetter("color", &Graphic::SetColor).
  template <class V, class Owner>
  void AddSetter(std::string key, void (Owner::*setter)(V)) {
    using Value = std::decay_t<V>;
    AddCustom(std::move(key), [setter](const Json& j, T& out, ReadContext& c) {
      Value v{};
      if (!ReadValue(j, v, c)) return false;
      (out.*setter)(std::move(v));
      return true;
    });
  }
  // A key read by hand (several members, a conversion).
  void AddCustom(std::string key, Reader reader) {
    readers_[key] = std::move(reader);
    order_.push_back(std::move(key));
  }
  // Checked after every field of one object has been read (references are not resolved yet).
  void AddRule(Rule rule) { rules_.push_back(std::move(rule)); }
  // Completes a value after its fields are read and before the rules (sorting, derived fields).
  void AddFixup(std::function<void(T&)> fixup) { fixups_.push_back(std::move(fixup)); }
  // Keys handled by the caller (such as "type"), skipped here.
  void Ignore(std::string key) { ignored_.push_back(std::move(key)); }

  bool Has(const std::string& key) const { return readers_.count(key) > 0; }

  bool Read(const Json& j, T& out, ReadContext& c, const std::string& typeName) const {
    if (!j.is_object()) {
      c.Error("expected an object of " + typeName + " fields");
      return false;
    }
    const size_t before = c.errorCount();
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (std::find(ignored_.begin(), ignored_.end(), it.key()) != ignored_.end()) continue;
      auto r = readers_.find(it.key());
      ReadContext::Scope s(c, it.key());
      if (r == readers_.end()) {
        std::string known;
        for (const auto& k : order_) known += (known.empty() ? "" : ", ") + k;
        c.Error("unknown field '" + it.key() + "' of " + typeName + (known.empty() ? "" : " (fields: " + known + ")"));
        continue;
      }
      r->second(it.value(), out, c);
    }
    for (const auto& fixup : fixups_) fixup(out);
    for (const Rule& rule : rules_) rule(out, c);
    return c.errorCount() == before;
  }

 private:
  std::map<std::string, Reader> readers_;
  std::vector<std::string> order_;
  std::vector<std::string> ignored_;
  std::vector<Rule> rules_;
  std::vector<std::function<void(T&)>> fixups_;
};

template <class T>
template <class V>
typename FieldList<T>::FieldRef& FieldList<T>::FieldRef::AtLeast(V min) {
  auto reader = std::move(list_.readers_[key_]);
  const std::string key = key_;
  list_.readers_[key_] = [reader = std::move(reader), min, key](const Json& j, T& out, ReadContext& c) {
    if (!reader(j, out, c)) return false;
    if (j.is_number() && j.get<double>() < static_cast<double>(min)) {
      c.Error(key + " must be at least " + std::to_string(min));
      return false;
    }
    return true;
  };
  return *this;
}

template <class T>
  requires RecordFields<T>::defined
bool ReadValue(const Json& j, T& out, ReadContext& c) {
  static const FieldList<T> fields = [] {
    FieldList<T> f;
    RecordFields<T>::Describe(f);
    return f;
  }();
  return fields.Read(j, out, c, RecordFields<T>::kTypeName);
}

}  // namespace eh::content
