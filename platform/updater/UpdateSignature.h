// Ed25519 signatures of update archives, with the public key as base64
// text of its 32 bytes. An archive whose signature does not verify is
// never kept.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace orvane::platform {

// Standard alphabet with padding; any other character (white space and
// line breaks included) fails.
std::optional<std::vector<uint8_t>> decodeBase64Strict(std::string_view text);

// True only for a well-formed key and signature that verify `message`.
bool verifyEd25519(std::string_view publicKeyBase64, std::string_view signatureBase64,
                   std::span<const uint8_t> message);

}  // namespace orvane::platform
