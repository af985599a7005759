// Finding a theme's file by name or absolute path.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/format_to.h"
#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/base/xdg.h"
#include "engine/configuration/load/config_add_diagnostic.h"
#include "engine/configuration/load/config_load.h"
#include "engine/configuration/load/config_open_file.h"
#include "engine/configuration/load/theme.h"

namespace plinket::config {

namespace {

// Adds a slash only where the directory lacks one, so "/res" and "/res/" both give "/res/themes".
std::string join(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (!path.ends_with('/')) path += '/';
  path += name;
  return path;
}

// A problem the user can see is a successful result holding nothing; the error result is left for
// a diagnostic that could not be added.
Result<std::optional<ThemeFile>> nothing(Config& config, const std::string& message) {
  if (auto r = config_add_diagnostic(config, message); !r) return fail(r.error());
  return std::optional<ThemeFile>{};
}

// The status check every opened theme goes through.
Result<std::optional<ThemeFile>> checked(Config& config, int fd, std::string path) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    // errno is read before the close, which may change it.
    Error error = file_errno_error(errno);
    ::close(fd);
    return nothing(config, fmt::format("not reading theme from \"{}\": {}", path, error));
  }
  // Opening a directory for reading can succeed, so the kind is checked here, and on the
  // descriptor, so that the file checked is the one opened.
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    return nothing(config, fmt::format("not reading theme from \"{}\": it is a {}", path, file_kind_name(status.st_mode)));
  }
  return std::optional<ThemeFile>{ThemeFile{fd, std::move(path)}};
}

Result<std::optional<ThemeFile>> resolve_absolute(Config& config, std::string_view name) {
  auto fd = file_open_read(name);
  if (fd) return checked(config, *fd, std::string(name));
  if (fd.error() == Error::FileNotFound) return nothing(config, fmt::format("failed to load theme from the path \"{}\"", name));
  return nothing(config, fmt::format("failed to load theme from the path \"{}\": {}", name, fd.error()));
}

// The first location that has the name decides. Only a missing file moves the search on: a user
// theme that cannot be opened, or is not a regular file, ends it with a diagnostic and does not
// give way to the resources' theme of that name.
Result<std::optional<ThemeFile>> resolve_by_name(Config& config, std::string_view name) {
  ThemeLocationIterator locations;
  while (true) {
    auto location = theme_locations_next(locations);
    if (!location) return fail(location.error());
    if (!*location) break;
    std::string path = join((*location)->dir, name);
    auto fd = file_open_read(path);
    if (fd) return checked(config, *fd, std::move(path));
    if (fd.error() == Error::FileNotFound) continue;
    return nothing(config, fmt::format("failed to load theme \"{}\" from the file \"{}\": {}", name, path, fd.error()));
  }
  // A second pass names the paths tried. The first pass cannot do this, since a later location may
  // still have the theme.
  ThemeLocationIterator again;
  while (true) {
    auto location = theme_locations_next(again);
    if (!location) return fail(location.error());
    if (!*location) return std::optional<ThemeFile>{};
    std::string path = join((*location)->dir, name);
    auto noted = config_add_diagnostic(config, fmt::format("theme \"{}\" not found, tried path \"{}\"", name, path));
    if (!noted) return fail(noted.error());
  }
}

}  // namespace

Result<std::optional<ThemeLocation>> theme_locations_next(ThemeLocationIterator& iterator) {
  while (iterator.index < 2) {
    // The kind's numeric value is its place in the search, so user (0) comes before resources (1);
    // changing the enum's values changes the order.
    ThemeLocationKind kind = static_cast<ThemeLocationKind>(iterator.index++);
    if (kind == ThemeLocationKind::user) {
      auto dir = xdg_dir(config_process_environment(), {.subdir = "plinket/themes"}, kXdgConfig);
      if (dir) return std::optional<ThemeLocation>{ThemeLocation{kind, std::move(*dir)}};
      if (dir.error() == Error::OutOfMemory || dir.error() == Error::BufferTooSmall) return fail(Error::OutOfMemory);
      continue;
    }
    const std::optional<std::string>& resources = global_state().resources_dir;
    if (resources) return std::optional<ThemeLocation>{ThemeLocation{kind, join(*resources, "themes")}};
  }
  // The index stays at 2, so further calls also return nothing.
  return std::optional<ThemeLocation>{};
}

Result<std::optional<ThemeFile>> theme_resolve(Config& config, std::string_view name) {
  // This must precede the separator check, which would refuse an absolute path as well.
  if (name.starts_with('/')) return resolve_absolute(config, name);
  // A relative name with a slash, such as "a/b" or "../x", could lead out of the theme folders.
  if (name.find('/') != std::string_view::npos) {
    return nothing(config, fmt::format("theme \"{}\" cannot include path separators unless it is an absolute path", name));
  }
  return resolve_by_name(config, name);
}

}  // namespace plinket::config
