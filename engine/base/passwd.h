// The current user's account entry: the login shell, the home directory and
// the user name, looked up by the real user id.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/env_map.h"
#include "engine/base/error.h"

namespace plinket {

// A field the entry lacks is absent; all three are absent when the lookup
// fails or finds no entry (both logged as warnings).
struct PasswdEntry {
  std::optional<std::string> shell;
  std::optional<std::string> home;
  std::optional<std::string> name;
};

Result<PasswdEntry> passwd_lookup();

inline constexpr size_t kHomeDirBufferSize = 1024;

// The map's HOME when it holds one, else the account's home directory,
// written into `buffer`. Longer than the buffer: BufferTooSmall.
Result<std::optional<std::string_view>> home_dir(const EnvMap& environment,
                                                 std::span<char, kHomeDirBufferSize> buffer);

}  // namespace plinket
