/*
 * Builds folder paths as text from an environment map: a caller's home comes first, then the XDG
 * variable, then the looked-up home. Only app_support_dir creates anything on disk, and that is
 * the base folder, before it appends the application's part.
 */
#include "engine/base/xdg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "engine/base/global_state.h"
#include "engine/base/passwd.h"

namespace plinket {

namespace {

// One "/" at the seam whether none, one or both sides bring one.
std::string join(std::string_view base, std::string_view tail) {
  std::string out(base);
  if (tail.empty()) return out;
  if (out.empty()) return std::string(tail);
  if (out.back() == '/' && tail.front() == '/') tail.remove_prefix(1);
  if (out.back() != '/' && tail.front() != '/') out.push_back('/');
  out.append(tail);
  return out;
}

// Creates every missing folder of `path`, private to the user.
bool make_path(const std::string& path) {
  // The search starts at 1 to skip the leading slash: "/home/u/.cache" tries "/home", "/home/u",
  // then the whole path once no slash is left. A folder that exists is passed over with its mode
  // unchanged.
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

Result<std::string> xdg_dir(const EnvMap& environment, XdgDirOptions options, XdgKind kind) {
  std::string_view subdir = options.subdir.value_or("");
  if (options.home) return join(join(*options.home, kind.default_path), subdir);
  // An empty variable counts as unset.
  if (const std::string* value = environment.get(kind.env_name); value && !value->empty()) {
    return join(*value, subdir);
  }
  std::array<char, kHomeDirBufferSize> buffer;
  auto home = home_dir(environment, buffer);
  if (!home) return fail(home.error());
  if (!*home || (*home)->empty()) return fail(Error::NoHomeDir);
  return join(join(**home, kind.default_path), subdir);
}

Result<std::string> app_support_dir(const EnvMap& environment, SystemDirKind kind,
                                    std::string_view subdir) {
  XdgKind base = kind == SystemDirKind::caches ? kXdgCache : kXdgData;
  auto root = xdg_dir(environment, {}, base);
  // The lookup's own error is dropped here, so callers see one code for both steps.
  if (!root) return fail(Error::AppleAPIFailed);
  if (!make_path(*root)) return fail(Error::AppleAPIFailed);
  return join(join(*root, kEngineAppIdentifier), subdir);
}

}  // namespace plinket
