/*
 * Builds descriptors whose type code and value are set together, and reads them back through
 * accessors that answer none, zero or false when the value is of another kind. The Boolean and
 * list coercions look at the type code before the value; the other readers go by the value alone.
 * An event's lookups pack their keyword into the same code that keys its maps.
 */
#include "platform/appleevents/AppleEvent.h"

namespace orvane::platform {

std::string fourCharText(FourCharCode code) {
  std::string text(4, ' ');
  // The low byte is the last character: for 0x6c697374, i = 0 writes 't' at index 3 and i = 3
  // writes 'l' at index 0, which gives "list".
  for (int i = 0; i < 4; ++i) text[static_cast<size_t>(3 - i)] = static_cast<char>((code >> (8 * i)) & 0xff);
  return text;
}

AEDescriptor AEDescriptor::text(std::string text, std::string_view type) {
  return {fourCharCode(type), std::move(text)};
}
AEDescriptor AEDescriptor::integer(int64_t value, std::string_view type) {
  return {fourCharCode(type), value};
}
AEDescriptor AEDescriptor::boolean(bool value) { return {fourCharCode("bool"), value}; }
AEDescriptor AEDescriptor::list(List items) { return {fourCharCode("list"), std::move(items)}; }
AEDescriptor AEDescriptor::fileURL(std::string path, std::string_view type) {
  return {fourCharCode(type), FileURL{std::move(path)}};
}
AEDescriptor AEDescriptor::opaque(std::string_view type) { return {fourCharCode(type), std::monostate{}}; }

std::optional<std::string> AEDescriptor::stringValue() const {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  return std::nullopt;
}

bool AEDescriptor::booleanValue() const {
  // These two types carry the answer in the code itself, so they are settled before the value,
  // which may be empty.
  if (isType("true")) return true;
  if (isType("fals")) return false;
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  if (const auto* number = std::get_if<int64_t>(&value)) return *number != 0;
  return false;
}

std::optional<int64_t> AEDescriptor::integerValue() const {
  if (const auto* number = std::get_if<int64_t>(&value)) return *number;
  return std::nullopt;
}

std::optional<AEDescriptor> AEDescriptor::coercedToList() const {
  if (isType("list")) return *this;
  // An opaque descriptor of another type holds no value, so it gives none as null does.
  if (std::holds_alternative<std::monostate>(value)) return std::nullopt;
  return list({*this});
}

std::optional<std::string> AEDescriptor::filePath() const {
  if (const auto* url = std::get_if<FileURL>(&value)) return url->path;
  return std::nullopt;
}

size_t AEDescriptor::count() const {
  if (const auto* items = std::get_if<List>(&value)) return items->size();
  return 0;
}

std::optional<AEDescriptor> AEDescriptor::at(size_t index) const {
  const auto* items = std::get_if<List>(&value);
  // Index 0 is refused here, before index - 1 could wrap round; with three items, 1 to 3 are
  // valid.
  if (!items || index < 1 || index > items->size()) return std::nullopt;
  return (*items)[index - 1];
}

// The pointer refers into the event's own map, so it lasts no longer than that entry.
const AEDescriptor* AppleEvent::parameter(std::string_view keyword) const {
  auto found = parameters.find(fourCharCode(keyword));
  return found == parameters.end() ? nullptr : &found->second;
}

const AEDescriptor* AppleEvent::attribute(std::string_view keyword) const {
  auto found = attributes.find(fourCharCode(keyword));
  return found == attributes.end() ? nullptr : &found->second;
}

}  // namespace orvane::platform
