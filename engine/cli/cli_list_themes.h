// +list-themes: the themes of the user's and the resources' theme folders,
// as a plain list (on a pipe, or when asked) or in the full-screen browser
// with a live preview on a terminal.
#pragma once

#include "engine/cli/cli_context.h"
#include "engine/cli/theme_browser.h"
#include "engine/cli/theme_list.h"

namespace plinket::cli {

struct ListThemesOptions {
  bool path = false;   // the file's path after each name
  bool plain = false;  // the plain list even on a terminal
  ThemeColorFilter color = ThemeColorFilter::all;
};

// Errors: InvalidField, ValueRequired, InvalidValue, ActionHelpRequested.
Result<ListThemesOptions> list_themes_options_parse(std::span<const char* const> arguments);

// The action: 0 after the list or the browser, 1 without any theme.
CliResult cli_list_themes_command(const CliContext& context);

// The browser on its prepared record, until the user quits. The caller
// restores and closes the terminal.
Result<void> cli_list_themes(ThemeBrowser& browser);

}  // namespace plinket::cli
