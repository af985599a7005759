#include "engine/terminal/osc/parsers/osc_kitty_notification.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/base/log.h"
#include "pkg/simdutf/simdutf.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "kitty_desktop_notification";

constexpr std::array<bool, 256> build_encoding_alphabet() {
  std::array<bool, 256> allowed{};
  for (int c = 'a'; c <= 'z'; ++c) allowed[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) allowed[c] = true;
  for (int c = '0'; c <= '9'; ++c) allowed[c] = true;
  for (char c : std::string_view("-_+./,(){}[]*&^%$#@!`~=?"))
    allowed[static_cast<uint8_t>(c)] = true;
  return allowed;
}

constexpr std::array<bool, 256> kEncodingAlphabet = build_encoding_alphabet();

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

bool in_encoding_alphabet(std::string_view value) {
  return std::all_of(value.begin(), value.end(),
                     [](char c) { return kEncodingAlphabet[static_cast<uint8_t>(c)]; });
}

// The first "e" entry with a value that is empty or in the alphabet decides;
// only "1" (base64) raises the cap.
size_t payload_cap(std::string_view metadata) {
  while (!metadata.empty()) {
    size_t colon = metadata.find(':');
    std::string_view entry = metadata.substr(0, colon);
    metadata = colon == std::string_view::npos ? std::string_view{} : metadata.substr(colon + 1);
    size_t equals = entry.find('=');
    if (equals == std::string_view::npos || trim(entry.substr(0, equals)) != "e") continue;
    std::string_view value = trim(entry.substr(equals + 1));
    if (value.empty()) return kKittyNotificationPayloadCap;
    if (!in_encoding_alphabet(value)) continue;
    return value == "1" ? kKittyNotificationEncodedPayloadCap : kKittyNotificationPayloadCap;
  }
  return kKittyNotificationPayloadCap;
}

}  // namespace

std::optional<std::string_view> kitty_notification_metadata_value(std::string_view metadata, std::string_view key) {
  while (!metadata.empty()) {
    size_t colon = metadata.find(':');
    std::string_view entry = metadata.substr(0, colon);
    metadata = colon == std::string_view::npos ? std::string_view{} : metadata.substr(colon + 1);
    size_t equals = entry.find('=');
    if (equals != std::string_view::npos && trim(entry.substr(0, equals)) == key) return trim(entry.substr(equals + 1));
  }
  return std::nullopt;
}

bool is_escape_code_safe_utf8(std::span<const uint8_t> bytes) {
  auto* text = reinterpret_cast<const char*>(bytes.data());
  if (simdutf::validate_utf8_with_errors(text, bytes.size()).error != simdutf::SUCCESS) {
    return false;
  }
  // In valid UTF-8 the C1 controls U+0080 to U+009F are exactly 0xC2 followed
  // by 0x80 to 0x9F, and 0xC2 is never a continuation byte.
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = bytes[i];
    if (b < 0x20 || b == 0x7F) return false;
    if (b == 0xC2 && bytes[i + 1] < 0xA0) return false;
  }
  return true;
}

const OscCommand* osc_parse_kitty_notification(OscParser& parser, OscTerminator terminator) {
  if (!osc_parser_capturing(parser)) return osc_parser_reject(parser);
  std::string_view captured = osc_text(osc_parser_captured(parser));
  size_t semicolon = captured.find(';');
  if (semicolon == std::string_view::npos) {
    log_warn(kScope, "missing semicolon before payload");
    return osc_parser_reject(parser);
  }
  std::string_view metadata = captured.substr(0, semicolon);
  std::string_view payload = captured.substr(semicolon + 1);
  size_t cap = payload_cap(metadata);
  if (payload.size() > cap) {
    log_warn(kScope, "payload is too large: size={} max={}", payload.size(), cap);
    return osc_parser_reject(parser);
  }
  if (!is_escape_code_safe_utf8(
          {reinterpret_cast<const uint8_t*>(payload.data()), payload.size()})) {
    log_warn(kScope, "payload is not escape code safe UTF-8");
    return osc_parser_reject(parser);
  }
  parser.command.tag = OscCommandTag::kitty_desktop_notification;
  parser.command.kitty_desktop_notification = KittyDesktopNotification{
      .metadata = metadata,
      .payload = payload,
      .terminator = terminator,
  };
  return &parser.command;
}

}  // namespace plinket::terminal
