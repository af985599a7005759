// The kitty desktop notification protocol (OSC 99). Only split here, at the
// first ';', into metadata and payload; the payload is held to a size cap
// chosen by the metadata's encoding key "e" and must be escape-code safe.
// The handlers interpret the other keys. The capture is left as it is.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

inline constexpr size_t kKittyNotificationPayloadCap = 2048;
inline constexpr size_t kKittyNotificationEncodedPayloadCap = 4096;  // e=1

const OscCommand* osc_parse_kitty_notification(OscParser& parser, OscTerminator terminator);

// Well-formed UTF-8 (no overlong forms, surrogates, code points past U+10FFFF
// or cut sequences) without C0 controls, DEL or C1 controls. Empty is safe.
bool is_escape_code_safe_utf8(std::span<const uint8_t> bytes);

// The value of the first "key=value" entry of a notification's metadata
// whose key is `key`, both trimmed of white space; none without one.
std::optional<std::string_view> kitty_notification_metadata_value(std::string_view metadata, std::string_view key);

}  // namespace plinket::terminal
