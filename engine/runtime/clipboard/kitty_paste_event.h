// A paste while the program asked for kitty paste events: instead of the
// text, the program is told which types the clipboard offers, with a
// one-time password that lets it read them through the kitty clipboard
// protocol.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/osc/clipboard.h"

namespace plinket::runtime {

struct Surface;

inline constexpr size_t kPastePasswordLength = 22;
inline constexpr size_t kPasteEventMaxTypes = 16;

// Digits 2-9, then a-z without l, then A-Z without I and O: nothing a
// reader could mistake for another character.
inline constexpr std::string_view kPastePasswordAlphabet =
    "23456789abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";

// From the system's cryptographic random source; bytes of 228 and above
// are skipped so that every character is equally likely. SystemResources
// when the source fails.
Result<std::array<char, kPastePasswordLength>> kitty_paste_password();

// Nothing on a read-only surface or once the mode is off. Takes the
// terminal mutex. The offered types are the host's first 16.
Result<void> surface_kitty_paste_event(Surface& surface, terminal::ClipboardKind clipboard,
                                       std::span<const std::string_view> available);

}  // namespace plinket::runtime
