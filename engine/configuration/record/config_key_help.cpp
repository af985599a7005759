// The texts, in key order; each names its key, so a text cannot slip onto
// another key when the list changes.
#include "engine/configuration/record/config_key_help.h"

#include <array>

namespace plinket::config {

namespace {

// One row of the source table: a key and the text shown for it. The rows are written for people to
// edit and are not searched at lookup time; kByKey below rearranges them by key number. A text may
// speak for related settings too: the one under font_family also explains font-family-bold, which
// has no row of its own. Nothing here leads from such a setting back to the row that describes it,
// so each lookup sees just the slot of the key it was given.
struct Help {
  // Decides both where the row must stand and which slot of kByKey receives the text. A new row
  // goes between the neighbours its key has in ConfigKey, not at the end of the table and not by
  // alphabet. The enumerator is a C++ identifier and can differ from the name a user types: class_
  // ends in an underscore because class is a reserved word.
  ConfigKey key;
  // Views a raw string literal, so line breaks, quotes and backslashes reach the reader exactly as
  // typed. That is why the lines stand flush left: indentation would become part of the text, as
  // it does on purpose for examples and lists. A text ends at the first closing parenthesis
  // followed by a double quote. Most rows end without a line feed, but clipboard_read ends with
  // one, so code that prints a text should cope with both. Defaults named in the prose are plain
  // words: if the default font-size of 13 changes, its text has to be changed by hand.
  std::string_view text;
};

// clang-format off
constexpr Help kHelp[] = {
    {ConfigKey::language, R"(Set Plinket's graphical user interface language to a language other than the
system default language. For example:

    language = de

will force the strings in Plinket's graphical user interface to be in German
rather than the system default.

This will not affect the language used by programs run _within_ Plinket.
Those will continue to use the default system language. There are also many
non-GUI elements in Plinket that are not translated - this setting will have
no effect on those.

Warning: This setting cannot be reloaded at runtime. To change the language
you must fully restart Plinket.

GTK only.
Available since 1.3.0.)"},
    {ConfigKey::font_family, R"(The font families to use. This can be repeated to add fallback fonts: the
first family is tried first, then the next, and so on for every character.

An empty value (`font-family = `) clears the list set so far, including the
defaults, so that a later value starts a new list.

`font-family-bold`, `font-family-italic` and `font-family-bold-italic` set
the families of the bold, italic and bold italic styles in the same way.
When they are not set, the style is looked up in the regular families.)"},
    {ConfigKey::font_style, R"(The named font style to use for each of the requested terminal font styles,
such as `Heavy` for a font family that names its styles so.

The value `default` uses the style the font itself chooses; `false` disables
the style entirely, so that for example bold text is drawn with the regular
face.

`font-style` sets the regular style, `font-style-bold`, `font-style-italic`
and `font-style-bold-italic` the others.)"},
    {ConfigKey::font_synthetic_style, R"(Control whether Plinket synthesizes a style when the font lacks one. The
value is a comma-separated list of flags; a flag prefixed with `no-` turns
it off, and `true` or `false` turns all of them on or off:

  * `bold`
  * `italic`
  * `bold-italic`

All three are on by default.)"},
    {ConfigKey::font_feature, R"(Apply a font feature, such as `-calt` to disable ligatures or `+ss01` to
enable a stylistic set. This can be repeated, and one value may hold
several features separated by commas.

An empty value clears the list.)"},
    {ConfigKey::font_size, R"(Font size in points. This value can be a non-integer and the nearest integer
pixel size will be selected. It must lie between `1` and `255`; a size
outside is refused and the previous one kept. The default is `13`.

On macOS the size is in points of the display; elsewhere it is scaled by the
display's scale factor.)"},
    {ConfigKey::font_variation, R"(A repeatable configuration to set one or more font variations values for a
variable font, in the form `id=value`, where `id` is a four-letter axis
name such as `wght` and `value` is a number. For example:

    font-variation = wght=500

`font-variation-bold`, `font-variation-italic` and
`font-variation-bold-italic` set the variations of the other styles.)"},
    {ConfigKey::font_codepoint_map, R"(Force one or a range of Unicode codepoints to map to a specific named font.
The syntax is `U+XXXX=name` for a single codepoint or `U+XXXX-U+YYYY=name`
for a range, with several ranges separated by commas before the `=`. This
can be repeated; later entries win over earlier ones.)"},
    {ConfigKey::clipboard_codepoint_map, R"(Map Unicode codepoints to other codepoints or text when copying to the
clipboard. The syntax is `U+XXXX=U+YYYY` or `U+XXXX=text`, with ranges
written `U+XXXX-U+YYYY`. This can be repeated; later entries win.)"},
    {ConfigKey::font_thicken, R"(Draw fonts with a thicker stroke, if supported.
This is currently only supported on macOS.)"},
    {ConfigKey::font_thicken_strength, R"(Strength of thickening when `font-thicken` is enabled.

Valid values are integers between `0` and `255`. `0` does not correspond to
*no* thickening, rather it corresponds to the lightest available thickening.
The default is `255`.)"},
    {ConfigKey::font_shaping_break, R"(Locations to break font shaping into multiple runs. Valid flags:

  * `cursor` - Break runs under the cursor, so that ligatures do not hide
    the character the cursor is on.

On by default; `no-cursor` turns it off.)"},
    {ConfigKey::alpha_blending, R"(What color space to use when performing alpha blending. Valid values:

  * `native` - The native color space of the operating system.
  * `linear` - Blend in linear space.
  * `linear-corrected` - Blend in linear space and correct the weight of text
    so that it looks like `native` blending.

The default is `native`.)"},
    {ConfigKey::adjust_cell_width, R"(Modify the width and height of the cell, by a number of pixels (`1`, `-1`)
or by a percentage of the current value (`20%`, `-15%`). The value is
applied after the size is taken from the font.

`adjust-cell-width` changes the width, `adjust-cell-height` the height;
text is centered vertically in a taller cell.)"},
    {ConfigKey::adjust_font_baseline, R"(Distance in pixels or percentage adjustment from the bottom of the cell to
the text baseline. Increase to move the baseline up, decrease to move it
down.)"},
    {ConfigKey::adjust_underline_position, R"(Distance in pixels or percentage adjustment from the top of the cell to the
top of the underline. Increase to move the underline down, decrease to move
it up.)"},
    {ConfigKey::adjust_underline_thickness, R"(Thickness in pixels or percentage adjustment of the underline.)"},
    {ConfigKey::adjust_strikethrough_position, R"(Distance in pixels or percentage adjustment from the top of the cell to the
top of the strikethrough.)"},
    {ConfigKey::adjust_strikethrough_thickness, R"(Thickness in pixels or percentage adjustment of the strikethrough.)"},
    {ConfigKey::adjust_overline_position, R"(Distance in pixels or percentage adjustment from the top of the cell to the
top of the overline.)"},
    {ConfigKey::adjust_overline_thickness, R"(Thickness in pixels or percentage adjustment of the overline.)"},
    {ConfigKey::adjust_cursor_thickness, R"(Thickness in pixels or percentage adjustment of the bar cursor and the
outline of the hollow block cursor.)"},
    {ConfigKey::adjust_cursor_height, R"(Height in pixels or percentage adjustment of the cursor.)"},
    {ConfigKey::adjust_box_thickness, R"(Thickness in pixels or percentage adjustment of box drawing characters.)"},
    {ConfigKey::adjust_icon_height, R"(Height in pixels or percentage adjustment of the maximum height of icons
from symbol fonts, such as Nerd Font icons.)"},
    {ConfigKey::grapheme_width_method, R"(The method to use for calculating the cell width of a grapheme cluster.
Valid values:

  * `legacy` - Use the width of each codepoint, as most older programs do.
  * `unicode` - Use the Unicode standard to determine the width.

The default is `unicode`.)"},
    {ConfigKey::freetype_load_flags, R"(FreeType load flags to enable, as a comma-separated list. A flag prefixed
with `no-` turns it off:

  * `hinting` - Enable or disable hinting. On by default.
  * `force-autohint` - Always use the auto-hinter. Off by default.
  * `monochrome` - Render without antialiasing. Off by default.
  * `autohint` - Allow the auto-hinter. On by default.
  * `light` - Use a lighter hinting style. On by default.

Linux only.)"},
    {ConfigKey::theme, R"(A theme to use, by name from the theme folders or by absolute path. The
theme is a configuration file whose settings apply before the rest.

To follow the system's light or dark mode, give two themes:

    theme = light:Day,dark:Night

Any setting in the configuration overrides the theme's.)"},
    {ConfigKey::background, R"(Background color for the window.
Specified as either hex (`#RRGGBB` or `RRGGBB`) or a named X11 color.)"},
    {ConfigKey::foreground, R"(Foreground color for the window.
Specified as either hex (`#RRGGBB` or `RRGGBB`) or a named X11 color.)"},
    {ConfigKey::background_image, R"(Background image for the terminal, as a path to a PNG or JPEG file. The
image is drawn behind the cell backgrounds, which are drawn with
`background-opacity`.)"},
    {ConfigKey::background_image_opacity, R"(Opacity of the background image, relative to the `background-opacity`. The
default is `1`; values above `1` make the image more opaque than the
background color.)"},
    {ConfigKey::background_image_position, R"(Position of the background image. Valid values are `top-left`,
`top-center`, `top-right`, `center-left`, `center-center`, `center-right`,
`bottom-left`, `bottom-center`, `bottom-right` and `center`.

The default is `center`.)"},
    {ConfigKey::background_image_fit, R"(Fit of the background image. Valid values:

  * `contain` - Scale the image to fit inside the window, keeping its
    aspect ratio.
  * `cover` - Scale the image to cover the window, keeping its aspect ratio.
  * `stretch` - Stretch the image to the window.
  * `none` - Do not scale the image.

The default is `contain`.)"},
    {ConfigKey::background_image_repeat, R"(Repeat the background image to fill the window when it is smaller than the
window. The default is `false`.)"},
    {ConfigKey::selection_foreground, R"(The foreground and background color for selection. If this is not set, then
the selection color is just the inverted window background and foreground
(note: not to be confused with the cell bg/fg).

Besides a color, the values `cell-foreground` and `cell-background` use the
colors of the selected cell. `selection-background` sets the background.)"},
    {ConfigKey::selection_clear_on_typing, R"(Whether to clear selected text when typing. The default is `true`.)"},
    {ConfigKey::selection_clear_on_copy, R"(Whether to clear selected text after copying it. The default is `false`.)"},
    {ConfigKey::selection_word_chars, R"(The characters that mark the boundaries of a word when selecting by
double-click, written as one text. The default holds whitespace and common
punctuation.)"},
    {ConfigKey::minimum_contrast, R"(The minimum contrast ratio between the foreground and background colors,
from `1` (no adjustment) to `21` (black on white). When the contrast is
lower, the foreground is changed to meet it.)"},
    {ConfigKey::palette, R"(Color palette for the 256 color form that many terminal applications use.
The syntax is `N=COLOR`, where `N` is `0` to `255` and `COLOR` is a hex color
or a named X11 color. For example:

    palette = 5=#BB78D9

This can be repeated; each value sets one entry.)"},
    {ConfigKey::palette_generate, R"(Whether to generate the entries `16` to `255` of the palette from the base
sixteen colors and the background and foreground, rather than using the
standard colors. Entries set with `palette` are kept. The default is
`false`.)"},
    {ConfigKey::palette_harmonious, R"(Invert the direction of the generated palette for light themes, so that
the generated colors go from the background towards the foreground. Only
has an effect with `palette-generate`. The default is `false`.)"},
    {ConfigKey::cursor_color, R"(The color of the cursor. If this is not set, a default will be chosen.

Besides a color, the values `cell-foreground` and `cell-background` use the
colors of the cell under the cursor.)"},
    {ConfigKey::cursor_opacity, R"(The opacity level (opposite of transparency) of the cursor, from `0` to
`1`; a value outside is refused. The default is `1`.)"},
    {ConfigKey::cursor_style, R"(The style of the cursor. Valid values:

  * `bar`
  * `block`
  * `underline`
  * `block_hollow`

The default is `bar`. Programs running in the terminal can change it.)"},
    {ConfigKey::cursor_style_blink, R"(Sets the default blinking state of the cursor. When not set, the cursor
blinks by default and programs can change it; `true` and `false` set the
state explicitly.)"},
    {ConfigKey::cursor_text, R"(The color of the text under the cursor. If this is not set, a default will
be chosen. The values `cell-foreground` and `cell-background` use the
colors of the cell under the cursor.)"},
    {ConfigKey::cursor_click_to_move, R"(Enables the ability to move the cursor at prompts by clicking with the
mouse. Requires shell integration. The default is `true`.)"},
    {ConfigKey::mouse_hide_while_typing, R"(Hide the mouse immediately when typing. The mouse becomes visible again
when it is moved. The default is `false`.)"},
    {ConfigKey::scroll_to_bottom, R"(When to scroll the terminal to the bottom, as comma-separated flags:

  * `keystroke` - On a keystroke that sends input. On by default.
  * `output` - On new output. Off by default.)"},
    {ConfigKey::mouse_shift_capture, R"(Determines whether running programs can detect the shift key pressed with a
mouse click. Valid values:

  * `true` - Shift is sent to the program unless it asks otherwise.
  * `false` - Shift extends the selection unless the program asks otherwise.
  * `always` - Shift is always sent to the program.
  * `never` - Shift always extends the selection.

The default is `false`.)"},
    {ConfigKey::mouse_reporting, R"(Whether mouse events are reported to programs that ask for them. The
default is `true`.)"},
    {ConfigKey::mouse_scroll_multiplier, R"(Multiplier for scrolling distance with the mouse wheel. A single number
applies to both precision (touchpad) and discrete (wheel) scrolling;
`precision:N` and `discrete:N` set one of them. The defaults are `1` for
precision and `3` for discrete scrolling.)"},
    {ConfigKey::background_opacity, R"(The opacity level (opposite of transparency) of the background. A value of
`1` is fully opaque and a value of `0` is fully transparent; a value
outside `0` to `1` is refused. The default is `1`.)"},
    {ConfigKey::background_opacity_cells, R"(Apply the background opacity to cells with an explicit background color
too. The default is `false`.)"},
    {ConfigKey::background_blur, R"(Whether to blur the background when `background-opacity` is less than `1`.
Valid values are `true` (a default radius of `20`), `false`, or a radius as
a positive integer. On macOS the values `macos-glass-regular` and
`macos-glass-clear` use the system's glass effect.)"},
    {ConfigKey::unfocused_split_opacity, R"(The opacity level of unfocused splits, from `0.15` to `1`. The default is
`0.7`.)"},
    {ConfigKey::unfocused_split_fill, R"(The color to dim unfocused splits with. Defaults to the background color.)"},
    {ConfigKey::split_divider_color, R"(The color of the divider between splits. If this is not set, a default
will be chosen.)"},
    {ConfigKey::split_preserve_zoom, R"(Whether a zoomed split stays zoomed, as comma-separated flags:

  * `navigation` - Keep the zoom when moving to another split. Off by
    default.)"},
    {ConfigKey::search_foreground, R"(The foreground and background colors of search matches. The values
`cell-foreground` and `cell-background` use the colors of the matched
cell. `search-background` sets the background.)"},
    {ConfigKey::search_selected_foreground, R"(The foreground and background colors of the selected search match.
`search-selected-background` sets the background.)"},
    {ConfigKey::command, R"(The command to run, usually a shell. If this is not set, the user's login
shell is used. A value prefixed with `direct:` runs the program without a
shell; a value prefixed with `shell:` runs it through `/bin/sh -c`.)"},
    {ConfigKey::initial_command, R"(The command to run in the first terminal only, in the same syntax as
`command`. Later terminals use `command`.)"},
    {ConfigKey::notify_on_command_finish, R"(When to notify that a command has finished. Requires shell integration.
Valid values:

  * `never`
  * `unfocused` - Only when the terminal is not focused.
  * `always`

The default is `never`.)"},
    {ConfigKey::notify_on_command_finish_action, R"(How to notify that a command has finished, as comma-separated flags:

  * `bell` - Ring the bell. On by default.
  * `notify` - Send a desktop notification. Off by default.)"},
    {ConfigKey::notify_on_command_finish_after, R"(The minimum time a command must run before its end is notified. The
default is `5s`.)"},
    {ConfigKey::env, R"(Extra environment variables for the command, as `NAME=value`. This can be
repeated; `NAME=` removes a variable, and an empty value clears the list.)"},
    {ConfigKey::input, R"(Data to send to the command as input when it starts, as `raw:text` or
`path:file`. This can be repeated; an empty value clears the list.)"},
    {ConfigKey::wait_after_command, R"(Keep the terminal open after the command exits, until a key is pressed.
The default is `false`.)"},
    {ConfigKey::abnormal_command_exit_runtime, R"(The number of milliseconds of runtime below which a command that exits is
treated as having failed, and an error is shown. The default is `250`.)"},
    {ConfigKey::scrollback_limit_bytes, R"(The size of the scrollback buffer in bytes, which holds the lines above
the screen. `unlimited` lifts the limit. The default is `50000000`.)"},
    {ConfigKey::scrollback_limit_lines, R"(The number of lines the scrollback buffer may hold, besides its size in
bytes. `unlimited` lifts the limit; it is the default.)"},
    {ConfigKey::scrollback_compression, R"(Compress the scrollback buffer in memory. The default is `true`.)"},
    {ConfigKey::scrollbar, R"(When to show a scrollbar. Valid values:

  * `system` - As the system's settings say.
  * `never`

The default is `system`.)"},
    {ConfigKey::link, R"(Match a regular expression against the terminal text and associate clicking
it with an action. This is not yet settable; the built-in URL matching is
controlled with `link-url`.)"},
    {ConfigKey::link_url, R"(Enable URL matching. URLs are matched on hover with the modifier held and
open when clicked. The default is `true`.)"},
    {ConfigKey::link_osc8, R"(Enable links that programs mark with OSC 8. The default is `true`.)"},
    {ConfigKey::link_previews, R"(Show the target of a link when hovering it. Valid values:

  * `true`
  * `false`
  * `osc8` - Only for links marked with OSC 8.

The default is `true`.)"},
    {ConfigKey::maximize, R"(Start new windows maximized. The default is `false`.)"},
    {ConfigKey::fullscreen, R"(Start new windows in fullscreen. Valid values are `false`, `true`, and on
macOS `non-native`, `non-native-visible-menu` and `non-native-padded-notch`.
The default is `false`.)"},
    {ConfigKey::title, R"(The title of the window. If this is not set, programs running in the
terminal set it. The title cannot then be changed by programs.)"},
    {ConfigKey::class_, R"(The class of the application, which some window managers use. On Linux it
is the application ID. It must be a valid application ID, such as
`com.example.Plinket`.

GTK only.)"},
    {ConfigKey::x11_instance_name, R"(The X11 instance name of the window. If this is not set, the name is taken
from the program.

GTK only.)"},
    {ConfigKey::working_directory, R"(The directory to change to after starting the command. The value `home`
uses the user's home directory and `inherit` the directory of the process
that launched Plinket.)"},
    {ConfigKey::keybind, R"(Key bindings, in the form `trigger=action`, where the trigger is a key with
optional modifiers (`ctrl+a`, `super+shift+t`) and the action one of the
binding actions with an optional parameter after a colon. For example:

    keybind = ctrl+shift+t=new_tab
    keybind = super+k=clear_screen

The value `clear` removes all bindings, including the defaults; a trigger
bound to `unbind` removes that binding.

Triggers may carry prefixes: `all:` applies the binding to all terminals,
`global:` system-wide, `unconsumed:` passes the key on as well and
`performable:` only consumes the key when the action can be performed.

## Chained Actions

A value starting with `chain=` adds another action to the last binding:

    keybind = ctrl+a=new_window
    keybind = chain=toggle_fullscreen

## Key Tables

A trigger prefixed with a table name and a slash, `name/trigger=action`,
puts the binding into a named key table, which an `activate_key_table`
action makes active.)"},
    {ConfigKey::key_remap, R"(Remap one modifier key to another, as `from=to`, such as `ctrl=super`. Left
and right variants are written `left_ctrl` or `right_alt`. This can be
repeated; an empty value clears the list.)"},
    {ConfigKey::window_padding_x, R"(Horizontal window padding, in points, between the terminal cells and the
left and right edges of the window. One value applies to both sides;
`left,right` sets them apart. The default is `12`.)"},
    {ConfigKey::window_padding_y, R"(Vertical window padding, in points, between the terminal cells and the top
and bottom edges of the window. One value applies to both sides;
`top,bottom` sets them apart. The default is `12`.)"},
    {ConfigKey::window_padding_balance, R"(Balance the extra space left after the padding. Valid values:

  * `false`
  * `true` - Spread the space over all sides.
  * `equal` - Make the padding equal on all sides.

The default is `true`.)"},
    {ConfigKey::window_padding_color, R"(The color of the padding area. Valid values:

  * `background` - The background color.
  * `extend` - Extend the nearest cell's background.
  * `extend-always` - Extend it in every case.

The default is `background`.)"},
    {ConfigKey::window_vsync, R"(Synchronize rendering with the screen refresh rate. The default is `true`.

macOS only.)"},
    {ConfigKey::window_inherit_working_directory, R"(Whether new windows, tabs and splits use the working directory of the
focused terminal. The default is `true`.)"},
    {ConfigKey::tab_inherit_working_directory, R"(Whether new tabs use the working directory of the focused terminal. The
default is `true`.)"},
    {ConfigKey::split_inherit_working_directory, R"(Whether new splits use the working directory of the focused terminal. The
default is `true`.)"},
    {ConfigKey::window_inherit_font_size, R"(Whether new windows, tabs and splits use the font size of the focused
terminal. The default is `true`.)"},
    {ConfigKey::window_decoration, R"(Configure the window decorations. Valid values:

  * `auto` - The system's choice.
  * `client` - Decorations drawn by Plinket.
  * `server` - Decorations drawn by the window manager.
  * `none` - No decorations.

`true` is `auto` and `false` is `none`. The default is `auto`.)"},
    {ConfigKey::window_title_font_family, R"(The font family of the window title. If this is not set, the system font
is used.)"},
    {ConfigKey::window_subtitle, R"(The subtitle of the window. Valid values:

  * `false` - No subtitle.
  * `working-directory` - The working directory of the focused terminal.

The default is `false`. GTK only.)"},
    {ConfigKey::window_theme, R"(The theme of the window decorations. Valid values:

  * `auto` - Light or dark after the background color.
  * `system` - The system's theme.
  * `light`
  * `dark`
  * `plinket` - Colors taken from the terminal's configuration.

The default is `auto`.)"},
    {ConfigKey::window_colorspace, R"(The color space for interpreting terminal colors. Valid values are `srgb`
and `display-p3`. The default is `srgb`.

macOS only.)"},
    {ConfigKey::window_height, R"(The initial window size, in terminal grid cells. `window-height` sets the
rows and `window-width` the columns; both must be set to take effect. The
default is `0`: the system chooses.)"},
    {ConfigKey::window_position_x, R"(The initial window position, in pixels from the top left of the primary
screen. `window-position-x` and `window-position-y` must both be set to take
effect. If they are not set, the system chooses.

macOS only.)"},
    {ConfigKey::window_save_state, R"(Whether to save and restore the window state. Valid values:

  * `default` - As the system's settings say.
  * `never`
  * `always`

The default is `default`. macOS only.)"},
    {ConfigKey::window_step_resize, R"(Resize the window in steps of whole cells. The default is `false`.

macOS only.)"},
    {ConfigKey::window_new_tab_position, R"(Where to open new tabs. Valid values:

  * `current` - After the current tab.
  * `end` - After the last tab.

The default is `current`.)"},
    {ConfigKey::window_show_tab_bar, R"(When to show the tab bar. Valid values:

  * `always`
  * `auto` - When there is more than one tab.
  * `never`

The default is `auto`. GTK only.)"},
    {ConfigKey::window_titlebar_background, R"(The background color of the window's title bar. If this is not set, a
default will be chosen.)"},
    {ConfigKey::window_titlebar_foreground, R"(The foreground color of the window's title bar. If this is not set, a
default will be chosen.)"},
    {ConfigKey::drag_handle, R"(When to show a handle for dragging the window. Valid values are `always`,
`auto` and `never`. The default is `auto`.)"},
    {ConfigKey::resize_overlay, R"(When to show the overlay with the grid size while resizing. Valid values:

  * `always`
  * `never`
  * `after-first` - Not for the first size of the window.

The default is `after-first`.)"},
    {ConfigKey::resize_overlay_position, R"(Where to show the resize overlay. Valid values are `center`, `top-left`,
`top-center`, `top-right`, `bottom-left`, `bottom-center` and
`bottom-right`. The default is `center`.)"},
    {ConfigKey::resize_overlay_duration, R"(How long the resize overlay stays after the window stops resizing. The
default is `750ms`.)"},
    {ConfigKey::focus_follows_mouse, R"(Focus the split under the mouse when it moves. The default is `false`.)"},
    {ConfigKey::clipboard_read, R"(Whether to allow programs running in the terminal to read/write to the
system clipboard (OSC 52, for googling). The default is to allow clipboard
reading after prompting the user and allow writing unconditionally.

Valid values are:

  * `ask`
  * `allow`
  * `deny`
)"},
    {ConfigKey::clipboard_write_limit_bytes, R"(The largest text in bytes that a program may write to the clipboard.
`unlimited` lifts the limit. The default is `67108864`.)"},
    {ConfigKey::clipboard_trim_trailing_spaces, R"(Trim trailing spaces from lines when copying. The default is `true`.)"},
    {ConfigKey::clipboard_paste_protection, R"(Ask before pasting text that could run commands, such as text with line
feeds. The default is `true`.)"},
    {ConfigKey::clipboard_paste_bracketed_safe, R"(Treat pastes to programs that use bracketed paste as safe. The default is
`true`.)"},
    {ConfigKey::title_report, R"(Allow programs to query the window title. The default is `false`, because
the title can be used to inject text.)"},
    {ConfigKey::image_storage_limit, R"(The largest amount of image data in bytes that a terminal keeps. `0`
disables images. The default is `320000000`.)"},
    {ConfigKey::copy_on_select, R"(Whether selecting text copies it. Valid values:

  * `none`
  * `primary` - To the selection clipboard.
  * `clipboard` - To the system clipboard.
  * `both`

The default is `primary`.)"},
    {ConfigKey::right_click_action, R"(What a right click does. Valid values are `ignore`, `paste`, `copy`,
`copy-or-paste` and `context-menu`. The default is `context-menu`.)"},
    {ConfigKey::middle_click_action, R"(What a middle click does. Valid values are `primary-paste`,
`clipboard-paste` and `ignore`. The default is `primary-paste`.)"},
    {ConfigKey::click_repeat_interval, R"(The time in milliseconds between clicks that counts as a double or triple
click. The default is `0`: the system's setting.)"},
    {ConfigKey::config_file, R"(Additional configuration files to read, after the file that names them.
A path prefixed with `?` may be missing. This can be repeated; an empty
value clears the list.)"},
    {ConfigKey::config_default_files, R"(Whether to read the default configuration files. The default is `true`.
Only meaningful on the command line.)"},
    {ConfigKey::confirm_close_surface, R"(Whether to confirm closing a terminal. Valid values:

  * `false`
  * `true` - When a program is running.
  * `always`

The default is `true`.)"},
    {ConfigKey::quit_after_last_window_closed, R"(Quit the application when the last window closes. The default is `false`.)"},
    {ConfigKey::quit_after_last_window_closed_delay, R"(How long to wait after the last window closes before quitting. If this is
not set, the application quits at once. Linux only.)"},
    {ConfigKey::initial_window, R"(Open a window when the application starts. The default is `true`.)"},
    {ConfigKey::undo_timeout, R"(How long a closed terminal, tab or window can be brought back with undo.
`0` disables undo. The default is `5s`.)"},
    {ConfigKey::quick_terminal_position, R"(Where the quick terminal appears. Valid values are `top`, `bottom`, `left`,
`right` and `center`. The default is `top`.)"},
    {ConfigKey::quick_terminal_size, R"(The size of the quick terminal, as a percentage (`50%`) or pixels (`600px`).
A second value after a comma sets the other dimension. If this is not set,
a default will be chosen.)"},
    {ConfigKey::gtk_quick_terminal_layer, R"(The layer of the quick terminal. Valid values are `overlay`, `top`,
`bottom` and `background`. The default is `top`.

GTK only.)"},
    {ConfigKey::gtk_quick_terminal_namespace, R"(The namespace of the quick terminal's layer. The default is
`plinket-quick-terminal`.

GTK only.)"},
    {ConfigKey::quick_terminal_screen, R"(The screen on which the quick terminal appears. Valid values:

  * `main` - The main screen.
  * `mouse` - The screen with the mouse.
  * `macos-menu-bar` - The screen with the menu bar.

The default is `main`. macOS only.)"},
    {ConfigKey::quick_terminal_animation_duration, R"(The duration in seconds of the quick terminal's animation. `0` disables it.
The default is `0.2`.)"},
    {ConfigKey::quick_terminal_autohide, R"(Hide the quick terminal when it loses focus. The default is `true`.)"},
    {ConfigKey::quick_terminal_space_behavior, R"(What the quick terminal does when the desktop space changes. Valid values
are `remain` and `move`. The default is `move`.

macOS only.)"},
    {ConfigKey::quick_terminal_keyboard_interactivity, R"(Whether the quick terminal takes keyboard focus. Valid values are `none`,
`on-demand` and `exclusive`. The default is `on-demand`.

GTK only.)"},
    {ConfigKey::shell_integration, R"(Whether to inject shell integration. Valid values:

  * `none`
  * `detect` - Detect the shell from the command.
  * `bash`, `elvish`, `fish`, `nushell`, `zsh`

The default is `detect`.)"},
    {ConfigKey::shell_integration_features, R"(Shell integration features, as comma-separated flags:

  * `cursor` - Bar cursor at the prompt. On by default.
  * `sudo` - Keep the terminal's environment in sudo. Off by default.
  * `title` - Set the title from the shell. On by default.
  * `ssh-env` - Forward the terminal type over SSH. Off by default.
  * `ssh-terminfo` - Install the terminfo over SSH. Off by default.
  * `path` - Add the engine's tools to the path. On by default.)"},
    {ConfigKey::command_palette_entry, R"(An entry of the command palette, as `title:"...",action:"..."` with an
optional `description:"..."`. This can be repeated; an empty value clears
the list, including the default entries.)"},
    {ConfigKey::osc_color_report_format, R"(The format of color reports to programs. Valid values are `none`, `8-bit`
and `16-bit`. The default is `16-bit`.)"},
    {ConfigKey::vt_kam_allowed, R"(Allow programs to lock the keyboard with the KAM mode. The default is
`false`.)"},
    {ConfigKey::vt_window_resize_allowed, R"(Allow programs to resize the window. The default is `false`.)"},
    {ConfigKey::vt_xt_checksum_report, R"(Allow programs to ask for a checksum of the screen. The default is `false`.)"},
    {ConfigKey::vt_xt_checksum_extension, R"(The checksum options of screen checksum reports, as comma-separated flags
`negate`, `attributes`, `trim`, `undrawn` and `full`.)"},
    {ConfigKey::custom_shader, R"(Custom shaders to run after the terminal is drawn, as paths. This can be
repeated; the shaders run in order. An empty value clears the list.)"},
    {ConfigKey::custom_shader_animation, R"(Whether custom shaders animate. Valid values:

  * `false`
  * `true` - While the terminal is focused.
  * `always`

The default is `true`.)"},
    {ConfigKey::bell_features, R"(What the bell does, as comma-separated flags:

  * `system` - The system's bell. Off by default.
  * `audio` - Play `bell-audio-path`. Off by default.
  * `attention` - Ask for the user's attention. On by default.
  * `title` - Mark the title. On by default.
  * `border` - Flash the border. Off by default.)"},
    {ConfigKey::bell_audio_path, R"(The sound file to play for the bell with the `audio` feature.)"},
    {ConfigKey::bell_audio_volume, R"(The volume of the bell sound, from `0` to `1`. The default is `0.5`.)"},
    {ConfigKey::app_notifications, R"(Notifications the application shows, as comma-separated flags:

  * `clipboard-copy` - After copying. On by default.
  * `config-reload` - After reloading the configuration. On by default.)"},
    {ConfigKey::macos_non_native_fullscreen, R"(Use a fullscreen that does not take a desktop space of its own. Valid
values are `false`, `true`, `visible-menu` and `padded-notch`. The default
is `false`.

macOS only.)"},
    {ConfigKey::macos_window_buttons, R"(Whether the window buttons show. Valid values are `visible` and `hidden`.
The default is `visible`.

macOS only.)"},
    {ConfigKey::macos_titlebar_style, R"(The style of the title bar. Valid values are `native`, `transparent`,
`tabs` and `hidden`. The default is `transparent`.

macOS only.)"},
    {ConfigKey::macos_titlebar_proxy_icon, R"(Whether the title bar shows the proxy icon of the working directory. Valid
values are `visible` and `hidden`. The default is `visible`.

macOS only.)"},
    {ConfigKey::macos_dock_drop_behavior, R"(What dropping a file on the dock icon opens. Valid values are `new-tab`
and `new-window`. The default is `new-tab`.

macOS only.)"},
    {ConfigKey::macos_option_as_alt, R"(Treat the option key as alt. Valid values are `false`, `true`, `left` and
`right`. If this is not set, the keyboard layout decides.

macOS only.)"},
    {ConfigKey::macos_window_shadow, R"(Whether the window has a shadow. The default is `true`.

macOS only.)"},
    {ConfigKey::macos_hidden, R"(Hide the application from the dock and the application switcher. Valid
values are `never` and `always`. The default is `never`.

macOS only.)"},
    {ConfigKey::macos_auto_secure_input, R"(Turn on secure input when a password prompt is detected. The default is
`true`.

macOS only.)"},
    {ConfigKey::macos_secure_input_indication, R"(Show an indicator while secure input is on. The default is `true`.

macOS only.)"},
    {ConfigKey::macos_applescript, R"(Allow AppleScript to control the application. The default is `true`.

macOS only.)"},
    {ConfigKey::macos_icon, R"(The application icon. Valid values are `official`, `blueprint`,
`chalkboard`, `microchip`, `glass`, `holographic`, `paper`, `retro`, `xray`,
`custom` (the file of `macos-custom-icon`) and `custom-style`. The default
is `official`.

macOS only.)"},
    {ConfigKey::macos_custom_icon, R"(The icon file for the `custom` icon.

macOS only.)"},
    {ConfigKey::macos_icon_frame, R"(The frame of the `custom-style` icon. Valid values are `aluminum`, `beige`,
`plastic` and `chrome`. The default is `aluminum`.

macOS only.)"},
    {ConfigKey::macos_icon_wimble_color, R"(The color of the wimble of the `custom-style` icon.

macOS only.)"},
    {ConfigKey::macos_icon_screen_color, R"(The colors of the screen of the `custom-style` icon, as comma-separated
colors forming a gradient.

macOS only.)"},
    {ConfigKey::macos_shortcuts, R"(Whether programs may run the system's shortcuts. Valid values are `ask`,
`allow` and `deny`. The default is `ask`.

macOS only.)"},
    {ConfigKey::linux_cgroup, R"(Put each terminal into its own cgroup. Valid values are `never`, `always`
and `single-instance`. The default is `never`.

Linux only.)"},
    {ConfigKey::linux_cgroup_memory_limit, R"(The memory limit in bytes of each terminal's cgroup. If this is not set,
there is no limit.

Linux only.)"},
    {ConfigKey::linux_cgroup_processes_limit, R"(The process limit of each terminal's cgroup. If this is not set, there is
no limit.

Linux only.)"},
    {ConfigKey::linux_cgroup_hard_fail, R"(Fail to start when the cgroups cannot be set up. The default is `false`.

Linux only.)"},
    {ConfigKey::gtk_opengl_debug, R"(Enable or disable GTK's OpenGL debugging logs. The default is `true` for
debug builds, `false` for all others.

Available since: 1.1.0)"},
    {ConfigKey::gtk_single_instance, R"(Whether the application runs as a single instance. Valid values are
`false`, `true` and `detect`. The default is `detect`.

GTK only.)"},
    {ConfigKey::gtk_titlebar, R"(Whether windows have a title bar. The default is `true`.

GTK only.)"},
    {ConfigKey::gtk_tabs_location, R"(Where the tab bar is. Valid values are `top` and `bottom`. The default is
`top`.

GTK only.)"},
    {ConfigKey::gtk_tabs_inverted, R"(Invert the order of tabs. The default is `false`.

GTK only.)"},
    {ConfigKey::gtk_titlebar_hide_when_maximized, R"(Hide the title bar of maximized windows. The default is `false`.

GTK only.)"},
    {ConfigKey::gtk_toolbar_style, R"(The style of the toolbar. Valid values are `flat`, `raised` and
`raised-border`. The default is `raised`.

GTK only.)"},
    {ConfigKey::gtk_titlebar_style, R"(The style of the title bar. Valid values are `native` and `tabs`. The
default is `native`.

GTK only.)"},
    {ConfigKey::gtk_wide_tabs, R"(Make tabs fill the tab bar. The default is `true`.

GTK only.)"},
    {ConfigKey::gtk_horizontal_tab_scroll, R"(Scroll through tabs with the horizontal scroll wheel. The default is
`true`.

GTK only.)"},
    {ConfigKey::gtk_custom_css, R"(Custom CSS files to load, as paths. This can be repeated; an empty value
clears the list.

GTK only.)"},
    {ConfigKey::desktop_notifications, R"(Allow programs to show desktop notifications. The default is `true`.)"},
    {ConfigKey::progress_style, R"(Show the progress that programs report. The default is `true`.)"},
    {ConfigKey::bold_color, R"(The color of bold text. A color, or `bright` for the bright variant of the
text's palette color. If this is not set, bold text keeps its color.)"},
    {ConfigKey::faint_opacity, R"(The opacity of faint text, from `0` to `1`. The default is `0.5`.)"},
    {ConfigKey::term, R"(The value of the `TERM` environment variable of the command. The default
is `xterm-plinket`.)"},
    {ConfigKey::enquiry_response, R"(String to send when we receive `ENQ` (`0x05`) from the command that we are
running. Defaults to an empty string if not set.)"},
    {ConfigKey::async_backend, R"(The event loop backend. Valid values are `auto`, `epoll` and `io_uring`.
The default is `auto`.

Linux only.)"},
    {ConfigKey::auto_update, R"(Whether to check for updates. Valid values are `off` (only when asked
for), `check` (at start and once a day, offering what is found) and
`download` (the same, with the update downloaded and verified before it is
offered). If this is not set, the choice kept in the application's own
preferences is used, and checks are on until it is made.)"},
    {ConfigKey::auto_update_channel, R"(The channel to update from. Valid values are `tip` and `stable`. A release
the update feed marks as a tip release is offered only on `tip`; every other
release is offered on both. If this is not set, `tip` is used.)"},
};
// clang-format on

constexpr bool in_key_order() {
  // Starts at 1 because each step looks back at the row before. For 197 rows that makes 196
  // comparisons. A table with a single row would skip the loop and count as ordered.
  for (size_t i = 1; i < std::size(kHelp); ++i) {
    // The test is >= and not >, so two neighbouring rows with the same key are refused as well as
    // a falling pair. With key numbers 3, 5, 5 the first pair passes, and the second stops the
    // loop because 5 >= 5. With 3, 7, 5 it stops at 7 >= 5.
    if (kHelp[i - 1].key >= kHelp[i].key) return false;
  }
  // Reaching this point means every key is greater than the one before it, and so greater than all
  // earlier ones. No key can then occur twice anywhere in the table, not just in neighbouring
  // rows, and the loop that fills kByKey writes each slot at most once.
  return true;
}
// Breaks the build when a row is misplaced or repeated, or when ConfigKey is reordered without
// moving the rows along with it. The lookup itself would work with rows in another order, since
// every row carries its key; what the rule prevents is a duplicate, where the later text would
// silently replace the earlier one. It looks at keys alone, so whether the wording fits its key
// remains with whoever edits the row.
static_assert(in_key_order());
// Catches what the order check cannot: a lost row. Removing the theme row, for example, leaves the
// other keys still rising, so in_key_order() holds, but the table then has 196 rows and the build
// stops here. Without this check the key would quietly have an empty help text. The number has to
// be changed by hand together with each row added or removed on purpose.
static_assert(std::size(kHelp) == 197);

// The table the lookups read, with one slot per key number, so finding a text is a single array
// access instead of a search through kHelp. The lambda is called on the spot and, since the result
// is constexpr, runs during compilation: no start-up code fills the array, it can be read from
// other static initializers, and threads can read it without a lock. A slot holds a pointer and a
// length, not a copy of the text; the literals behind them last as long as the program.
constexpr std::array<std::string_view, kConfigKeyCount> kByKey = [] {
  // Every slot begins as an empty view. There are kConfigKeyCount slots but only as many texts as
  // kHelp has rows, so the slot of a key without a row stays empty, and that is how a missing text
  // shows itself to callers.
  std::array<std::string_view, kConfigKeyCount> texts{};
  // The key's number serves as the index, which relies on the keys being numbered from 0 to below
  // kConfigKeyCount. A row whose key lay outside that range would not write past the array:
  // indexing out of bounds is not allowed in a constant expression, so the build would fail.
  // Because the rows have distinct keys, the order in which they are visited does not affect the
  // result.
  for (const Help& help : kHelp) texts[static_cast<size_t>(help.key)] = help.text;
  return texts;
}();

}  // namespace

// The key must be a real one, with a number below kConfigKeyCount. The index is not checked at run
// time, so a number cast to ConfigKey without a range check could read past the table. An empty
// result means that the key has no text of its own. The view can be kept for the life of the
// program. Test it with empty() before handing data() to a C function, because the data() of an
// untouched slot is null.
std::string_view config_key_help(ConfigKey key) { return kByKey[static_cast<size_t>(key)]; }

// The same lookup for callers that hold a setting's name, as a user writes it, instead of its key.
// "font-size" is resolved to its key and gives the text that begins "Font size in points". An
// empty result has two possible causes: the name is unknown, or the key has no text. A caller that
// must tell them apart calls config_key_find itself. The result points into the help table and not
// into the name, so the buffer holding the name may be released right after the call.
std::string_view config_key_help_text(std::string_view name) {
  // The name is passed on exactly as received, without trimming blanks or changing case, so which
  // spellings match is decided by config_key_find alone.
  auto key = config_key_find(name);
  // Has to come before the dereference below, since there is no key to read when the name was not
  // found. An unknown name is thus an ordinary outcome with an empty text, not an error that
  // callers have to handle separately.
  if (!key) return {};
  // Goes through config_key_help instead of indexing kByKey again, so a lookup by name and one by
  // key give the same text, and a change to how texts are found needs to be made in one place.
  return config_key_help(*key);
}

}  // namespace plinket::config
