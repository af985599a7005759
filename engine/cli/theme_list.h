// The theme files +list-themes works on: one entry per file of the user's
// and the resources' theme folders, sorted by name without regard to ASCII
// case, and the rule by which a theme's background makes it dark or light.
// The browser, its filter and the plain list all refer to this one list.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/color.h"
#include "engine/configuration/load/theme.h"
#include "engine/configuration/record/config.h"
#include "engine/config/values/arena.h"
#include "engine/config/values/list.h"

namespace plinket::cli {

enum class ThemeColorFilter : uint8_t { all = 0, dark = 1, light = 2 };

using ThemeLocation = config::ThemeLocationKind;

// "user" or "resources".
std::string_view theme_location_word(ThemeLocation location);

// Texts live in the list's arena.
struct ThemeListEntry {
  std::string_view path;  // folder and name joined with one "/"
  std::string_view name;
  ThemeLocation location = ThemeLocation::user;
};

// Invariant: every entry's texts are in `arena`, and so are the items.
struct ThemeList {
  config::Arena arena;
  config::List<ThemeListEntry> entries;
};

void theme_list_deinit(ThemeList& list);

// In single precision: 0.2126 r/255 + 0.7152 g/255 + 0.0722 b/255.
float theme_luminance(config::Rgb color);

// Dark below 0.5, light from 0.5 on; `all` keeps everything.
bool theme_color_filter_passes(ThemeColorFilter filter, config::Rgb background);

// Bytes compared after mapping A-Z to a-z; a prefix sorts first.
bool theme_name_less_than(std::string_view a, std::string_view b);

// "error trying to open PATH: error.NAME", straight to `err_fd` under the
// standard-error lock so that it comes before any buffered message.
void theme_dir_open_error(int err_fd, std::string_view dir, Error error);

// Appends the regular files and links of one folder (never ".DS_Store").
// A missing folder adds nothing silently; one that cannot be opened is
// reported and skipped; a failed read is returned.
Result<void> theme_list_add_dir(ThemeList& list, int err_fd, std::string_view dir, ThemeLocation location);

// Every theme folder in order, then the sort.
Result<void> theme_list_gather(ThemeList& list, int err_fd);

void theme_list_sort(ThemeList& list);

// Loads a theme file onto `config` to learn its colours. The background
// goes back to the default first: a theme that sets none is judged by the
// default, never by the theme loaded before it. An empty file sets nothing.
Result<void> theme_load_colors(config::Config& config, const Allocator& allocator, std::string_view path);

}  // namespace plinket::cli
