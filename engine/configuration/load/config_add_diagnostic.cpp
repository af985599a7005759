/*
 * Copies a message, and the file path if a place is given, into the record's arena and appends
 * them as a diagnostic, which on request becomes a replay step too.
 */
#include "engine/configuration/load/config_add_diagnostic.h"

#include "engine/config/values/text_copy.h"

namespace plinket::config {

Result<void> config_add_diagnostic(Config& config, std::string_view message, DiagnosticRecording recording,
                                   std::optional<DiagnosticPlace> place) {
  Allocator arena = config_arena_allocator(config);
  auto text = text_copy(arena, message);
  if (!text) return fail(text.error());
  auto key = text_copy(arena, {});
  if (!key) return fail(key.error());
  DiagnosticLocation location;
  if (place) {
    auto path = text_copy(arena, place->path);
    if (!path) return fail(path.error());
    location = DiagnosticLocation{DiagnosticLocationKind::file, 0, *path, place->line};
  }
  Diagnostic diagnostic{location, *key, *text};
  if (auto r = diagnostic_list_append(config._diagnostics, arena, diagnostic); !r) return r;
  // The diagnostic is already in the list here, so running out of memory while recording the step
  // does not take it back.
  if (recording == DiagnosticRecording::not_recorded) return {};
  return list_append(config._replay_steps, arena, ReplayStep{ReplayStepKind::diagnostic, {}, {}, diagnostic});
}

}  // namespace plinket::config
