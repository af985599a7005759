/*
 * Reads the user's account entry and picks a home directory, with the environment's HOME taking
 * precedence. home_dir turns to passwd_lookup only when HOME is absent, so a HOME that is set but
 * empty is returned as empty.
 */
#include "engine/base/passwd.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>

#include "engine/base/log.h"

namespace plinket {

namespace {

// Copies the text, because the entry's pointers lead into passwd_lookup's local buffer, which is
// gone once it returns.
std::optional<std::string> field(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

}  // namespace

Result<PasswdEntry> passwd_lookup() {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[1024];
  int code = getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found);
  if (code != 0) {
    log_warn("passwd", "error retrieving pw entry code={}", code);
    return PasswdEntry{};
  }
  // getpwuid_r reports a missing user as code 0 with a null result, so this needs its own check.
  if (found == nullptr) {
    log_warn("passwd", "no pw entry to detect default shell, will default to 'sh'");
    return PasswdEntry{};
  }
  return PasswdEntry{field(found->pw_shell), field(found->pw_dir), field(found->pw_name)};
}

Result<std::optional<std::string_view>> home_dir(const EnvMap& environment,
                                                 std::span<char, kHomeDirBufferSize> buffer) {
  std::optional<std::string> home;
  if (const std::string* value = environment.get("HOME")) {
    home = *value;
  } else {
    auto entry = passwd_lookup();
    if (!entry) return fail(entry.error());
    home = entry->home;
  }
  if (!home) return std::optional<std::string_view>{};
  // No terminator is written, so a path of exactly 1024 bytes still fits.
  if (home->size() > buffer.size()) return fail(Error::BufferTooSmall);
  std::memcpy(buffer.data(), home->data(), home->size());
  return std::optional<std::string_view>{std::string_view(buffer.data(), home->size())};
}

}  // namespace plinket
