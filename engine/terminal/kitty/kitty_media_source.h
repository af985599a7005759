// The named media of the kitty graphics loader: each reads the bytes its
// name stands for into `loading.data`, and the readers they share.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/byte_list.h"
#include "engine/terminal/kitty/kitty_file_io.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "engine/terminal/kitty/kitty_loading_image.h"
#include "engine/terminal/kitty/kitty_loading_limits.h"

namespace plinket::terminal {

// A POSIX shared-memory object: read, then removed.
Result<void> kitty_media_load_shared_memory(const KittyFileIo& io, const Allocator& allocator,
                                            const KittyTransmission& transmission, std::string_view name,
                                            KittyLoadingImage& loading);

// A file, or for the temporary-file medium one that is deleted once read.
Result<void> kitty_media_load_file(const KittyFileIo& io, const Allocator& allocator,
                                   const KittyTransmission& transmission, std::string_view name,
                                   const KittyLoadingLimits& limits, KittyLoadingImage& loading);

// Appends exactly `length` bytes from the file position; EndOfStream when
// the file ends first.
Result<void> kitty_media_read_exact(const KittyFileIo& io, int fd, const Allocator& allocator, uint64_t length,
                                    ByteList& data);

// Appends everything to the end of the file; InputTooLarge once more than
// `cap` bytes come. `hint` sizes the buffer up front.
Result<void> kitty_media_read_all(const KittyFileIo& io, int fd, const Allocator& allocator, uint64_t cap,
                                  uint64_t hint, ByteList& data);

}  // namespace plinket::terminal
