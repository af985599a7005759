// The kitty colour protocol (OSC 21): a list of items "key=value" separated
// by ';', each querying, setting or resetting one palette entry or special
// colour. Faulty items are logged and skipped; only a list past its limit
// refuses the whole OSC. The requests are allocated with the parser's
// allocator and freed when it resets.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

inline constexpr size_t kKittyColorMaxRequests = 526;

const OscCommand* osc_parse_kitty_color(OscParser& parser, OscTerminator terminator);

// A special colour's name, or a palette index 0 to 255 in decimal.
std::optional<KittyColorKey> kitty_color_key_parse(std::string_view key);

// Frees the requests' storage; the command holds none afterwards.
void osc_kitty_color_deinit(OscKittyColor& command, const Allocator& alloc);

}  // namespace plinket::terminal
