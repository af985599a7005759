// The engine's configuration record: one field per key of the key list, in
// its order, and the internal members after them. A record is made only by
// `config_default` (or `config_clone`, which starts from it) and owns all
// its memory through its arena: a replaced value stays there until
// `config_deinit` releases everything at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/configuration/record/config_keys.h"
#include "engine/configuration/record/diagnostic.h"
#include "engine/configuration/record/key_kinds.h"
#include "engine/configuration/record/replay.h"
#include "engine/config/values/arena.h"
#include "engine/config/values/value_text.h"

namespace plinket::config {

// A key's position in the list: 0 `language` to 212 `auto-update-channel`.
enum class ConfigKey : uint8_t {
#define PLINKET_CONFIG_KEY_ENUM(field, name, Kind, ...) field,
  PLINKET_CONFIG_KEYS(PLINKET_CONFIG_KEY_ENUM)
#undef PLINKET_CONFIG_KEY_ENUM
};

inline constexpr size_t kConfigKeyCount = static_cast<size_t>(ConfigKey::auto_update_channel) + 1;

// Invariant: `_arena` is null only in a record that was never made by
// `config_default` or was released; every field's memory is in it.
struct Config {
#define PLINKET_CONFIG_FIELD(field, name, Kind, ...) kind::Kind::Storage field{};
  PLINKET_CONFIG_KEYS(PLINKET_CONFIG_FIELD)
#undef PLINKET_CONFIG_FIELD

  Arena* _arena = nullptr;
  DiagnosticList _diagnostics;
  ConditionalState _conditional_state;
  uint32_t _conditional_set = 0;
  List<ReplayStep> _replay_steps;
  // Real paths of the files read so far: an include naming one of them
  // again is a cycle, not a second read.
  List<std::string_view> _loaded_files;
  bool _xdg_terminal_exec = false;  // `_xdg-terminal-exec`
};

std::string_view config_key_name(ConfigKey key);

// Whole names, exactly and case-sensitively.
std::optional<ConfigKey> config_key_find(std::string_view name);

// The allocator of the record's arena.
Allocator config_arena_allocator(const Config& config);

// Sets one key from its value text: absent (no "="), empty (back to the
// default) or a value for the key's kind. Errors: InvalidField (no such
// key, nothing changed), ValueRequired, InvalidValue, NotImplemented
// (`link`), OutOfMemory, or the kind parser's own.
Result<void> config_parse_field(const Allocator& arena, Config& config, std::string_view key, ValueText value);

// The image every record starts from: the defaults of the list, with the
// collections that `config_default` fills (bindings, palette entries, the
// link rule) still empty, and no arena.
const Config& config_default_image();

// A new record holding every default, with its own arena over `parent`.
// OutOfMemory leaves nothing behind.
Result<Config> config_default(const Allocator& parent);

// The image with an arena of its own over `parent`, its collections still
// empty: for a record that takes every key from another.
Result<Config> config_image_in_arena(const Allocator& parent);

// A deep copy in a new arena over `parent`: keys, diagnostics, replay
// steps and conditions; not the replace-on-next flags nor
// `_xdg_terminal_exec`. OutOfMemory leaves nothing behind and the source
// untouched.
Result<Config> config_clone(const Allocator& parent, const Config& source);

// Releases the arena and everything in it; a record without arena is left
// alone.
void config_deinit(Config& config);

// The two records hold the same value for the key.
bool config_key_equal(const Config& a, const Config& b, ConfigKey key);

}  // namespace plinket::config
