// +list-colors: every X11 colour name the configuration accepts with its
// value, sorted without regard to ASCII case. On a terminal a table of
// columns, each value in its own colour beside a swatch; else, or with
// "--plain", one "name = #rrggbb" line per colour.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/cli/cli_context.h"
#include "engine/config/color.h"

namespace plinket::cli {

// Status 0, or the error of the option, of the terminal (IoctlError for its
// size) or of a write.
CliResult cli_list_colors(const CliContext& context);

// The table's columns on a terminal `width` cells wide, names at most
// `name_width` bytes long: at least one.
uint16_t list_colors_columns(uint16_t width, size_t name_width);

// ASCII case ignored, a name before the longer ones it begins.
bool list_colors_name_less(std::string_view a, std::string_view b);

}  // namespace plinket::cli
