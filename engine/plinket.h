/* The engine's C interface: everything a host calls, and nothing else. */
#ifndef PLINKET_H
#define PLINKET_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>


#ifdef __cplusplus
extern "C" {
#endif

#define PLINKET_SUCCESS 0

/* Once per process, before any other engine call. 0 on success. */
int plinket_init(uintptr_t argc, char** argv);

/* Runs the "+action" that plinket_init found and ends the process with
 * its status; returns at once when there was none. */
void plinket_cli_try_action(void);

/* Runs one named benchmark of the engine with its option string, for a
 * benchmark driver; true when it succeeded, failures are logged. */
bool plinket_benchmark_cli(const char* name, const char* args);

/* A text handed out by the engine; release it once with
 * plinket_string_free. With `sentinel` a NUL follows the text. */
typedef struct {
  const char* ptr;
  uint64_t len;
  bool sentinel;
} plinket_string_s;

typedef enum {
  PLINKET_BUILD_MODE_DEBUG = 0,
  PLINKET_BUILD_MODE_RELEASE_SAFE = 1,
  PLINKET_BUILD_MODE_RELEASE_FAST = 2,
  PLINKET_BUILD_MODE_RELEASE_SMALL = 3,
} plinket_build_mode_e;

typedef struct {
  plinket_build_mode_e build_mode;
  const char* version; /* static */
  uint64_t version_len;
} plinket_info_s;

/* A configuration: one record of every key. Null is no configuration. */
typedef void* plinket_config_t;

typedef struct {
  const char* message; /* NUL-terminated, owned by the configuration */
} plinket_diagnostic_s;

typedef enum {
  PLINKET_TRIGGER_PHYSICAL = 0,
  PLINKET_TRIGGER_UNICODE = 1,
  PLINKET_TRIGGER_CATCH_ALL = 2,
} plinket_input_trigger_tag_e;

/* mods: bit 0 shift, bit 1 ctrl, bit 2 alt, bit 3 super. */
typedef struct {
  plinket_input_trigger_tag_e tag;
  uint32_t key;
  uint16_t mods;
} plinket_input_trigger_s;

typedef enum {
  PLINKET_INPUT_ACTION_RELEASE = 0,
  PLINKET_INPUT_ACTION_PRESS = 1,
  PLINKET_INPUT_ACTION_REPEAT = 2,
} plinket_input_action_e;

/* A side bit means the right-hand key and counts only with its modifier. */
typedef enum {
  PLINKET_INPUT_MODS_NONE = 0,
  PLINKET_INPUT_MODS_SHIFT = 0x1,
  PLINKET_INPUT_MODS_CTRL = 0x2,
  PLINKET_INPUT_MODS_ALT = 0x4,
  PLINKET_INPUT_MODS_SUPER = 0x8,
  PLINKET_INPUT_MODS_CAPS = 0x10,
  PLINKET_INPUT_MODS_NUM = 0x20,
  PLINKET_INPUT_MODS_SHIFT_RIGHT = 0x40,
  PLINKET_INPUT_MODS_CTRL_RIGHT = 0x80,
  PLINKET_INPUT_MODS_ALT_RIGHT = 0x100,
  PLINKET_INPUT_MODS_SUPER_RIGHT = 0x200,
} plinket_input_mods_e;

/* XKB gives the keypad's 5 one keycode whether Num Lock makes it a digit
 * or Begin; as Begin the host passes this code, beyond XKB's 8 to 255. */
#define PLINKET_KEYCODE_NUMPAD_BEGIN 0x100u

/* One key event of a terminal view. action is a plinket_input_action_e;
 * mods and consumed_mods are plinket_input_mods_e bits (the low 16 are
 * read), consumed_mods those the host's text translation used up; keycode
 * is the XKB keycode of the physical key (its evdev code + 8) or
 * PLINKET_KEYCODE_NUMPAD_BEGIN; text is the NUL-terminated UTF-8 the key
 * produced, or null. */
typedef struct {
  uint32_t action;
  uint32_t mods;
  uint32_t consumed_mods;
  uint32_t keycode;
  const char* text;
  uint32_t unshifted_codepoint;
  bool composing;
} plinket_input_key_s;

/* What plinket_config_get writes into `out`, by the key's kind:
 *   boolean, optional boolean          bool (1 byte)
 *   unsigned integer, flag set         uint32_t (flag i is bit i)
 *   optional signed integer            int16_t
 *   background-blur                    uint16_t (true 20, glass regular
 *                                      65535, glass clear 65534)
 *   float / double                     float / double
 *   duration                           uint64_t milliseconds
 *   text                               const char* (null: no value)
 *   enumeration                        const char* (static name)
 *   colour                             plinket_config_color_s
 *   palette                            plinket_config_palette_s (768 bytes,
 *                                      the largest `out` any key needs)
 *   path                               plinket_config_path_s
 *   colour list                        plinket_config_color_list_s
 *   command list                       plinket_config_command_list_s
 *   quick-terminal-size                plinket_config_quick_terminal_size_s
 * Optional values that are unset, and keys of other kinds, return false
 * and leave `out` untouched. Pointers live as long as the configuration. */
typedef struct {
  uint8_t r;
  uint8_t g;
  uint8_t b;
} plinket_config_color_s;

typedef struct {
  plinket_config_color_s colors[256];
} plinket_config_palette_s;

typedef struct {
  const plinket_config_color_s* colors;
  uint64_t len;
} plinket_config_color_list_s;

typedef struct {
  const char* action_key; /* the action's name */
  const char* action;     /* "name" or "name:parameter" */
  const char* title;
  const char* description;
} plinket_command_s;

typedef struct {
  const plinket_command_s* commands;
  uint64_t len;
} plinket_config_command_list_s;

typedef struct {
  const char* path;
  bool optional; /* written with the "?" prefix */
} plinket_config_path_s;

typedef enum {
  PLINKET_QUICK_TERMINAL_SIZE_NONE = 0,
  PLINKET_QUICK_TERMINAL_SIZE_PERCENTAGE = 1,
  PLINKET_QUICK_TERMINAL_SIZE_PIXELS = 2,
} plinket_quick_terminal_size_tag_e;

/* value: the bits of a float for a percentage, the count for pixels. */
typedef struct {
  plinket_quick_terminal_size_tag_e tag;
  uint32_t value;
} plinket_quick_terminal_size_s;

typedef struct {
  plinket_quick_terminal_size_s primary;
  plinket_quick_terminal_size_s secondary;
} plinket_config_quick_terminal_size_s;

plinket_info_s plinket_info(void);
/* The user's configuration file, made (empty) when there is none. */
plinket_string_s plinket_config_open_path(void);
const char* plinket_translate(const char* message);
void plinket_string_free(plinket_string_s string);

plinket_config_t plinket_config_new(void);
void plinket_config_free(plinket_config_t config);
plinket_config_t plinket_config_clone(plinket_config_t config);
void plinket_config_load_cli_args(plinket_config_t config);
void plinket_config_load_file(plinket_config_t config, const char* path);
void plinket_config_load_default_files(plinket_config_t config);
void plinket_config_load_recursive_files(plinket_config_t config);
void plinket_config_finalize(plinket_config_t config);
uint32_t plinket_config_diagnostics_count(plinket_config_t config);
plinket_diagnostic_s plinket_config_get_diagnostic(plinket_config_t config, uint32_t index);
bool plinket_config_get(plinket_config_t config, void* out, const char* key, uint64_t key_len);
/* The trigger bound to an action ("name" or "name:parameter"); all zero
 * when none is or the action does not parse. */
plinket_input_trigger_s plinket_config_trigger(plinket_config_t config, const char* action, uint64_t action_len);

/* The application's settings, applied as command-line arguments would be;
 * bad values become diagnostics. Texts returned are released with
 * plinket_string_free; on failure they are all zero. */
bool zindle_config_apply_setting(plinket_config_t config, const char* key, const char* value);
plinket_string_s zindle_config_format_setting(plinket_config_t config, const char* key);
bool zindle_config_host_setting(plinket_config_t config, const char* key, const char* value);
bool zindle_config_unbind_key(plinket_config_t config, const char* trigger);
/* A JSON array of the applied settings' "--key=value" arguments. */
plinket_string_s zindle_config_snapshot(plinket_config_t config);
bool zindle_config_load_snapshot(plinket_config_t config, const char* snapshot, bool dark);

/* ---- The app, surfaces and actions to the host ---- */

/* The engine app the host creates once; a surface is one terminal. */
typedef void* plinket_app_t;
typedef void* plinket_surface_t;

/* Which clipboard: 0 standard, 1 selection, 2 primary. */
typedef enum {
  PLINKET_CLIPBOARD_STANDARD = 0,
  PLINKET_CLIPBOARD_SELECTION = 1,
  PLINKET_CLIPBOARD_PRIMARY = 2,
} plinket_clipboard_e;

/* The kind of clipboard request that needs the host. */
typedef enum {
  PLINKET_CLIPBOARD_REQUEST_PASTE = 0,
  PLINKET_CLIPBOARD_REQUEST_OSC_52_READ = 1,
  PLINKET_CLIPBOARD_REQUEST_OSC_52_WRITE = 2,
  PLINKET_CLIPBOARD_REQUEST_KITTY_READ = 3,
  PLINKET_CLIPBOARD_REQUEST_KITTY_WRITE = 4,
  PLINKET_CLIPBOARD_REQUEST_KITTY_PASTE_EVENT = 5,
} plinket_clipboard_request_e;

/* 0: the host has taken the request and completes or denies it (maybe
 * before returning); otherwise the engine ends the request itself. */
typedef enum {
  PLINKET_CLIPBOARD_READ_STARTED = 0,
  PLINKET_CLIPBOARD_READ_NO_TYPE = 1,
  PLINKET_CLIPBOARD_READ_NOT_SERVED = 2,
} plinket_clipboard_read_result_e;

/* One clipboard entry: a NUL-terminated MIME type and its bytes. */
typedef struct {
  const char* mime;
  const char* data;
  size_t len;
} plinket_clipboard_content_s;

/* What the confirm-read callback receives, valid only during the call.
 * For kitty requests `text` is the request's text field (or null) and
 * `named` says whether an approval can be remembered under its name. */
typedef struct {
  const plinket_clipboard_content_s* contents;
  size_t contents_len;
  const char* const* mime_types;
  size_t mime_types_len;
  const char* text;
  bool named;
} plinket_clipboard_confirm_s;

/* How the host completes a request; `confirmed` when the user approved
 * this very request, `remember` when the user asked to keep the approval. */
typedef struct {
  const plinket_clipboard_content_s* contents;
  size_t contents_len;
  const char* const* mime_types;
  size_t mime_types_len;
  bool confirmed;
  bool remember;
} plinket_clipboard_complete_s;

/* Whom an action is for; `surface` only with the surface tag. */
typedef enum {
  PLINKET_TARGET_APP = 0,
  PLINKET_TARGET_SURFACE = 1,
} plinket_target_tag_e;

typedef struct {
  plinket_target_tag_e tag;
  plinket_surface_t surface;
} plinket_target_s;

/* X(TAG, value): every action the engine raises, in value order. */
#define PLINKET_ACTION_TAGS(X)                \
  X(QUIT, 0)                                  \
  X(NEW_WINDOW, 1)                            \
  X(NEW_TAB, 2)                               \
  X(CLOSE_TAB, 3)                             \
  X(NEW_SPLIT, 4)                             \
  X(CLOSE_ALL_WINDOWS, 5)                     \
  X(TOGGLE_MAXIMIZE, 6)                       \
  X(TOGGLE_FULLSCREEN, 7)                     \
  X(TOGGLE_TAB_OVERVIEW, 8)                   \
  X(TOGGLE_WINDOW_DECORATIONS, 9)             \
  X(TOGGLE_QUICK_TERMINAL, 10)                \
  X(TOGGLE_COMMAND_PALETTE, 11)               \
  X(TOGGLE_VISIBILITY, 12)                    \
  X(TOGGLE_BACKGROUND_OPACITY, 13)            \
  X(MOVE_TAB, 14)                             \
  X(GOTO_TAB, 15)                             \
  X(GOTO_SPLIT, 16)                           \
  X(GOTO_WINDOW, 17)                          \
  X(RESIZE_SPLIT, 18)                         \
  X(EQUALIZE_SPLITS, 19)                      \
  X(TOGGLE_SPLIT_ZOOM, 20)                    \
  X(RESERVED_21, 21)                          \
  X(SIZE_LIMIT, 22)                           \
  X(RESET_WINDOW_SIZE, 23)                    \
  X(INITIAL_SIZE, 24)                         \
  X(CELL_SIZE, 25)                            \
  X(SCROLLBAR, 26)                            \
  X(RENDER, 27)                               \
  X(INSPECTOR, 28)                            \
  X(SHOW_GTK_INSPECTOR, 29)                   \
  X(RENDER_INSPECTOR, 30)                     \
  X(EXPORT_IO_EVENTS, 31)                     \
  X(DESKTOP_NOTIFICATION, 32)                 \
  X(SET_TITLE, 33)                            \
  X(SET_TAB_TITLE, 34)                        \
  X(SET_WINDOW_TITLE, 35)                     \
  X(PROMPT_TITLE, 36)                         \
  X(PWD, 37)                                  \
  X(MOUSE_SHAPE, 38)                          \
  X(MOUSE_VISIBILITY, 39)                     \
  X(MOUSE_OVER_LINK, 40)                      \
  X(RENDERER_HEALTH, 41)                      \
  X(OPEN_CONFIG, 42)                          \
  X(QUIT_TIMER, 43)                           \
  X(FLOAT_WINDOW, 44)                         \
  X(SECURE_INPUT, 45)                         \
  X(KEY_SEQUENCE, 46)                         \
  X(KEY_TABLE, 47)                            \
  X(COLOR_CHANGE, 48)                         \
  X(RELOAD_CONFIG, 49)                        \
  X(CONFIG_CHANGE, 50)                        \
  X(CLOSE_WINDOW, 51)                         \
  X(RING_BELL, 52)                            \
  X(SELECTION_CHANGED, 53)                    \
  X(UNDO, 54)                                 \
  X(REDO, 55)                                 \
  X(CHECK_FOR_UPDATES, 56)                    \
  X(OPEN_URL, 57)                             \
  X(SHOW_CHILD_EXITED, 58)                    \
  X(PROGRESS_REPORT, 59)                      \
  X(SHOW_ON_SCREEN_KEYBOARD, 60)              \
  X(COMMAND_FINISHED, 61)                     \
  X(START_SEARCH, 62)                         \
  X(END_SEARCH, 63)                           \
  X(SEARCH_TOTAL, 64)                         \
  X(SEARCH_SELECTED, 65)                      \
  X(READONLY, 66)                             \
  X(COPY_TITLE_TO_CLIPBOARD, 67)              \
  X(MOVE_TAB_TO_NEW_WINDOW, 68)               \
  X(RESIZE_WINDOW, 69)                        \
  X(SET_WINDOW_THEME, 70)                     \
  X(PROGRAM_STATUS, 71)

typedef enum {
#define PLINKET_ACTION_TAG_ENUM(name, value) PLINKET_ACTION_##name = value,
  PLINKET_ACTION_TAGS(PLINKET_ACTION_TAG_ENUM)
#undef PLINKET_ACTION_TAG_ENUM
} plinket_action_tag_e;

#define PLINKET_ACTION_TAG_COUNT 72

typedef enum {
  PLINKET_SPLIT_DIRECTION_RIGHT = 0,
  PLINKET_SPLIT_DIRECTION_DOWN = 1,
  PLINKET_SPLIT_DIRECTION_LEFT = 2,
  PLINKET_SPLIT_DIRECTION_UP = 3,
} plinket_action_split_direction_e;

typedef enum {
  PLINKET_GOTO_SPLIT_PREVIOUS = 0,
  PLINKET_GOTO_SPLIT_NEXT = 1,
  PLINKET_GOTO_SPLIT_UP = 2,
  PLINKET_GOTO_SPLIT_LEFT = 3,
  PLINKET_GOTO_SPLIT_DOWN = 4,
  PLINKET_GOTO_SPLIT_RIGHT = 5,
} plinket_action_goto_split_e;

typedef enum {
  PLINKET_RESIZE_SPLIT_UP = 0,
  PLINKET_RESIZE_SPLIT_DOWN = 1,
  PLINKET_RESIZE_SPLIT_LEFT = 2,
  PLINKET_RESIZE_SPLIT_RIGHT = 3,
} plinket_action_resize_split_direction_e;

typedef struct {
  uint16_t amount;
  plinket_action_resize_split_direction_e direction;
} plinket_action_resize_split_s;

typedef enum {
  PLINKET_INSPECTOR_TOGGLE = 0,
  PLINKET_INSPECTOR_SHOW = 1,
  PLINKET_INSPECTOR_HIDE = 2,
} plinket_action_inspector_e;

/* goto_tab: -1 previous, -2 next, -3 last, otherwise the tab from 1. */
typedef enum {
  PLINKET_GOTO_TAB_PREVIOUS = -1,
  PLINKET_GOTO_TAB_NEXT = -2,
  PLINKET_GOTO_TAB_LAST = -3,
} plinket_action_goto_tab_e;

/* Numbered as the engine's pointer shapes (OSC 22), "default" first. */
typedef uint32_t plinket_action_mouse_shape_e;

/* float_window, secure_input: 0 on, 1 off, 2 toggle. */
typedef enum {
  PLINKET_FLAG_ON = 0,
  PLINKET_FLAG_OFF = 1,
  PLINKET_FLAG_TOGGLE = 2,
} plinket_action_flag_e;

typedef struct {
  uint32_t min_width;
  uint32_t min_height;
  uint32_t max_width; /* 0: no limit */
  uint32_t max_height;
} plinket_action_size_limit_s;

typedef struct {
  uint32_t width;
  uint32_t height;
} plinket_action_size_s; /* initial_size (points), cell_size (pixels), resize_window (points, 0 = keep) */

typedef struct {
  uint64_t total;
  uint64_t offset;
  uint64_t len;
} plinket_action_scrollbar_s;

/* A text with its length: export_io_events, mouse_over_link (0 when the
 * pointer left the link). */
typedef struct {
  const char* ptr;
  uint64_t len;
} plinket_action_bytes_s;

typedef struct {
  const char* title;
  const char* body;
} plinket_action_desktop_notification_s;

/* Key sequences: an inactive record (all zero) ends the sequence. The
 * trigger's tag is physical (key) or unicode (a 21-bit codepoint). */
typedef struct {
  bool active;
  plinket_input_trigger_s trigger;
} plinket_action_key_sequence_s;

typedef enum {
  PLINKET_KEY_TABLE_ACTIVATE = 0,
  PLINKET_KEY_TABLE_DEACTIVATE = 1,
  PLINKET_KEY_TABLE_DEACTIVATE_ALL = 2,
} plinket_action_key_table_tag_e;

typedef struct {
  plinket_action_key_table_tag_e tag;
  const char* name; /* activate only */
  uint64_t name_len;
} plinket_action_key_table_s;

/* kind: 0..255 palette index, -1 foreground, -2 background, -3 cursor. */
typedef struct {
  int32_t kind;
  uint8_t r;
  uint8_t g;
  uint8_t b;
} plinket_action_color_change_s;

typedef struct {
  uint32_t kind;
  const char* url;
  uint64_t len;
} plinket_action_open_url_s;

typedef struct {
  uint32_t exit_code;
  uint64_t runtime_ms;
} plinket_action_child_exited_s;

/* progress: 0 to 100, -1 when the report has none. */
typedef struct {
  uint32_t state;
  int8_t progress;
} plinket_action_progress_report_s;

/* exit_code: 0 to 255, -1 when the program reported none. */
typedef struct {
  int16_t exit_code;
  uint64_t duration_ns;
} plinket_action_command_finished_s;

/* The payload of each tag; unused bytes are unspecified, and actions
 * without payload carry zeros. Texts are NUL-terminated, owned by the
 * engine and valid only during the callback. */
typedef union {
  uint32_t close_tab_mode;
  plinket_action_split_direction_e new_split;
  uint32_t toggle_fullscreen;
  int64_t move_tab;
  int32_t goto_tab;
  plinket_action_goto_split_e goto_split;
  uint32_t goto_window;
  plinket_action_resize_split_s resize_split;
  plinket_action_size_limit_s size_limit;
  plinket_action_size_s initial_size;
  plinket_action_size_s cell_size;
  plinket_action_scrollbar_s scrollbar;
  plinket_action_inspector_e inspector;
  plinket_action_bytes_s export_io_events;
  plinket_action_desktop_notification_s desktop_notification;
  const char* set_title;
  const char* set_tab_title;
  const char* set_window_title;
  uint32_t prompt_title; /* 0 surface, 1 tab, 2 window */
  const char* pwd;
  plinket_action_mouse_shape_e mouse_shape;
  uint32_t mouse_visibility; /* 0 visible, 1 hidden */
  plinket_action_bytes_s mouse_over_link;
  uint32_t renderer_health; /* 0 healthy, 1 unhealthy */
  uint32_t open_config;
  uint32_t quit_timer; /* 0 start, 1 stop */
  plinket_action_flag_e float_window;
  plinket_action_flag_e secure_input;
  plinket_action_key_sequence_s key_sequence;
  plinket_action_key_table_s key_table;
  plinket_action_color_change_s color_change;
  bool reload_config_soft;
  plinket_config_t config_change;
  plinket_action_open_url_s open_url;
  plinket_action_child_exited_s show_child_exited;
  plinket_action_progress_report_s progress_report;
  plinket_action_command_finished_s command_finished;
  const char* start_search;
  int64_t search_total;
  int64_t search_selected;
  uint32_t readonly;
  plinket_action_size_s resize_window;
  uint32_t set_window_theme;
  const char* program_status;
  uint64_t _words[3];
} plinket_action_u;

typedef struct {
  plinket_action_tag_e tag;
  plinket_action_u action;
} plinket_action_s;

typedef void (*plinket_runtime_wakeup_cb)(void* userdata);
/* True when the host handled the action. */
typedef bool (*plinket_runtime_action_cb)(plinket_app_t app, plinket_target_s target, plinket_action_s action);
typedef plinket_clipboard_read_result_e (*plinket_runtime_read_clipboard_cb)(void* surface_userdata,
                                                                             plinket_clipboard_e clipboard,
                                                                             void* request,
                                                                             const char* const* mime_types,
                                                                             size_t mime_types_len,
                                                                             bool list_types);
typedef void (*plinket_runtime_confirm_read_clipboard_cb)(void* surface_userdata,
                                                          const plinket_clipboard_confirm_s* confirm,
                                                          void* request, plinket_clipboard_request_e kind);
typedef void (*plinket_runtime_write_clipboard_cb)(void* surface_userdata, plinket_clipboard_e clipboard,
                                                   const plinket_clipboard_content_s* contents,
                                                   size_t contents_len, bool confirm);
typedef void (*plinket_runtime_close_surface_cb)(void* surface_userdata, bool needs_confirm);

/* The host's side, copied by plinket_app_new. Only wakeup is called from
 * the engine's own threads; the others run inside an engine call. */
typedef struct {
  void* userdata;
  bool supports_selection_clipboard;
  plinket_runtime_wakeup_cb wakeup_cb;
  plinket_runtime_action_cb action_cb;
  plinket_runtime_read_clipboard_cb read_clipboard_cb;
  plinket_runtime_confirm_read_clipboard_cb confirm_read_clipboard_cb;
  plinket_runtime_write_clipboard_cb write_clipboard_cb;
  plinket_runtime_close_surface_cb close_surface_cb;
} plinket_host_runtime_s;

/* The configuration stays the caller's: the app keeps a clone. Null on
 * failure. Every plinket_app_* call runs on the host's main thread. */
plinket_app_t plinket_app_new(const plinket_host_runtime_s* runtime, plinket_config_t config);
/* Returns once the threads the app started to warm up (the emoji font, the
 * renderer's pipelines) have ended, so that the process may exit next. */
void plinket_app_free(plinket_app_t app);
/* Drains the app mailbox, at most 64 messages a call. */
void plinket_app_tick(plinket_app_t app);
void* plinket_app_userdata(plinket_app_t app);
void plinket_app_set_focus(plinket_app_t app, bool focused);
/* 0 light, 1 dark; other values are ignored. */
void plinket_app_set_color_scheme(plinket_app_t app, uint32_t scheme);
void plinket_app_update_config(plinket_app_t app, plinket_config_t config);
void plinket_app_keyboard_changed(plinket_app_t app);
bool plinket_app_has_global_keybinds(plinket_app_t app);
bool plinket_app_needs_confirm_quit(plinket_app_t app);
void plinket_app_open_config(plinket_app_t app);

/* ---- Making and freeing surfaces, and the view's state ---- */

typedef enum {
  PLINKET_PLATFORM_INVALID = 0,
  PLINKET_PLATFORM_MACOS = 1,
  PLINKET_PLATFORM_IOS = 2,
} plinket_platform_e;

/* Why a surface is made; it picks the inherit-working-directory key. */
typedef enum {
  PLINKET_SURFACE_CONTEXT_WINDOW = 0,
  PLINKET_SURFACE_CONTEXT_TAB = 1,
  PLINKET_SURFACE_CONTEXT_SPLIT = 2,
} plinket_surface_context_e;

typedef struct {
  const char* key;
  const char* value;
} plinket_env_var_s;

/* Read only during plinket_surface_new. A font size of 0 keeps the
 * configuration's; a command runs through the shell. */
typedef struct {
  plinket_platform_e platform_tag;
  void* nsview;
  void* userdata;
  double scale_factor;
  float font_size;
  const char* working_directory;
  const char* command;
  plinket_env_var_s* env_vars;
  size_t env_var_count;
  const char* initial_input;
  bool wait_after_command;
  plinket_surface_context_e context;
  /* The program waits for zindle_surface_start, or a second at most, so
   * that it reads the size the host settles on rather than a first guess. */
  bool hold_start;
} plinket_surface_config_s;

typedef struct {
  uint16_t columns;
  uint16_t rows;
  uint32_t width_px;
  uint32_t height_px;
  uint32_t cell_width_px;
  uint32_t cell_height_px;
} plinket_surface_metrics_s;

/* Every field zero except the scale factor, 1.0. */
plinket_surface_config_s plinket_surface_config_new(void);
/* Null on failure (logged). Main thread only, as every surface call. */
plinket_surface_t plinket_surface_new(plinket_app_t app, const plinket_surface_config_s* config);
/* What a surface made in that context from this one takes from it: its
 * font size in points (0 unless window-inherit-font-size is on) and its
 * working directory (null unless the context's inherit key is on and the
 * terminal has one). The directory is the caller's, released with
 * plinket_string_free as a text of its length with a sentinel. */
plinket_surface_config_s plinket_surface_inherited_config(plinket_surface_t surface,
                                                          plinket_surface_context_e context);
void plinket_surface_free(plinket_surface_t surface);
plinket_app_t plinket_surface_app(plinket_surface_t surface);
void* plinket_surface_userdata(plinket_surface_t surface);
void plinket_surface_set_focus(plinket_surface_t surface, bool focused);
void plinket_surface_set_occlusion(plinket_surface_t surface, bool visible);
void plinket_surface_set_content_scale(plinket_surface_t surface, double x, double y);
/* The drawable size in pixels. */
void plinket_surface_set_size(plinket_surface_t surface, uint32_t width, uint32_t height);
plinket_surface_metrics_s plinket_surface_size(plinket_surface_t surface);
/* 0 light, 1 dark; other values are ignored. */
void plinket_surface_set_color_scheme(plinket_surface_t surface, uint32_t scheme);
/* The pty's device path, released with plinket_string_free; all zero when
 * there is none. */
plinket_string_s plinket_surface_tty_name(plinket_surface_t surface);
/* The pty's foreground process group; 0 without one. */
uint64_t plinket_surface_foreground_pid(plinket_surface_t surface);
/* The identity its programs read from PLINKET_SURFACE_ID; never 0. */
uint64_t plinket_surface_id(plinket_surface_t surface);
/* The surface takes a new configuration; the host keeps ownership of it. */
void plinket_surface_update_config(plinket_surface_t surface, plinket_config_t config);
/* Wakes the renderer to draw a frame. */
void plinket_surface_refresh(plinket_surface_t surface);
/* The display that shows the view, for the renderer's display link. */
void plinket_surface_set_display_id(plinket_surface_t surface, uint32_t display_id);
/* Draws one frame now, on the calling thread, and shows it before returning. */
void plinket_surface_draw(plinket_surface_t surface);

/* Text reads: a position in a surface's terminal, the range
 * plinket_surface_read_text reads, and the result both readers fill. */
/* The coordinate space; only the two low bits are read. Active: the grid's
 * rows at the bottom of the screen; viewport: what is on screen now;
 * screen: every row, scrollback included; history: the scrollback rows. */
typedef enum {
  PLINKET_POINT_ACTIVE = 0,
  PLINKET_POINT_VIEWPORT = 1,
  PLINKET_POINT_SCREEN = 2,
  PLINKET_POINT_HISTORY = 3,
} plinket_point_tag_e;

/* The exact cell (x, y), or a corner of the space (x and y ignored); any
 * value other than 0 and 1 is the bottom-right corner. */
typedef enum {
  PLINKET_POINT_COORD_EXACT = 0,
  PLINKET_POINT_COORD_TOP_LEFT = 1,
  PLINKET_POINT_COORD_BOTTOM_RIGHT = 2,
} plinket_point_coord_e;

typedef struct {
  plinket_point_tag_e tag;
  plinket_point_coord_e coord;
  uint32_t x;
  uint32_t y;
} plinket_point_s;

/* With `rectangle` the range is a block of columns, not running text. */
typedef struct {
  plinket_point_s start;
  plinket_point_s end;
  bool rectangle;
} plinket_text_range_s;

/* top_left_x and top_left_y are in points (y from the top of the surface,
 * at the baseline of the text's first row), -1 when the text lies wholly
 * outside the viewport. offset_start is the viewport cell index (row *
 * columns + column) of the text's first cell, offset_length that of its
 * last cell minus offset_start. `text` is UTF-8 followed by a NUL, owned by
 * the host until it hands the record to plinket_surface_free_text. */
typedef struct {
  double top_left_x;
  double top_left_y;
  uint32_t offset_start;
  uint32_t offset_length;
  const char* text;
  uintptr_t text_length;
} plinket_text_result_s;

/* True when `result` was filled; it is left untouched otherwise, so zero
 * it first. Main thread only. */
bool plinket_surface_read_text(plinket_surface_t surface, const plinket_text_range_s* range,
                               plinket_text_result_s* result);
bool plinket_surface_read_selection(plinket_surface_t surface, plinket_text_result_s* result);
bool plinket_surface_has_selection(plinket_surface_t surface);
/* Releases `text`; a null text is nothing to free. */
void plinket_surface_free_text(plinket_surface_t surface, plinket_text_result_s* result);
/* The word under the pointer for the desktop's look-up: true with `result`
 * filled (released with plinket_surface_free_text), false with it
 * untouched. */
bool plinket_surface_quicklook_word(plinket_surface_t surface, plinket_text_result_s* result);
/* A font like the terminal's regular face, in points; the caller releases
 * it. Null without one. */
void* plinket_surface_quicklook_font(plinket_surface_t surface);

/* What plinket_surface_key_is_binding reports of the binding a key
 * would trigger. */
typedef enum {
  PLINKET_BINDING_FLAGS_CONSUMED = 0x1,
  PLINKET_BINDING_FLAGS_ALL = 0x2,
  PLINKET_BINDING_FLAGS_GLOBAL = 0x4,
  PLINKET_BINDING_FLAGS_PERFORMABLE = 0x8,
} plinket_binding_flags_e;

/* The key's text is what the key produces without ctrl applied ("c" for
 * ctrl+c); a control byte the host made from a ctrl key is read back as
 * the key's unshifted character. True when the surface consumed the key
 * or the key closed it. */
bool plinket_surface_key(plinket_surface_t surface, plinket_input_key_s key);
/* Whether the key would trigger a binding now; performs nothing. `flags`
 * may be null. */
bool plinket_surface_key_is_binding(plinket_surface_t surface, plinket_input_key_s key,
                                    plinket_binding_flags_e* flags);
/* The app's own bindings, for keys no surface takes. */
bool plinket_app_key(plinket_app_t app, plinket_input_key_s key);
/* Committed text (no NUL needed), sent as a paste that never asks. */
void plinket_surface_text(plinket_surface_t surface, const char* text, uintptr_t len);
/* Text to paste as if from the clipboard; unsafe text asks the host. */
void plinket_surface_paste_text(plinket_surface_t surface, const char* text, uintptr_t len);
/* The host ends a request it took from the read or confirm callback,
 * exactly once: with the clipboard's contents, or by refusing it. A
 * completion that needs the user's approval hands the request back
 * through the confirm callback. */
void plinket_surface_complete_clipboard_request(plinket_surface_t surface,
                                                const plinket_clipboard_complete_s* completion, void* request);
void plinket_surface_deny_clipboard_request(plinket_surface_t surface, void* request);
/* The input method's composition; null or a length of 0 clears it. */
void plinket_surface_preedit(plinket_surface_t surface, const char* text, uintptr_t len);
/* The modifiers the host lets its input method use to turn a key into
 * text: without alt where alt acts as alt. */
plinket_input_mods_e plinket_surface_key_translation_mods(plinket_surface_t surface, plinket_input_mods_e mods);

/* Mouse input of a surface. Positions are in host points from the
 * surface's top-left corner (negative: the pointer left the surface); mods
 * are plinket_input_mods_e bits. */
typedef enum {
  PLINKET_MOUSE_RELEASE = 0,
  PLINKET_MOUSE_PRESS = 1,
} plinket_input_mouse_state_e;

/* The host passes left for the primary button, right for the secondary
 * and middle for every other one; 4 to 7 are the wheel's. */
typedef enum {
  PLINKET_MOUSE_UNKNOWN = 0,
  PLINKET_MOUSE_LEFT = 1,
  PLINKET_MOUSE_RIGHT = 2,
  PLINKET_MOUSE_MIDDLE = 3,
  PLINKET_MOUSE_FOUR = 4,
  PLINKET_MOUSE_FIVE = 5,
  PLINKET_MOUSE_SIX = 6,
  PLINKET_MOUSE_SEVEN = 7,
  PLINKET_MOUSE_EIGHT = 8,
  PLINKET_MOUSE_NINE = 9,
  PLINKET_MOUSE_TEN = 10,
  PLINKET_MOUSE_ELEVEN = 11,
} plinket_input_mouse_button_e;

/* Bit 0: the deltas are precise (points); bits 1-3: the momentum phase as
 * the host reports it (0 none, 1 began, 3 changed, 4 ended, 5 cancelled). */
typedef int32_t plinket_input_scroll_mods_t;

typedef enum {
  PLINKET_MOUSE_PRESSURE_NONE = 0,
  PLINKET_MOUSE_PRESSURE_NORMAL = 1,
  PLINKET_MOUSE_PRESSURE_DEEP = 2,
} plinket_input_mouse_pressure_stage_e;

/* True: the engine consumed the event (for a right press, the host shows
 * its context menu only on false). The position is the last one given to
 * plinket_surface_mouse_pos. */
bool plinket_surface_mouse_button(plinket_surface_t surface, plinket_input_mouse_state_e state,
                                  plinket_input_mouse_button_e button, plinket_input_mods_e mods);
void plinket_surface_mouse_pos(plinket_surface_t surface, double x, double y, plinket_input_mods_e mods);
/* Positive dy scrolls towards the history, positive dx to the right. */
void plinket_surface_mouse_scroll(plinket_surface_t surface, double dx, double dy,
                                  plinket_input_scroll_mods_t scroll_mods);
/* stage is a plinket_input_mouse_pressure_stage_e; pressure is unused. */
void plinket_surface_mouse_pressure(plinket_surface_t surface, uint32_t stage, double pressure);
/* The program tracks the mouse. */
bool plinket_surface_mouse_captured(plinket_surface_t surface);
/* Where the input method's candidate window goes: x, y and height in
 * points (the middle of the cursor cell, its bottom edge, a row's height);
 * width is the preedit's width in pixels, cut to what fits right of the
 * cursor. */
void plinket_surface_ime_point(plinket_surface_t surface, double* x, double* y, double* width, double* height);

/* Performs a binding action given as text ("name" or "name:parameter");
 * false when it does not parse, fails or was not performed. */
bool plinket_surface_binding_action(plinket_surface_t surface, const char* action, uintptr_t len);
/* The binding actions new_split and goto_split, and host requests to
 * resize or equalize this surface's splits. */
void plinket_surface_split(plinket_surface_t surface, plinket_action_split_direction_e direction);
void plinket_surface_split_focus(plinket_surface_t surface, plinket_action_goto_split_e direction);
void plinket_surface_split_resize(plinket_surface_t surface, plinket_action_resize_split_direction_e direction,
                                  uint16_t amount);
void plinket_surface_split_equalize(plinket_surface_t surface);
/* Asks the surface to close; it closes through the host's close callback. */
void plinket_surface_request_close(plinket_surface_t surface);

/* Blurs what lies behind a host window (the application's window object,
 * which the application's window resolver turns into the desktop's window)
 * by the app configuration's background-blur, when background-opacity is
 * below 1. On X11 the window manager is asked through the KDE blur hint
 * where it announces it; elsewhere nothing happens. */
void plinket_set_window_background_blur(plinket_app_t app, void* window);

/* The surface's child process has ended. */
bool plinket_surface_process_exited(plinket_surface_t surface);
/* Closing the surface needs the user's confirmation. */
bool plinket_surface_needs_confirm_quit(plinket_surface_t surface);

/* Reads of what a surface shows, and its kept history. Each takes the
 * terminal mutex for the whole call. Every string record is cleared first;
 * a text is an exactly sized buffer without NUL (sentinel false), released
 * with plinket_string_free, and an empty text owns nothing. A null or freed
 * surface, or a null record pointer, gives false with the records cleared.
 * Counts of 0 mean "all". Main thread only. */

/* The primary screen's rows (scrollback and active area, the last `lines`
 * logical lines) as VT bytes with styles and hyperlinks, without the prompt
 * the shell waits at. False without a primary screen or when formatting
 * failed. */
bool zindle_surface_write_history(plinket_surface_t surface, uintptr_t lines, plinket_string_s* out);
/* Feeds kept history into a surface nothing has written to yet, through
 * the stream its program's output takes; false, feeding nothing, when the
 * alternate screen is active, the cursor has moved, there is scrollback or
 * the first cell holds text. `bytes` may be null when `len` is 0. */
bool zindle_surface_feed_history(plinket_surface_t surface, const char* bytes, uintptr_t len);
/* Starts the program of a surface made with hold_start at the surface's
 * size now; nothing for a surface whose program has started. */
void zindle_surface_start(plinket_surface_t surface);
/* plinket_surface_new with kept history fed in once the terminal has its
 * size and before its program starts, so that no output of the program can
 * come first and make the terminal refuse it; `shown` (may be null) tells
 * whether the terminal took it, as zindle_surface_feed_history answers. */
plinket_surface_t zindle_surface_new_with_history(plinket_app_t app, const plinket_surface_config_s* config,
                                                  const char* bytes, uintptr_t len, bool* shown);

/* The active screen (whole, or the viewport) up to its last text cell, the
 * last `lines` logical lines, soft wraps joined; VT with the palette's
 * current colours when `styled`, else plain. */
bool zindle_surface_read_styled_screen(plinket_surface_t surface, bool viewport_only, bool styled,
                                       uintptr_t lines, plinket_string_s* out);
/* Rows as VT, one line per row: the whole screen up to its last row with
 * text, or the viewport with its blank rows; at most `row_limit` last rows,
 * `limited` set when the region held at least that many. */
bool zindle_surface_read_styled_rows(plinket_surface_t surface, bool viewport_only, uintptr_t row_limit,
                                     bool* limited, plinket_string_s* out);
/* The active screen's selection as VT; false without one. */
bool zindle_surface_read_styled_selection(plinket_surface_t surface, plinket_string_s* out);

/* The command lines of the last `max_entries` prompts marked by shell
 * integration, newest first, each followed by a NUL byte; the newest
 * prompt always gives an entry (empty while nothing is typed), older ones
 * only when something was entered. */
bool zindle_surface_read_command_inputs(plinket_surface_t surface, uintptr_t max_entries,
                                        plinket_string_s* out);
/* The completed command at `position` (1 the newest; 0 counts as 1) below
 * the prompt the shell waits at: its command line (plain) and its output
 * (VT when `styled`), the last `lines` lines of it, `truncated` when lines
 * were left out. `found` false when there is no such command. False only
 * when formatting failed. */
bool zindle_surface_read_last_command(plinket_surface_t surface, bool styled, uintptr_t lines,
                                      uintptr_t position, bool* found, bool* truncated,
                                      plinket_string_s* command, plinket_string_s* output);
/* Whether the shell waits at its prompt (its program runs, the primary
 * screen shows, the cursor is on a prompt row or writes prompt or input),
 * and whether bracketed paste is on. */
bool zindle_surface_input_state(plinket_surface_t surface, bool* at_prompt, bool* bracketed_paste);

/* The program's output so far as a count of bytes, and whether the
 * terminal has applied that much of it: a reader of the screen that must
 * see what the program wrote before it asked takes a mark and reads once
 * the mark is applied. 0 and true without a pty. Main thread only. */
uint64_t zindle_surface_output_mark(plinket_surface_t surface);
bool zindle_surface_output_applied(plinket_surface_t surface, uint64_t mark);

/* A face the surface draws with: its font (a platform/coretext Font*,
 * retained for the caller, sized in device pixels), whether the style
 * borrows another entry's face, whether the engine emboldens it, and
 * whether it is a font compiled into the engine. */
typedef struct {
  void* font;
  bool shares_regular;
  bool synthetic_bold;
  bool builtin;
} zindle_font_face_s;

/* Style 0 regular, 1 bold, 2 italic, 3 bold italic. The record is written
 * only when true is returned. */
bool zindle_surface_font_face(plinket_surface_t surface, uint32_t style, zindle_font_face_s* out);
/* The first grapheme cluster of `codepoints`, as the terminal prints it:
 * the number of code points it takes, and its width in cells in `width`.
 * No code points (or a null pointer) take 0 with width 0. */
uintptr_t zindle_grapheme_width(const uint32_t* codepoints, uintptr_t count, uint8_t* width);

/* The terminal inspector of a surface: a developer panel the engine builds
 * with Dear ImGui in a view the host supplies. Every call runs on the
 * host's main thread; the input calls first ask the host for a redraw
 * (action RENDER_INSPECTOR aimed at the surface). */
typedef void* plinket_inspector_t;

/* The surface's inspector, made on first call; null when it cannot be made. */
plinket_inspector_t plinket_surface_inspector(plinket_surface_t surface);
/* Frees the surface's inspector, if it has one. */
void plinket_inspector_free(plinket_surface_t surface);
void plinket_inspector_set_content_scale(plinket_inspector_t inspector, double scale);
/* The view's size in pixels. */
void plinket_inspector_set_size(plinket_inspector_t inspector, uint32_t width, uint32_t height);
void plinket_inspector_set_focus(plinket_inspector_t inspector, bool focused);
/* NUL-terminated UTF-8 the host committed. */
void plinket_inspector_text(plinket_inspector_t inspector, const char* text);
/* action is a plinket_input_action_e, key one of the engine's 176 physical
 * keys (0: unidentified), mods plinket_input_mods_e bits. */
void plinket_inspector_key(plinket_inspector_t inspector, uint32_t action, uint32_t key, uint32_t mods);
/* Bit 0 of scroll_mods: precise deltas. */
void plinket_inspector_mouse_scroll(plinket_inspector_t inspector, double dx, double dy,
                                    plinket_input_scroll_mods_t scroll_mods);
/* View points from the top-left corner. */
void plinket_inspector_mouse_pos(plinket_inspector_t inspector, double x, double y);
void plinket_inspector_mouse_button(plinket_inspector_t inspector, plinket_input_mouse_state_e state,
                                    plinket_input_mouse_button_e button, plinket_input_mods_e mods);
/* Whether the panels, as last drawn, take Escape themselves: a text field
 * is being edited or a popup is open. Otherwise Escape is the host's. */
bool zindle_inspector_takes_escape(plinket_inspector_t inspector);
/* Drawing, with the host view's OpenGL device current: init binds the
 * backend (false when the driver refuses it), render builds one frame and
 * draws it into the OpenGL layer's texture `target`, shutdown unbinds. */
bool plinket_inspector_metal_init(plinket_inspector_t inspector);
void plinket_inspector_metal_render(plinket_inspector_t inspector, void* target);
void plinket_inspector_metal_shutdown(plinket_inspector_t inspector);

#ifdef __cplusplus
}
#endif

#endif /* PLINKET_H */
