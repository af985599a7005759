// The one text form in which every terminal, preview and workspace identity
// crosses the automation boundary: 32 lower-case hexadecimal digits. Also the
// agent token and host checks used to register an agent channel.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/base/Uuid.h"

namespace orvane {

namespace TerminalID {

inline constexpr size_t minimumPrefix = 4;
inline constexpr size_t displayPrefix = 7;

std::string string(const Uuid& id);
// A full ID: dashes anywhere and upper case allowed, then exactly 32 digits.
std::optional<Uuid> uuid(std::string_view text);
// The reference form of a text: dashes deleted, lower-cased, 4 to 32 digits.
std::optional<std::string> normalized(std::string_view text);

}  // namespace TerminalID

namespace AgentToken {

// Exactly 32 lower-case hexadecimal digits.
bool isToken(std::string_view text);
// 1 to 255 UTF-8 bytes, nothing a display would strip, no white space.
bool isHost(std::string_view text);

}  // namespace AgentToken
}  // namespace orvane
