// Binding actions: what a key binding, a palette entry or a host request
// asks the engine to do. A `BindingAction` is a kind and at most one
// parameter; its text form is the kind's name, optionally followed by ":"
// and the parameter. The kinds, their parameter types and defaults are one
// table below, from which the names, the parser, the writer, the hash and
// the equality derive.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::input {

// X(name, parameter type, default enumeration value or -1)
#define PLINKET_BINDING_ACTIONS(X)                          \
  X(ignore, none, -1)                                       \
  X(unbind, none, -1)                                       \
  X(csi, text, -1)                                          \
  X(esc, text, -1)                                          \
  X(text, text, -1)                                         \
  X(cursor_key, cursor_key, -1)                             \
  X(reset, none, -1)                                        \
  X(copy_to_clipboard, copy_format, 3)                      \
  X(paste_from_clipboard, none, -1)                         \
  X(paste_from_selection, none, -1)                         \
  X(copy_url_to_clipboard, none, -1)                        \
  X(copy_title_to_clipboard, none, -1)                      \
  X(increase_font_size, f32, -1)                            \
  X(decrease_font_size, f32, -1)                            \
  X(reset_font_size, none, -1)                              \
  X(set_font_size, f32, -1)                                 \
  X(search, text, -1)                                       \
  X(search_selection, none, -1)                             \
  X(navigate_search, navigate_direction, -1)                \
  X(start_search, none, -1)                                 \
  X(end_search, none, -1)                                   \
  X(clear_screen, none, -1)                                 \
  X(select_all, none, -1)                                   \
  X(scroll_to_top, none, -1)                                \
  X(scroll_to_bottom, none, -1)                             \
  X(scroll_to_selection, none, -1)                          \
  X(scroll_to_row, u64, -1)                                 \
  X(scroll_page_up, none, -1)                               \
  X(scroll_page_down, none, -1)                             \
  X(scroll_page_fractional, f32, -1)                        \
  X(scroll_page_lines, i16, -1)                             \
  X(adjust_selection, selection_adjustment, -1)             \
  X(jump_to_prompt, i16, -1)                                \
  X(write_scrollback_file, write_file, -1)                  \
  X(write_screen_file, write_file, -1)                      \
  X(write_selection_file, write_file, -1)                   \
  X(new_window, none, -1)                                   \
  X(new_tab, none, -1)                                      \
  X(previous_tab, none, -1)                                 \
  X(next_tab, none, -1)                                     \
  X(last_tab, none, -1)                                     \
  X(goto_tab, u64, -1)                                      \
  X(move_tab, i64, -1)                                      \
  X(move_tab_to_new_window, none, -1)                       \
  X(toggle_tab_overview, none, -1)                          \
  X(prompt_surface_title, none, -1)                         \
  X(prompt_tab_title, none, -1)                             \
  X(prompt_window_title, none, -1)                          \
  X(set_surface_title, text, -1)                            \
  X(set_tab_title, text, -1)                                \
  X(set_window_title, text, -1)                             \
  X(new_split, split_direction, 4)                          \
  X(goto_split, split_focus, -1)                            \
  X(goto_window, navigate_direction, -1)                    \
  X(toggle_split_zoom, none, -1)                            \
  X(toggle_readonly, none, -1)                              \
  X(resize_split, resize_split, -1)                         \
  X(equalize_splits, none, -1)                              \
  X(reset_window_size, none, -1)                            \
  X(inspector, inspector_mode, -1)                          \
  X(show_gtk_inspector, none, -1)                           \
  X(show_on_screen_keyboard, none, -1)                      \
  X(open_config, open_config_mode, 0)                       \
  X(reload_config, none, -1)                                \
  X(set_window_theme, window_theme, -1)                     \
  X(close_surface, none, -1)                                \
  X(close_tab, close_tab_mode, 0)                           \
  X(close_window, none, -1)                                 \
  X(close_all_windows, none, -1)                            \
  X(toggle_maximize, none, -1)                              \
  X(toggle_fullscreen, none, -1)                            \
  X(toggle_window_decorations, none, -1)                    \
  X(toggle_window_float_on_top, none, -1)                   \
  X(toggle_secure_input, none, -1)                          \
  X(toggle_mouse_reporting, none, -1)                       \
  X(toggle_command_palette, none, -1)                       \
  X(toggle_quick_terminal, none, -1)                        \
  X(toggle_visibility, none, -1)                            \
  X(toggle_background_opacity, none, -1)                    \
  X(check_for_updates, none, -1)                            \
  X(undo, none, -1)                                         \
  X(redo, none, -1)                                         \
  X(end_key_sequence, none, -1)                             \
  X(activate_key_table, text, -1)                           \
  X(activate_key_table_once, text, -1)                      \
  X(deactivate_key_table, none, -1)                         \
  X(deactivate_all_key_tables, none, -1)                    \
  X(quit, none, -1)                                         \
  X(crash, crash_thread, -1)

enum class BindingActionKind : uint8_t {
#define PLINKET_ACTION_KIND(name, parameter, fallback) name,
  PLINKET_BINDING_ACTIONS(PLINKET_ACTION_KIND)
#undef PLINKET_ACTION_KIND
};

inline constexpr uint32_t kBindingActionKindCount = 89;

// The parameter enumerations, each X(identifier, text name); a name that
// is a C++ keyword gets a trailing underscore.
#define PLINKET_COPY_FORMATS(X) X(plain, "plain") X(vt, "vt") X(html, "html") X(mixed, "mixed")
#define PLINKET_NAVIGATE_DIRECTIONS(X) X(previous, "previous") X(next, "next")
#define PLINKET_SELECTION_ADJUSTMENTS(X)                                                            \
  X(left, "left") X(right, "right") X(up, "up") X(down, "down") X(page_up, "page_up")               \
  X(page_down, "page_down") X(home, "home") X(end, "end") X(beginning_of_line, "beginning_of_line") \
  X(end_of_line, "end_of_line")
#define PLINKET_WRITE_FILE_ACTIONS(X) X(copy, "copy") X(paste, "paste") X(open, "open")
#define PLINKET_WRITE_FILE_FORMATS(X) X(plain, "plain") X(vt, "vt") X(html, "html")
#define PLINKET_SPLIT_DIRECTIONS(X) X(right, "right") X(down, "down") X(left, "left") X(up, "up") X(auto_, "auto")
#define PLINKET_SPLIT_FOCUSES(X) \
  X(previous, "previous") X(next, "next") X(up, "up") X(left, "left") X(down, "down") X(right, "right")
#define PLINKET_RESIZE_DIRECTIONS(X) X(up, "up") X(down, "down") X(left, "left") X(right, "right")
#define PLINKET_INSPECTOR_MODES(X) X(toggle, "toggle") X(show, "show") X(hide, "hide")
#define PLINKET_OPEN_CONFIG_MODES(X) X(os_open, "os_open") X(new_window, "new_window")
#define PLINKET_WINDOW_THEMES(X) X(config, "config") X(system, "system") X(light, "light") X(dark, "dark")
#define PLINKET_CLOSE_TAB_MODES(X) X(this_, "this") X(other, "other") X(right, "right")
#define PLINKET_CRASH_THREADS(X) X(main, "main") X(io, "io") X(render, "render")

#define PLINKET_ENUM_VALUE(identifier, text) identifier,
enum class CopyFormat : uint8_t { PLINKET_COPY_FORMATS(PLINKET_ENUM_VALUE) };
enum class NavigateDirection : uint8_t { PLINKET_NAVIGATE_DIRECTIONS(PLINKET_ENUM_VALUE) };
enum class SelectionAdjustment : uint8_t { PLINKET_SELECTION_ADJUSTMENTS(PLINKET_ENUM_VALUE) };
enum class WriteFileAction : uint8_t { PLINKET_WRITE_FILE_ACTIONS(PLINKET_ENUM_VALUE) };
enum class WriteFileFormat : uint8_t { PLINKET_WRITE_FILE_FORMATS(PLINKET_ENUM_VALUE) };
enum class SplitDirection : uint8_t { PLINKET_SPLIT_DIRECTIONS(PLINKET_ENUM_VALUE) };
enum class SplitFocus : uint8_t { PLINKET_SPLIT_FOCUSES(PLINKET_ENUM_VALUE) };
enum class ResizeDirection : uint8_t { PLINKET_RESIZE_DIRECTIONS(PLINKET_ENUM_VALUE) };
enum class InspectorMode : uint8_t { PLINKET_INSPECTOR_MODES(PLINKET_ENUM_VALUE) };
enum class OpenConfigMode : uint8_t { PLINKET_OPEN_CONFIG_MODES(PLINKET_ENUM_VALUE) };
enum class WindowTheme : uint8_t { PLINKET_WINDOW_THEMES(PLINKET_ENUM_VALUE) };
enum class CloseTabMode : uint8_t { PLINKET_CLOSE_TAB_MODES(PLINKET_ENUM_VALUE) };
enum class CrashThread : uint8_t { PLINKET_CRASH_THREADS(PLINKET_ENUM_VALUE) };
#undef PLINKET_ENUM_VALUE

// The names of the fields of the two-part parameters, by value.
#define PLINKET_ENUM_NAME(identifier, text) text,
inline constexpr std::string_view kWriteFileActionNames[] = {PLINKET_WRITE_FILE_ACTIONS(PLINKET_ENUM_NAME)};
inline constexpr std::string_view kWriteFileFormatNames[] = {PLINKET_WRITE_FILE_FORMATS(PLINKET_ENUM_NAME)};
inline constexpr std::string_view kResizeDirectionNames[] = {PLINKET_RESIZE_DIRECTIONS(PLINKET_ENUM_NAME)};
#undef PLINKET_ENUM_NAME

struct WriteFileParameter {
  WriteFileAction action = WriteFileAction::copy;
  WriteFileFormat emit = WriteFileFormat::plain;
};

struct ResizeSplitParameter {
  ResizeDirection direction = ResizeDirection::up;
  uint16_t amount = 0;  // pixels
};

// Sent while the cursor-keys application mode is off, and while it is on.
struct CursorKeyParameter {
  std::string_view normal;
  std::string_view application;
};

// How a kind's parameter is read, written, hashed and compared.
enum class ActionParameter : uint8_t {
  none,
  text,
  f32,
  u64,
  i64,
  i16,
  copy_format,
  navigate_direction,
  selection_adjustment,
  write_file,
  split_direction,
  split_focus,
  resize_split,
  inspector_mode,
  open_config_mode,
  window_theme,
  close_tab_mode,
  crash_thread,
  cursor_key,
};

// The parameter is the union member of the kind's parameter type; one-byte
// enumerations all sit in `enumeration` as well. A text refers into the
// parsed input: whoever keeps the action longer keeps its own copy.
struct BindingAction {
  BindingActionKind kind;
  union {
    uint64_t u64;
    int64_t i64;
    int16_t i16;
    float f32;
    uint8_t enumeration;
    std::string_view text;
    CopyFormat copy_format;
    NavigateDirection navigate_direction;
    SelectionAdjustment selection_adjustment;
    WriteFileParameter write_file;
    SplitDirection split_direction;
    SplitFocus split_focus;
    ResizeSplitParameter resize_split;
    InspectorMode inspector_mode;
    OpenConfigMode open_config_mode;
    WindowTheme window_theme;
    CloseTabMode close_tab_mode;
    CrashThread crash_thread;
    CursorKeyParameter cursor_key;
  };

  constexpr BindingAction() : kind(BindingActionKind::ignore), u64(0) {}
  constexpr explicit BindingAction(BindingActionKind of) : kind(of), u64(0) {}
};

// The kind's name, a static NUL-terminated string.
std::string_view action_name(BindingActionKind kind);
ActionParameter action_parameter(BindingActionKind kind);

// The names of a one-byte enumeration parameter, by value.
std::span<const std::string_view> action_enumeration_names(ActionParameter parameter);

// The text form into an action; a text parameter refers into `input`.
// InvalidFormat or InvalidAction.
Result<BindingAction> action_parse(std::string_view input);

// The f32 grammar of action parameters; InvalidValue.
Result<float> action_parse_f32(std::string_view text);

uint64_t action_hash(const BindingAction& action);

// The action with its texts copied (NUL-terminated) into `allocator`, so
// that it outlives the texts it was parsed from; OutOfMemory.
Result<BindingAction> binding_action_clone(const BindingAction& action, const Allocator& allocator);
// Same kind and equal parameters; f32 parameters compare numerically (NaN
// equals nothing, 0 equals -0).
bool action_equal(const BindingAction& a, const BindingAction& b);

}  // namespace plinket::input
