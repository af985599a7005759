#include "engine/config/values/utf8.h"

namespace plinket::config {

size_t utf8_encode(uint32_t codepoint, char* out) {
  auto byte = [](uint32_t value) { return static_cast<char>(static_cast<uint8_t>(value)); };
  if (codepoint < 0x80) {
    out[0] = byte(codepoint);
    return 1;
  }
  if (codepoint < 0x800) {
    out[0] = byte(0xC0 | codepoint >> 6);
    out[1] = byte(0x80 | (codepoint & 0x3F));
    return 2;
  }
  if (codepoint < 0x10000) {
    out[0] = byte(0xE0 | codepoint >> 12);
    out[1] = byte(0x80 | (codepoint >> 6 & 0x3F));
    out[2] = byte(0x80 | (codepoint & 0x3F));
    return 3;
  }
  out[0] = byte(0xF0 | codepoint >> 18);
  out[1] = byte(0x80 | (codepoint >> 12 & 0x3F));
  out[2] = byte(0x80 | (codepoint >> 6 & 0x3F));
  out[3] = byte(0x80 | (codepoint & 0x3F));
  return 4;
}

std::optional<Utf8Decoded> utf8_decode(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto lead = static_cast<uint8_t>(text[0]);
  if (lead < 0x80) return Utf8Decoded{lead, 1};
  size_t length = 0;
  uint32_t codepoint = 0;
  uint32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codepoint = lead & 0x1Fu, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codepoint = lead & 0x0Fu, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codepoint = lead & 0x07u, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    auto next = static_cast<uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    codepoint = codepoint << 6 | (next & 0x3Fu);
  }
  if (codepoint < minimum || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
    return std::nullopt;
  }
  return Utf8Decoded{codepoint, length};
}

bool utf8_valid(std::string_view text) {
  while (!text.empty()) {
    auto decoded = utf8_decode(text);
    if (!decoded) return false;
    text.remove_prefix(decoded->length);
  }
  return true;
}

}  // namespace plinket::config
