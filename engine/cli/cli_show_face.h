// +show-face: which font face the user's configuration renders a codepoint
// (or each codepoint of a string) with, asked of a grid built the way a
// surface builds it. Configuration options on the same command line change
// the fonts it reports.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/byte_writer.h"
#include "engine/cli/cli_context.h"
#include "engine/font/face_codepoint.h"
#include "engine/font/face_style.h"
#include "engine/font/shared_grid.h"

namespace plinket::cli {

CliResult cli_show_face(const CliContext& context);

// One codepoint's line on `out`: nothing to go on, or exit status 1 after a
// message on `err`.
Result<std::optional<uint8_t>> show_face_lookup(const Allocator& allocator, ByteWriter& out, ByteWriter& err,
                                                font::SharedGrid& grid, font::FaceStyle style,
                                                std::optional<font::Presentation> presentation, uint32_t codepoint);

// "U+41 « A", the codepoint without a UTF-8 form shown as U+FFFD.
Result<void> show_face_write_prefix(ByteWriter& out, uint32_t codepoint);

}  // namespace plinket::cli
