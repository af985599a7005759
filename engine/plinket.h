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

/* One key event of a terminal view. action is a plinket_input_action_e;
 * mods and consumed_mods are plinket_input_mods_e bits (the low 16 are
 * read), consumed_mods those the host's text translation used up; keycode
 * is the XKB keycode of the physical key (its evdev code + 8); text is the
 * NUL-terminated UTF-8 the key produced, or null. */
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

#ifdef __cplusplus
}
#endif

#endif /* PLINKET_H */
