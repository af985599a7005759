#include "platform/foundation/DefaultsValue.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace orvane::platform {

namespace {

using Json = nlohmann::json;

// A text as a JSON string. Most need no escape and are written as they
// are; the rest go through the JSON library, which also replaces invalid
// UTF-8 rather than throwing.
void appendString(std::string& out, std::string_view text) {
  const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
  });
  if (plain && g_utf8_validate_len(text.data(), text.size(), nullptr)) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void appendData(std::string& out, const DefaultsData& data) {
  gchar* text = g_base64_encode(data.data(), data.size());
  out += '"';
  out += text;
  out += '"';
  g_free(text);
}

// Written straight into the text, as compact as the JSON library writes
// it: a value costs its size, however deep it nests, and a large domain is
// written in a moment.
void encode(std::string& out, const DefaultsValue& value) {
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, DefaultsData>) {
          out += R"({"data":)";
          appendData(out, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          out += R"({"string":)";
          appendString(out, v);
        } else if constexpr (std::is_same_v<T, int64_t>) {
          char digits[24];
          out += R"({"integer":)";
          out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
        } else if constexpr (std::is_same_v<T, double>) {
          // JSON has no NaN or infinity; they are kept as null and read back as 0.
          out += R"({"real":)";
          out += std::isfinite(v) ? Json(v).dump() : std::string("null");
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? R"({"boolean":true)" : R"({"boolean":false)";
        } else if constexpr (std::is_same_v<T, DefaultsDate>) {
          out += R"({"date":)";
          out += Json(v.secondsSince1970).dump();
        } else if constexpr (std::is_same_v<T, DefaultsArray>) {
          out += R"({"array":[)";
          for (size_t i = 0; i < v.size(); ++i) {
            if (i > 0) out += ',';
            encode(out, v[i]);
          }
          out += ']';
        } else if constexpr (std::is_same_v<T, DefaultsDictionary>) {
          out += R"({"dictionary":{)";
          bool first = true;
          for (const auto& [key, item] : v) {
            if (!first) out += ',';
            first = false;
            appendString(out, key);
            out += ':';
            encode(out, item);
          }
          out += '}';
        }
        out += '}';
      },
      value.value);
}

std::optional<DefaultsValue> decode(const Json& json);

// JSON levels of a domain whose values nest `depth` arrays and
// dictionaries: the domain's object, then a type's object and its body for
// each level, and the type's object of the innermost value.
constexpr int jsonDepth(int depth) { return 2 * depth + 2; }

// The most arrays and objects open at once in JSON text, in one pass;
// brackets inside strings do not count. Text that is no JSON may give any
// figure: the parser refuses it anyway.
int nestingDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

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

// Builds the entries of a domain's top-level object as the parser reads
// them, keeping each one only once its value has ended: what a cut left
// half written is not kept.
class EntriesUpToACut {
 public:
  Json entries = Json::object();

  bool null() { return add(nullptr); }
  bool boolean(bool value) { return add(value); }
  bool number_integer(Json::number_integer_t value) { return add(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
  bool number_float(Json::number_float_t value, const std::string&) { return add(value); }
  bool string(std::string& value) { return add(std::move(value)); }
  bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& key) {
    keys_.back() = std::move(key);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  bool open(Json value) {
    // The domain itself is an object; its values are what is built.
    if (!started_) {
      started_ = value.is_object();
      keys_.emplace_back();
      return started_;
    }
    open_.push_back(std::move(value));
    keys_.emplace_back();
    return true;
  }
  bool close() {
    keys_.pop_back();
    if (open_.empty()) return true;
    Json done = std::move(open_.back());
    open_.pop_back();
    return add(std::move(done));
  }
  bool add(Json value) {
    if (!started_) return false;
    if (open_.empty()) {
      entries[keys_.front()] = std::move(value);
    } else if (open_.back().is_object()) {
      open_.back()[keys_.back()] = std::move(value);
    } else {
      open_.back().push_back(std::move(value));
    }
    return true;
  }

  bool started_ = false;
  std::vector<Json> open_;
  std::vector<std::string> keys_;
};

}  // namespace

// One entry a line, each value on its line without indentation: indenting
// every level would make the text grow with the square of the nesting.
std::string defaultsEncode(const DefaultsDictionary& domain) {
  std::string out = "{";
  const char* separator = "\n";
  for (const auto& [key, value] : domain) {
    out += separator;
    out += '\t';
    appendString(out, key);
    out += ": ";
    encode(out, value);
    separator = ",\n";
  }
  out += domain.empty() ? "}\n" : "\n}\n";
  return out;
}

std::optional<DefaultsDictionary> defaultsDecode(std::string_view text, std::vector<std::string>* leftOut) {
  // Reading the values recurses, so a domain deeper than the limit is not
  // parsed at all.
  if (nestingDepth(text) > jsonDepth(defaultsDepthLimit)) return std::nullopt;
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

namespace orvane::platform {

DefaultsDictionary defaultsSalvage(std::string_view text) {
  DefaultsDictionary domain;
  if (nestingDepth(text) > jsonDepth(defaultsDepthLimit)) return domain;
  EntriesUpToACut reader;
  Json::sax_parse(text, &reader, Json::input_format_t::json, false);
  for (const auto& [key, value] : reader.entries.items()) {
    if (auto decoded = decode(value)) domain.emplace(key, std::move(*decoded));
  }
  return domain;
}

}  // namespace orvane::platform
