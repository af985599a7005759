/*
 * Copies the base directory into the record's arena, then appends an expand step that refers to
 * the copy; a failed copy adds no step.
 */
#include "engine/config/load/config_expand_paths.h"

#include "engine/config/values/text_copy.h"

namespace plinket::config {

Result<void> config_expand_paths(Config& config, std::string_view base) {
  Allocator arena = config_arena_allocator(config);
  auto text = text_copy(arena, base);
  if (!text) return fail(text.error());
  return list_append(config._replay_steps, arena, ReplayStep{ReplayStepKind::expand, *text, {}, {}});
}

}  // namespace plinket::config
