// One settable key as the settingsKeys verb lists it, the list itself, and
// the keys that a settings file may give more than once.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct SettingsKey {
  // The length is spelled out, so a key added here needs the count raised too. A count above the
  // number of entries would leave empty ones at the end, and an empty key would then match.
  static constexpr std::array<std::string_view, 8> repeating = {
      "font-family",           "font-feature",       "font-variation", "font-variation-bold",
      "font-variation-italic", "font-variation-bold-italic", "palette", "automatic",
  };
  static bool repeats(std::string_view key);

  std::string key;
  std::string title;
  std::string description;
  std::string type;
  // Unset is not the same as empty: an unset optional leaves its member out of the JSON, while
  // plain members such as repeats are written even when false.
  std::optional<std::vector<std::string>> choices;
  std::optional<double> minimum;
  std::optional<double> maximum;
  std::optional<std::string> defaultValue;  // written as "default"
  bool repeatable = false;                  // written as "repeats"
  bool writable = false;

  bool operator==(const SettingsKey&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<SettingsKey> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<SettingsKey>(value); }
  // Self is deduced, so one list serves const and mutable records alike. The calls also fix the
  // member order of the JSON, which the test compares as text.
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("key", self.key);
    v("title", self.title);
    v("description", self.description);
    v("type", self.type);
    v("choices", self.choices);
    v("minimum", self.minimum);
    v("maximum", self.maximum);
    v("default", self.defaultValue);
    // The field can't share its JSON name, because the static function repeats already has it.
    v("repeats", self.repeatable);
    v("writable", self.writable);
  }
};

struct SettingsKeyList {
  int64_t version = 1;
  bool changeAllowed = false;
  std::vector<SettingsKey> keys;  // in the catalogue's order

  bool operator==(const SettingsKeyList&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<SettingsKeyList> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<SettingsKeyList>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("changeAllowed", self.changeAllowed);
    v("keys", self.keys);
  }
};

}  // namespace orvane
