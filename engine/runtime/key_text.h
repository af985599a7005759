// The questions the key encoders ask of a key's text: whether it is one
// control byte, and the one codepoint it holds. Text that is not valid
// UTF-8 is never decoded.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/config/values/utf8.h"

namespace plinket::runtime {

// Below 0x20, or DEL.
inline bool key_text_is_control(uint32_t codepoint) { return codepoint < 0x20 || codepoint == 0x7F; }

inline bool key_text_one_control_byte(std::string_view text) {
  return text.size() == 1 && key_text_is_control(static_cast<uint8_t>(text[0]));
}

// The codepoint of a text that is exactly one well-formed UTF-8 sequence.
inline std::optional<uint32_t> key_text_single_codepoint(std::string_view text) {
  std::optional<config::Utf8Decoded> decoded = config::utf8_decode(text);
  if (!decoded || decoded->length != text.size()) return std::nullopt;
  return decoded->codepoint;
}

}  // namespace plinket::runtime
