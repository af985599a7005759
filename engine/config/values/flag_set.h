// Flag sets: packed named booleans, flag 0 in the lowest bit. A value names
// changes against the set's initial flags ("no-" in front clears a flag),
// or sets or clears every flag with a boolean word.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::config {

enum class FlagSetKind : uint8_t {
  font_synthetic_style,
  font_shaping_break,
  freetype_load_flags,
  scroll_to_bottom,
  split_preserve_zoom,
  notify_on_command_finish_action,
  shell_integration_features,
  vt_xt_checksum_extension,
  bell_features,
  app_notifications,
};

inline constexpr size_t kFlagSetKindCount = 10;

struct FlagName {
  std::string_view name;
  bool initial;
};

struct FlagSetInfo {
  std::string_view key;
  std::span<const FlagName> flags;  // bit 0 first
};

const FlagSetInfo& flag_set_info(FlagSetKind kind);

uint32_t flag_set_initial(FlagSetKind kind);

// Parts split at every "," and trimmed of blanks; an empty part or a name
// not in the set (exact, case-sensitive) is InvalidValue.
Result<uint32_t> parse_flag_set(FlagSetKind kind, std::string_view text);

}  // namespace plinket::config
