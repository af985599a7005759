/*
 * Refills a palette list from a compile-time table of commands. Control runs one way: the
 * installer empties the list, reserves room for the whole table once, then takes the rows in
 * order, turning the action text of each into a BindingAction and handing it on with the title and
 * description. The append step writes the entry and its C form at the same index, and it relies on
 * the reservation made here, so the reserve has to come before the loop. The config parser calls
 * the installer when the palette setting is given without a value.
 */
#include "engine/input/command_palette.h"

namespace plinket::input {
namespace {

// One table row. The three members share one type, so two texts swapped in a row still compile;
// the order in the braces is title, action, description. As views in a constexpr table they own
// nothing and need no allocation, and the literals behind them live as long as the program.
struct DefaultEntry {
  // Passed to the list as it stands, without a copy into the arena. A title taken from the config
  // goes through text_copy instead.
  std::string_view title;
  // The whole text goes to action_parse in one piece, so the comma in "write_screen_file:copy,vt"
  // belongs to the parameter. A config entry takes another route, where commas first split the
  // value into fields, and record parameters there name their fields, as in "action:...,emit:...".
  // Text from this column therefore can't always be pasted into a config entry.
  std::string_view action;
  // Handed on uncopied like the title. Every row has one, though an entry from the config may
  // leave it out and gets an empty text.
  std::string_view description;
};

// Static literals, so titles and descriptions are NUL-terminated in place.
constexpr DefaultEntry kDefaults[] = {
    {"Change Tab Title…", "prompt_tab_title", "Change the title of the current tab."},
    {"Change Terminal Title…", "prompt_surface_title", "Change the title of the current terminal."},
    {"Change Window Title…", "prompt_window_title", "Change the title of the current window."},
    {"Check for Updates", "check_for_updates", "Check for updates to the application."},
    {"Clear Screen", "clear_screen", "Clear the screen and all scrollback."},
    {"Close All Windows", "close_all_windows", "Close all windows."},
    {"Close Other Tabs", "close_tab:other", "Close all tabs in this window except the current one."},
    {"Close Tab", "close_tab:this", "Close the current tab."},
    {"Close Tabs to the Right", "close_tab:right", "Close all tabs to the right of the current one."},
    {"Close Terminal", "close_surface", "Close the current terminal."},
    {"Close Window", "close_window", "Close the current window."},
    {"Copy Screen as ANSI Sequences to Temporary File and Copy Path", "write_screen_file:copy,vt", "Copy the screen contents as ANSI escape sequences to a temporary file and copy the path to the clipboard."},
    {"Copy Screen as ANSI Sequences to Temporary File and Open", "write_screen_file:open,vt", "Copy the screen contents as ANSI escape sequences to a temporary file and open it."},
    {"Copy Screen as ANSI Sequences to Temporary File and Paste Path", "write_screen_file:paste,vt", "Copy the screen contents as ANSI escape sequences to a temporary file and paste the path to the file."},
    {"Copy Screen as HTML to Temporary File and Copy Path", "write_screen_file:copy,html", "Copy the screen contents as HTML to a temporary file and copy the path to the clipboard."},
    {"Copy Screen as HTML to Temporary File and Open", "write_screen_file:open,html", "Copy the screen contents as HTML to a temporary file and open it."},
    {"Copy Screen as HTML to Temporary File and Paste Path", "write_screen_file:paste,html", "Copy the screen contents as HTML to a temporary file and paste the path to the file."},
    {"Copy Screen to Temporary File and Copy Path", "write_screen_file:copy,plain", "Copy the screen contents to a temporary file and copy the path to the clipboard."},
    {"Copy Screen to Temporary File and Open", "write_screen_file:open,plain", "Copy the screen contents to a temporary file and open it."},
    {"Copy Screen to Temporary File and Paste Path", "write_screen_file:paste,plain", "Copy the screen contents to a temporary file and paste the path to the file."},
    {"Copy Selection as ANSI Sequences to Clipboard", "copy_to_clipboard:vt", "Copy the selected text as ANSI escape sequences to the clipboard."},
    {"Copy Selection as ANSI Sequences to Temporary File and Copy Path", "write_selection_file:copy,vt", "Copy the selection as ANSI escape sequences to a temporary file and copy the path to the clipboard."},
    {"Copy Selection as ANSI Sequences to Temporary File and Open", "write_selection_file:open,vt", "Copy the selection as ANSI escape sequences to a temporary file and open it."},
    {"Copy Selection as ANSI Sequences to Temporary File and Paste Path", "write_selection_file:paste,vt", "Copy the selection as ANSI escape sequences to a temporary file and paste the path to the file."},
    {"Copy Selection as HTML to Clipboard", "copy_to_clipboard:html", "Copy the selected text as HTML to the clipboard."},
    {"Copy Selection as HTML to Temporary File and Copy Path", "write_selection_file:copy,html", "Copy the selection as HTML to a temporary file and copy the path to the clipboard."},
    {"Copy Selection as HTML to Temporary File and Open", "write_selection_file:open,html", "Copy the selection as HTML to a temporary file and open it."},
    {"Copy Selection as HTML to Temporary File and Paste Path", "write_selection_file:paste,html", "Copy the selection as HTML to a temporary file and paste the path to the file."},
    {"Copy Selection as Plain Text to Clipboard", "copy_to_clipboard:plain", "Copy the selected text as plain text to the clipboard."},
    {"Copy Selection to Temporary File and Copy Path", "write_selection_file:copy,plain", "Copy the selection to a temporary file and copy the path to the clipboard."},
    {"Copy Selection to Temporary File and Open", "write_selection_file:open,plain", "Copy the selection to a temporary file and open it."},
    {"Copy Selection to Temporary File and Paste Path", "write_selection_file:paste,plain", "Copy the selection to a temporary file and paste the path to the file."},
    {"Copy Terminal Title to Clipboard", "copy_title_to_clipboard", "Copy the terminal title to the clipboard. If the terminal title is not set this has no effect."},
    {"Copy to Clipboard", "copy_to_clipboard:mixed", "Copy the selected text to the clipboard in both plain and styled formats."},
    {"Copy URL to Clipboard", "copy_url_to_clipboard", "Copy the URL under the cursor to the clipboard."},
    {"Decrease Font Size", "decrease_font_size:1", "Decrease the font size by one point."},
    {"End Search", "end_search", "End the current search if any and hide any GUI elements."},
    {"Equalize Splits", "equalize_splits", "Give all splits in the current tab an equal size."},
    {"Focus Split: Down", "goto_split:down", "Focus the split below the current one."},
    {"Focus Split: Left", "goto_split:left", "Focus the split to the left of the current one."},
    {"Focus Split: Next", "goto_split:next", "Focus the next split."},
    {"Focus Split: Previous", "goto_split:previous", "Focus the previous split."},
    {"Focus Split: Right", "goto_split:right", "Focus the split to the right of the current one."},
    {"Focus Split: Up", "goto_split:up", "Focus the split above the current one."},
    {"Focus Window: Next", "goto_window:next", "Focus the next window."},
    {"Focus Window: Previous", "goto_window:previous", "Focus the previous window."},
    {"Plinket", "text:\xF0\x9F\x91\xBB", "Type a ghost into the terminal."},
    {"Increase Font Size", "increase_font_size:1", "Increase the font size by one point."},
    {"Move Tab Left", "move_tab:-1", "Move the current tab one place to the left."},
    {"Move Tab Right", "move_tab:1", "Move the current tab one place to the right."},
    {"Move Tab to New Window", "move_tab_to_new_window", "Move the current tab into a new window of its own."},
    {"New Tab", "new_tab", "Open a new tab."},
    {"New Window", "new_window", "Open a new window."},
    {"Next Search Result", "navigate_search:next", "Go to the next search result."},
    {"Open Config in New Terminal Window", "open_config:new_window", "Open the config file in a new window using $EDITOR or $VISUAL."},
    {"Open Config Using OS editor", "open_config:os_open", "Open the config file in the default text editor of the operating system."},
    {"Paste from Clipboard", "paste_from_clipboard", "Paste the contents of the clipboard."},
    {"Paste from Selection", "paste_from_selection", "Paste the contents of the selection clipboard."},
    {"Previous Search Result", "navigate_search:previous", "Go to the previous search result."},
    {"Quit", "quit", "Quit the application."},
    {"Redo", "redo", "Redo the last undone action."},
    {"Reload Config", "reload_config", "Reload the configuration file and apply it."},
    {"Reset Font Size", "reset_font_size", "Reset the font size to the configured size."},
    {"Reset Terminal", "reset", "Reset the terminal to its initial state."},
    {"Reset Window Size", "reset_window_size", "Reset the window to its default size."},
    {"Scroll Page Down", "scroll_page_down", "Scroll the screen down by one page."},
    {"Scroll Page Up", "scroll_page_up", "Scroll the screen up by one page."},
    {"Scroll to Bottom", "scroll_to_bottom", "Scroll to the bottom of the screen."},
    {"Scroll to Selection", "scroll_to_selection", "Scroll so that the selection is in view."},
    {"Scroll to Top", "scroll_to_top", "Scroll to the top of the scrollback."},
    {"Search Selection", "search_selection", "Search for the selected text."},
    {"Select All", "select_all", "Select all text on the screen and in the scrollback."},
    {"Show On-Screen Keyboard", "show_on_screen_keyboard", "Show the on-screen keyboard if one is available."},
    {"Show the GTK Inspector", "show_gtk_inspector", "Show the GTK inspector."},
    {"Split Down", "new_split:down", "Split the current terminal downwards."},
    {"Split Left", "new_split:left", "Split the current terminal to the left."},
    {"Split Right", "new_split:right", "Split the current terminal to the right."},
    {"Split Up", "new_split:up", "Split the current terminal upwards."},
    {"Start Search", "start_search", "Start a search in the terminal."},
    {"Switch to Configured Appearance", "set_window_theme:config", "Use the window theme that the configuration sets."},
    {"Switch to Dark Appearance", "set_window_theme:dark", "Use the dark window theme."},
    {"Switch to Light Appearance", "set_window_theme:light", "Use the light window theme."},
    {"Switch to System Appearance", "set_window_theme:system", "Use the window theme of the system."},
    {"Toggle Background Opacity", "toggle_background_opacity", "Toggle the background between opaque and the configured opacity."},
    {"Toggle Float on Top", "toggle_window_float_on_top", "Toggle whether the window floats above all other windows."},
    {"Toggle Fullscreen", "toggle_fullscreen", "Toggle the window in and out of fullscreen."},
    {"Toggle Inspector", "inspector:toggle", "Toggle the terminal inspector."},
    {"Toggle Maximize", "toggle_maximize", "Toggle the window between maximized and its previous size."},
    {"Toggle Mouse Reporting", "toggle_mouse_reporting", "Toggle whether mouse events are reported to terminal applications."},
    {"Toggle Read-Only Mode", "toggle_readonly", "Toggle whether the terminal accepts input."},
    {"Toggle Secure Input", "toggle_secure_input", "Toggle secure keyboard input, which keeps other applications from reading keystrokes."},
    {"Toggle Split Zoom", "toggle_split_zoom", "Toggle the current split between filling the tab and its usual size."},
    {"Toggle Tab Overview", "toggle_tab_overview", "Toggle the overview of all tabs."},
    {"Toggle Window Decorations", "toggle_window_decorations", "Toggle the window's title bar and borders."},
    {"Undo", "undo", "Undo the last action."},
};
// Adding or removing a row stops the build until this number is changed too, and the header
// comment states the same count. It checks only how many rows there are: a misspelled action still
// compiles and shows up as an error when the installer parses that row.
static_assert(std::size(kDefaults) == 95);

}  // namespace

// Replaces whatever the list held, including entries added from earlier config values, so defaults
// and custom entries mix only when the custom ones come afterwards. The arena must be the one that
// the list's arrays came from, since growing the list frees the old arrays through it.
Result<void> command_palette_install_defaults(CommandPaletteEntries& list, const Allocator& arena) {
  // Resetting the count before the reserve has two effects: the request is measured from zero
  // rather than on top of the old entries, and a reallocation copies none of them. The arrays and
  // their capacity stay, so a second install can reuse them. It also means that the old entries
  // are gone from the list even when a later step fails.
  list.count = 0;
  // One reservation covers the whole table, because the append in the loop doesn't check capacity.
  // With a capacity of 0 or 8 the arrays grow to exactly 95; with 60, doubling wins and they grow
  // to 120; with 95 or more nothing is allocated.
  if (auto r = command_palette_entries_reserve(list, arena, std::size(kDefaults)); !r) return r;
  // Table order becomes list order, so moving a row moves the command in the list.
  for (const DefaultEntry& row : kDefaults) {
    // The texts are static, so the parsed actions may refer into them.
    Result<BindingAction> action = action_parse(row.action);
    // A failure here ends the install with the rows so far still in the list: if the third row
    // didn't parse, the count would be 2. The caller has to go by the returned error, not by
    // whether the list is empty.
    if (!action) return fail(action.error());
    // The entry is built by position as action, title, description, which differs from the column
    // order of the table. Title and description have the same type, so the compiler wouldn't
    // notice them swapped. The append can still fail after the reservation, because it also builds
    // the C form of the entry from the arena.
    if (auto r = command_palette_entries_append(list, arena, {*action, row.title, row.description}); !r) return r;
  }
  // Reached only when every row was appended, so the count is now 95.
  return {};
}

}  // namespace plinket::input
