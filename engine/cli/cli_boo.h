// +boo: plays the ghost animation full screen until Ctrl+C or Escape. The
// frames are one text, frames separated by 0x01, each 41 lines of 100
// visible characters with highlighted runs marked up.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cli/cli_context.h"

namespace plinket::cli {

inline constexpr size_t kBooFrameCount = 24;

CliResult cli_boo(const CliContext& context);

// The whole animation text.
std::string boo_animation_text();

// Slices of `text` between 0x01 bytes.
std::vector<std::string_view> boo_split_frames(std::string_view text);

}  // namespace plinket::cli
