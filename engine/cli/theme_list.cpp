/*
 * Collects the theme files of the theme folders into one sorted list and judges whether a theme is
 * dark or light. theme_list_gather walks the folders, theme_list_add_dir copies the entries of one
 * folder into the list's arena, and the sort comes last, once all folders are in. Paths, names and
 * items share that arena and are released together.
 */
#include "engine/cli/theme_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/fd_writer.h"
#include "engine/base/log.h"
#include "engine/configuration/load/config_load.h"
#include "engine/configuration/load/config_open_file.h"

namespace plinket::cli {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

Result<std::string_view> copy_text(const Allocator& arena, std::string_view a, std::string_view b = {},
                                   std::string_view c = {}) {
  const size_t size = a.size() + b.size() + c.size();
  // One byte is asked for when the text is empty, so that a null pointer can only mean that memory
  // ran out.
  char* bytes = static_cast<char*>(arena.alloc(size == 0 ? 1 : size, 1));
  if (bytes == nullptr) return fail(Error::OutOfMemory);
  std::memcpy(bytes, a.data(), a.size());
  std::memcpy(bytes + a.size(), b.data(), b.size());
  std::memcpy(bytes + a.size() + b.size(), c.data(), c.size());
  return std::string_view(bytes, size);
}

// Kinds the folder does not report are asked of the file system.
bool listed_kind(int dir_fd, const dirent& entry) {
  unsigned char kind = entry.d_type;
  if (kind == DT_UNKNOWN) {
    struct stat status {};
    // The link itself is examined, not its target, so a dangling link is listed like any other.
    if (fstatat(dir_fd, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISREG(status.st_mode)) kind = DT_REG;
    if (S_ISLNK(status.st_mode)) kind = DT_LNK;
  }
  return kind == DT_REG || kind == DT_LNK;
}

Result<void> add_entry(ThemeList& list, std::string_view dir, std::string_view name, ThemeLocation location) {
  const Allocator arena = config::arena_allocator(list.arena);
  // "/a/themes" and "Nord" give "/a/themes/Nord"; a folder that already ends in "/" gets no second
  // one.
  auto path = copy_text(arena, dir, dir.ends_with('/') ? "" : "/", name);
  if (!path) return fail(path.error());
  // The name is the path's last component: no second copy.
  const std::string_view copied_name = path->substr(path->size() - name.size());
  return config::list_append(list.entries, arena, ThemeListEntry{*path, copied_name, location});
}

}  // namespace

std::string_view theme_location_word(ThemeLocation location) {
  return location == ThemeLocation::user ? "user" : "resources";
}

void theme_list_deinit(ThemeList& list) {
  config::arena_deinit(list.arena);
  // The items lay in the arena just released, so the list must not keep pointing at them.
  list.entries = {};
}

float theme_luminance(config::Rgb color) {
  const float red = float(color.r) / 255.0f * 0.2126f;
  const float green = float(color.g) / 255.0f * 0.7152f;
  const float blue = float(color.b) / 255.0f * 0.0722f;
  return (red + green) + blue;
}

bool theme_color_filter_passes(ThemeColorFilter filter, config::Rgb background) {
  switch (filter) {
    case ThemeColorFilter::all: return true;
    // A grey of 127 gives about 0.498 and is dark; 128 gives about 0.502 and is light.
    case ThemeColorFilter::dark: return theme_luminance(background) < 0.5f;
    case ThemeColorFilter::light: return theme_luminance(background) >= 0.5f;
  }
  return true;
}

bool theme_name_less_than(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    // Compared as unsigned, so bytes from 0x80 on sort after ASCII whether or not char is signed.
    const auto x = static_cast<unsigned char>(lower(a[i]));
    const auto y = static_cast<unsigned char>(lower(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

void theme_dir_open_error(int err_fd, std::string_view dir, Error error) {
  stderr_lock();
  ByteWriter err = fd_writer(err_fd, {});
  // Nothing to do about a standard error that refuses the message.
  (void)byte_writer_write_text(err, "error trying to open ");
  (void)byte_writer_write_text(err, dir);
  (void)byte_writer_write_text(err, ": error.");
  (void)byte_writer_write_text(err, error_name(error));
  (void)byte_writer_write_text(err, "\n");
  stderr_unlock();
}

Result<void> theme_list_add_dir(ThemeList& list, int err_fd, std::string_view dir, ThemeLocation location) {
  // opendir needs a terminating zero, which a string_view does not promise.
  const std::string terminated(dir);
  DIR* folder = opendir(terminated.c_str());
  if (folder == nullptr) {
    const Error error = config::file_errno_error(errno);
    if (error != Error::FileNotFound) theme_dir_open_error(err_fd, dir, error);
    return {};
  }
  Result<void> result;
  while (true) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It
    // leaves errno alone at the end, so an older value would pass for an error.
    errno = 0;
    const dirent* entry = readdir(folder);
    if (entry == nullptr) {
      if (errno != 0) result = fail(config::file_errno_error(errno));
      break;
    }
    // Points into the folder's own buffer, which the next readdir may overwrite; add_entry copies
    // it in time.
    const std::string_view name(entry->d_name);
    if (name == ".DS_Store" || !listed_kind(dirfd(folder), *entry)) continue;
    result = add_entry(list, dir, name, location);
    if (!result) break;
  }
  // The loop is left by break alone, so the folder is closed on failure too. Entries added before
  // a failure stay in the list.
  closedir(folder);
  return result;
}

Result<void> theme_list_gather(ThemeList& list, int err_fd) {
  config::ThemeLocationIterator locations;
  while (true) {
    auto location = config::theme_locations_next(locations);
    if (!location) return fail(location.error());
    if (!*location) break;
    if (auto r = theme_list_add_dir(list, err_fd, (*location)->dir, (*location)->kind); !r) return r;
  }
  theme_list_sort(list);
  return {};
}

void theme_list_sort(ThemeList& list) {
  // Names that differ only in ASCII case compare equal, and std::sort does not keep their order,
  // so a user theme need not come before a resource theme of the same name.
  std::sort(list.entries.span().begin(), list.entries.span().end(),
            [](const ThemeListEntry& a, const ThemeListEntry& b) { return theme_name_less_than(a.name, b.name); });
}

Result<void> theme_load_colors(config::Config& config, const Allocator& allocator, std::string_view path) {
  config.background = config::config_default_image().background;
  auto loaded = config::config_load_file(config, allocator, path);
  // Counts as success: the background was already put back to the default above, and the theme is
  // judged by that.
  if (!loaded && loaded.error() == Error::FileIsEmpty) return {};
  return loaded;
}

}  // namespace plinket::cli
