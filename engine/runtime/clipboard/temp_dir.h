// The fresh, randomly named directory the write-to-file actions put their
// file in, inside the process's temporary directory: owner-only (0700), so
// that terminal content is readable by its user alone. Removed with all it
// holds when the action fails after creating it.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::runtime {

inline constexpr size_t kTempDirNameLength = 22;

// Invariant: both handles are open until temp_dir_deinit; `name` is
// NUL-terminated.
struct TempDir {
  int parent_fd = -1;
  int dir_fd = -1;
  std::array<char, kTempDirNameLength + 1> name{};
};

// 16 random bytes in URL-safe base64 without padding.
std::array<char, kTempDirNameLength> temp_dir_random_name(std::span<const uint8_t, 16> random);

// Inside `parent`, the process's temporary directory. A name that exists
// already is drawn again (a bounded number of times); other errors are
// returned.
Result<TempDir> temp_dir_create(std::string_view parent);

// Unless `keep`, the directory is deleted with its contents (a failure is
// logged). Closing errors are ignored.
void temp_dir_deinit(TempDir& dir, bool keep);

}  // namespace plinket::runtime
