/*
 * Deep-copies diagnostics into an arena, so that the copies' texts no longer depend on the storage
 * of the source. The list clone calls the single clone for its entries and copies the parallel
 * messages beside them. On a failure the error is returned, and what was already copied stays in
 * the arena.
 */
#include "engine/config/record/diagnostic.h"

#include "engine/config/values/text_copy.h"

namespace plinket::config {

Result<Diagnostic> diagnostic_clone(const Diagnostic& diagnostic, const Allocator& arena) {
  // Starts with views of the source's texts, which are replaced one by one below. The path is
  // replaced for file locations only.
  Diagnostic copy = diagnostic;
  if (diagnostic.location.kind == DiagnosticLocationKind::file) {
    auto path = text_copy(arena, diagnostic.location.path);
    if (!path) return fail(path.error());
    copy.location.path = *path;
  }
  auto key = text_copy(arena, diagnostic.key);
  if (!key) return fail(key.error());
  copy.key = *key;
  auto message = text_copy(arena, diagnostic.message);
  if (!message) return fail(message.error());
  copy.message = *message;
  return copy;
}

Result<DiagnosticList> diagnostic_list_clone(const DiagnosticList& list, const Allocator& arena) {
  DiagnosticList copy;
  // Room is reserved for both lists up front, because the loop stores by index and raises the
  // counts itself.
  if (auto room = list_reserve(copy.entries, arena, list.entries.count); !room) return fail(room.error());
  if (auto room = list_reserve(copy.messages, arena, list.messages.count); !room) return fail(room.error());
  for (size_t i = 0; i < list.entries.count; ++i) {
    auto entry = diagnostic_clone(list.entries[i], arena);
    if (!entry) return fail(entry.error());
    // Entry i and message i belong together, so the source needs at least as many messages as
    // entries.
    auto message = text_copy(arena, list.messages[i]);
    if (!message) return fail(message.error());
    copy.entries[copy.entries.count++] = *entry;
    copy.messages[copy.messages.count++] = *message;
  }
  return copy;
}

}  // namespace plinket::config
