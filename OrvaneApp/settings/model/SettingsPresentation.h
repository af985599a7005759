// The one table of every searchable place of the settings window, with the
// titles and help texts the panes show for them, and the search over it:
// case- and diacritic-insensitive substring matching, ranked by where each
// word of the query was found (title, then aliases and keys, then help and
// path). The table is built once, on first use, and never changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/SettingsNavigation.h"

namespace orvane {

struct SettingsPresentation {
  // In page order; targets of one page keep the order they were added in.
  static const std::vector<SettingsTarget>& targets();
  // The first target with the id; an unknown id is a programming error
  // and gives an empty target of that id.
  static SettingsTarget target(std::string_view id);
  // Folded for comparison under a fixed locale: lower case, no accents;
  // punctuation, spaces and digits stay.
  static std::string normalized(std::string_view text);
  // Best first: every word of the query must occur somewhere.
  static std::vector<SettingsTarget> matches(std::string_view query);
};

}  // namespace orvane
