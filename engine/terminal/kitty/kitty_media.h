// Where a kitty graphics transmission's bytes come from: the payload itself,
// a file, a temporary file or a shared-memory object the payload names. The
// loader turns a command into a `KittyLoadingImage` holding the raw bytes;
// the medium rules keep a program from reading or deleting what it should
// not (refused media, refused paths, where temporary files must lie and how
// they are named), and temporary files and shared memory are removed once
// read.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/kitty/kitty_file_io.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "engine/terminal/kitty/kitty_loading_image.h"
#include "engine/terminal/kitty/kitty_loading_limits.h"

namespace plinket::terminal {

inline constexpr size_t kKittyPathBuffer = 1024;
inline constexpr size_t kKittyShmNameMax = 255;
inline constexpr uint32_t kKittyMaxDimension = 10000;
inline constexpr std::string_view kKittyTempFileMarker = "tty-graphics-protocol";

// The command's transmission as a loading image with its bytes, which the
// caller owns (`kitty_loading_image_deinit`). UnsupportedFormat,
// UnsupportedMedium, InvalidData, TemporaryFileNotInTempDir,
// TemporaryFileNotNamedCorrectly, DimensionsTooLarge, OutOfMemory; nothing
// stays allocated or open after a failure.
Result<KittyLoadingImage> kitty_gfx_load_media(const KittyFileIo& io, const Allocator& allocator,
                                               const KittyGraphicsCommand& command, const KittyLoadingLimits& limits);

// Whether canonical `path` lies in directory `dir` (itself or below it). An
// empty directory, or the root, holds no path: it would admit them all.
bool kitty_path_in_dir(std::string_view path, std::string_view dir);

}  // namespace plinket::terminal
