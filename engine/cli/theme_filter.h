// Which themes the browser shows: those that pass the colour filter and
// whose names hold every word of the search text, letters in order but not
// necessarily together (so "sd" finds "Solarized Dark"). Rebuilt from
// scratch after every change, keeping the selected theme selected.
#pragma once

#include <string_view>

#include "engine/base/error.h"
#include "engine/cli/theme_browser.h"

namespace plinket::cli {

// Whether every word of the search (runs of bytes other than a space, A-Z
// read as a-z) appears in the name, byte by byte in order. No words: true.
bool theme_search_matches(std::string_view search, std::string_view name);

// Reloads every theme's colours. OutOfMemory, or the error of making the
// record or of loading a theme file.
Result<void> theme_filter_update(ThemeBrowser& browser);

}  // namespace plinket::cli
