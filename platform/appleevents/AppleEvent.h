// Apple events as the application receives them: an event class and ID
// (four-character codes), parameters and attributes that are descriptors,
// and the reply. Linux has no event manager: events are built in process
// (scripts and tests) and, from outside, by the D-Bus method that carries
// them; the caller then names the sender's process in the "spid"
// attribute, read from the bus. The descriptor model keeps only what the
// application reads: texts, Booleans, integers, lists and file references,
// with the coercions the design relies on.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane::platform {

using FourCharCode = uint32_t;

constexpr FourCharCode fourCharCode(std::string_view code) {
  FourCharCode value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(i < code.size() ? code[i] : ' ');
  return value;
}
std::string fourCharText(FourCharCode code);

struct AEDescriptor {
  struct FileURL {
    std::string path;
    bool operator==(const FileURL&) const = default;
  };
  using List = std::vector<AEDescriptor>;

  FourCharCode type = fourCharCode("null");
  std::variant<std::monostate, std::string, int64_t, bool, FileURL, List> value;

  static AEDescriptor text(std::string text, std::string_view type = "utf8");
  static AEDescriptor integer(int64_t value, std::string_view type = "long");
  static AEDescriptor boolean(bool value);
  static AEDescriptor list(List items);
  static AEDescriptor fileURL(std::string path, std::string_view type = "furl");
  // A descriptor of a type with no value the model reads (raw data).
  static AEDescriptor opaque(std::string_view type);

  bool isType(std::string_view code) const { return type == fourCharCode(code); }
  // The text of a text descriptor; integers give their decimal form.
  std::optional<std::string> stringValue() const;
  // Whatever the type: Booleans as they are, integers non-zero, anything
  // else false.
  bool booleanValue() const;
  std::optional<int64_t> integerValue() const;
  // A list as it is, any other value as a list of one, nothing for null.
  std::optional<AEDescriptor> coercedToList() const;
  // A file reference (file URL, alias, bookmark) and its path.
  std::optional<std::string> filePath() const;
  size_t count() const;
  // 1-based, as the event manager counts.
  std::optional<AEDescriptor> at(size_t index) const;
  bool operator==(const AEDescriptor&) const = default;
};

struct AppleEvent {
  FourCharCode eventClass = 0;
  FourCharCode eventID = 0;
  std::map<FourCharCode, AEDescriptor> parameters;
  std::map<FourCharCode, AEDescriptor> attributes;

  const AEDescriptor* parameter(std::string_view keyword) const;
  const AEDescriptor* attribute(std::string_view keyword) const;
  AppleEvent& set(std::string_view keyword, AEDescriptor descriptor) {
    parameters[fourCharCode(keyword)] = std::move(descriptor);
    return *this;
  }
};

// What a reply carries: the direct parameter, or an error number and text.
struct AppleEventReply {
  std::optional<std::string> result;
  std::optional<int64_t> errorNumber;
  std::optional<std::string> errorString;
  std::map<FourCharCode, AEDescriptor> parameters;
  bool operator==(const AppleEventReply&) const = default;
};

}  // namespace orvane::platform
