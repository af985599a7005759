#include "platform/foundation/DefaultsValue.h"

#include <glib.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace orvane::platform {

namespace {

using Json = nlohmann::json;

Json encode(const DefaultsValue& value);

Json encodeData(const DefaultsData& data) {
  gchar* text = g_base64_encode(data.data(), data.size());
  std::string copy(text);
  g_free(text);
  return copy;
}

Json encode(const DefaultsValue& value) {
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, DefaultsData>) return {{"data", encodeData(v)}};
        if constexpr (std::is_same_v<T, std::string>) return {{"string", v}};
        if constexpr (std::is_same_v<T, int64_t>) return {{"integer", v}};
        // JSON has no NaN or infinity; they are kept as null and read back as 0.
        if constexpr (std::is_same_v<T, double>) return {{"real", std::isfinite(v) ? Json(v) : Json()}};
        if constexpr (std::is_same_v<T, bool>) return {{"boolean", v}};
        if constexpr (std::is_same_v<T, DefaultsDate>) return {{"date", v.secondsSince1970}};
        if constexpr (std::is_same_v<T, DefaultsArray>) {
          Json items = Json::array();
          for (const DefaultsValue& item : v) items.push_back(encode(item));
          return {{"array", items}};
        }
        if constexpr (std::is_same_v<T, DefaultsDictionary>) {
          Json members = Json::object();
          for (const auto& [key, item] : v) members[key] = encode(item);
          return {{"dictionary", members}};
        }
      },
      value.value);
}

std::optional<DefaultsValue> decode(const Json& json);

std::optional<DefaultsData> decodeData(const std::string& text) {
  // GLib's decoder skips what is not base64; insist on the alphabet.
  for (char c : text) {
    if (!g_ascii_isalnum(c) && c != '+' && c != '/' && c != '=') return std::nullopt;
  }
  gsize length = 0;
  guchar* bytes = g_base64_decode(text.c_str(), &length);
  DefaultsData data(bytes, bytes + length);
  g_free(bytes);
  return data;
}

std::optional<DefaultsValue> decode(const Json& json) {
  if (!json.is_object() || json.size() != 1) return std::nullopt;
  const auto member = json.begin();
  const std::string& type = member.key();
  const Json& body = member.value();
  if (type == "string" && body.is_string()) return DefaultsValue(body.get<std::string>());
  if (type == "integer" && body.is_number_integer()) return DefaultsValue(body.get<int64_t>());
  if (type == "real" && body.is_number()) return DefaultsValue(body.get<double>());
  if (type == "real" && body.is_null()) return DefaultsValue(0.0);
  if (type == "boolean" && body.is_boolean()) return DefaultsValue(body.get<bool>());
  if (type == "date" && body.is_number()) return DefaultsValue(DefaultsDate{body.get<double>()});
  if (type == "data" && body.is_string()) {
    if (auto data = decodeData(body.get<std::string>())) return DefaultsValue(std::move(*data));
    return std::nullopt;
  }
  if (type == "array" && body.is_array()) {
    DefaultsArray items;
    for (const Json& item : body) {
      if (auto decoded = decode(item)) items.push_back(std::move(*decoded));
    }
    return DefaultsValue(std::move(items));
  }
  if (type == "dictionary" && body.is_object()) {
    DefaultsDictionary members;
    for (const auto& [key, item] : body.items()) {
      if (auto decoded = decode(item)) members.emplace(key, std::move(*decoded));
    }
    return DefaultsValue(std::move(members));
  }
  return std::nullopt;
}

}  // namespace

std::string defaultsEncode(const DefaultsDictionary& domain) {
  Json members = Json::object();
  for (const auto& [key, value] : domain) members[key] = encode(value);
  // Invalid UTF-8 in a string is replaced rather than thrown.
  return members.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

std::optional<DefaultsDictionary> defaultsDecode(std::string_view text, std::vector<std::string>* leftOut) {
  Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  DefaultsDictionary domain;
  for (const auto& [key, value] : document.items()) {
    if (auto decoded = decode(value)) {
      domain.emplace(key, std::move(*decoded));
    } else if (leftOut != nullptr) {
      leftOut->push_back(key);
    }
  }
  return domain;
}

}  // namespace orvane::platform
