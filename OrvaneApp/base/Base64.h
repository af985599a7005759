// Base64 of the standard alphabet, as the automation protocol and the shell
// command lines carry bytes: "=" padding to a multiple of four, nothing else.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::Base64 {

std::string encode(std::string_view bytes);
// Refuses anything but the padded standard alphabet.
std::optional<std::string> decodeStrict(std::string_view text);
// The decoded size of strict base64 without decoding it.
std::optional<size_t> decodedSize(std::string_view text);

}  // namespace orvane::Base64
