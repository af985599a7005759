// A value kept in user defaults, with its type kept apart: data, string,
// integer, real, Boolean, date, and arrays and dictionaries of those. On
// disk each value is a one-key JSON object naming its type:
// {"string": "braille"}, {"integer": 3}, {"data": "<base64>"},
// {"date": <seconds since 1970>}, {"array": [...]}, {"dictionary": {...}}.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace orvane::platform {

struct DefaultsDate {
  double secondsSince1970 = 0;
  friend bool operator==(const DefaultsDate&, const DefaultsDate&) = default;
};

struct DefaultsValue;
using DefaultsData = std::vector<uint8_t>;
using DefaultsArray = std::vector<DefaultsValue>;
using DefaultsDictionary = std::map<std::string, DefaultsValue, std::less<>>;

struct DefaultsValue {
  std::variant<DefaultsData, std::string, int64_t, double, bool, DefaultsDate, DefaultsArray, DefaultsDictionary> value;

  DefaultsValue() : value(std::string()) {}
  template <typename T>
    requires(!std::is_same_v<std::decay_t<T>, DefaultsValue>)
  DefaultsValue(T v) : value(std::move(v)) {}
  DefaultsValue(const char* text) : value(std::string(text)) {}
  DefaultsValue(int v) : value(int64_t(v)) {}

  friend bool operator==(const DefaultsValue&, const DefaultsValue&) = default;
};

// Arrays and dictionaries nest at most this deep in a domain that is read.
inline constexpr int defaultsDepthLimit = 64;

// The JSON text of a domain (an object of typed values) and back. Decoding
// gives none for text that is not such an object, or that nests deeper
// than the limit; an entry of an unknown or malformed type is left out, so
// a newer writer's keys cost only those keys; `leftOut` gets their names.
std::string defaultsEncode(const DefaultsDictionary& domain);
std::optional<DefaultsDictionary> defaultsDecode(std::string_view text, std::vector<std::string>* leftOut = nullptr);
// The entries of a domain's text that stand whole before the point where
// it stops being readable, such as a file cut short; those it can decode.
DefaultsDictionary defaultsSalvage(std::string_view text);

}  // namespace orvane::platform
