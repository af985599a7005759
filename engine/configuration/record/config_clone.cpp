/*
 * Builds a deep copy in an arena of its own: `config_clone` starts from the bare image, sets the
 * conditional state, then has `clone_members` copy the keys and further members. The first failure
 * travels back up and ends the copy.
 */
#include "engine/configuration/record/config.h"
#include "engine/config/values/text_copy.h"

namespace plinket::config {

namespace {

// Every key, collections too, replaced by a copy of the source's.
Result<void> clone_fields(Config& copy, const Config& source, const Allocator& arena) {
#define PLINKET_CONFIG_KEY_CLONE(field, name, Kind, ...) \
  if (auto r = kind::Kind::clone(copy.field, source.field, arena); !r) return r;
  PLINKET_CONFIG_KEYS(PLINKET_CONFIG_KEY_CLONE)
#undef PLINKET_CONFIG_KEY_CLONE
  return {};
}

Result<void> clone_members(Config& copy, const Config& source, const Allocator& arena) {
  if (auto r = clone_fields(copy, source, arena); !r) return r;
  auto diagnostics = diagnostic_list_clone(source._diagnostics, arena);
  if (!diagnostics) return fail(diagnostics.error());
  copy._diagnostics = *diagnostics;
  auto steps = replay_steps_clone(source._replay_steps, arena);
  if (!steps) return fail(steps.error());
  copy._replay_steps = *steps;
  copy._conditional_set = source._conditional_set;
  // A path is a view into the source's arena, so its text is copied first and the new view is what
  // gets listed.
  for (std::string_view path : source._loaded_files.span()) {
    auto text = text_copy(arena, path);
    if (!text) return fail(text.error());
    if (auto r = list_append(copy._loaded_files, arena, *text); !r) return r;
  }
  return {};
}

}  // namespace

Result<Config> config_clone(const Allocator& parent, const Config& source) {
  // Defaults put into the collections first would only be replaced, their
  // memory left in the copy's arena.
  auto copy = config_image_in_arena(parent);
  if (!copy) return copy;
  copy->_conditional_state = source._conditional_state;
  if (auto cloned = clone_members(*copy, source, config_arena_allocator(*copy)); !cloned) {
    // Fields copied before the failure need no undoing one by one: their memory is in this arena
    // and goes with it.
    config_deinit(*copy);
    return fail(cloned.error());
  }
  return copy;
}

}  // namespace plinket::config
