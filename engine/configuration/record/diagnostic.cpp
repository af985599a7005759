/*
 * Turns diagnostics into lines of text and keeps them in a list that pairs an entry with its
 * finished text at the same index. Appending formats the diagnostic into a growing buffer on the
 * given allocator, ends it with a NUL and stores the view; the two message builders finish their
 * text the same way. Cloning copies the texts to another allocator and keeps the pairing. Code
 * that changes one of the two arrays must change the other.
 */
#include "engine/configuration/record/diagnostic.h"

#include <charconv>

#include "engine/config/values/text_copy.h"
#include "engine/input/action_format.h"

namespace plinket::config {

namespace {

Result<void> write_number(ByteWriter& writer, uint64_t number) {
  // The largest uint64_t, 18446744073709551615, has 20 digits, so to_chars always has room and its
  // error code needs no check.
  char digits[20];
  auto end = std::to_chars(digits, digits + sizeof(digits), number).ptr;
  return byte_writer_write_text(writer, std::string_view(digits, static_cast<size_t>(end - digits)));
}

Result<void> write_location(const DiagnosticLocation& location, ByteWriter& writer) {
  switch (location.kind) {
    case DiagnosticLocationKind::none: return {};
    case DiagnosticLocationKind::cli:
      if (auto r = byte_writer_write_text(writer, "cli:"); !r) return r;
      if (auto r = write_number(writer, location.index); !r) return r;
      break;
    case DiagnosticLocationKind::file:
      if (auto r = byte_writer_write_text(writer, location.path); !r) return r;
      if (auto r = byte_writer_write_byte(writer, ':'); !r) return r;
      if (auto r = write_number(writer, location.line); !r) return r;
      break;
  }
  return byte_writer_write_byte(writer, ':');
}

// The written text, NUL-terminated, in the writer's arena block.
Result<std::string_view> finish_text(ByteWriterGrowing& text) {
  if (auto r = byte_writer_write_byte(text.writer, 0); !r) return fail(Error::OutOfMemory);
  std::string_view written = byte_writer_growing_text(text);
  // The NUL stays in the buffer but is left out of the view: "abc" is stored as four bytes and
  // returned with length 3.
  return written.substr(0, written.size() - 1);
}

Result<std::string_view> joined_text(const Allocator& arena, std::string_view first, std::string_view second) {
  ByteWriterGrowing text(arena);
  if (!byte_writer_write_text(text.writer, first) || !byte_writer_write_text(text.writer, second)) {
    return fail(Error::OutOfMemory);
  }
  return finish_text(text);
}

}  // namespace

Result<void> diagnostic_format(const Diagnostic& diagnostic, ByteWriter& writer) {
  if (auto r = write_location(diagnostic.location, writer); !r) return r;
  if (!diagnostic.key.empty()) {
    // A key read from a damaged file may hold a NUL, which would end the
    // message there, or bytes no terminal shows: they are written escaped.
    if (auto r = input::format_escaped_text(diagnostic.key, writer); !r) return r;
    if (auto r = byte_writer_write_text(writer, ": "); !r) return r;
  } else if (diagnostic.location.kind != DiagnosticLocationKind::none) {
    if (auto r = byte_writer_write_byte(writer, ' '); !r) return r;
  }
  return byte_writer_write_text(writer, diagnostic.message);
}

Result<void> diagnostic_list_append(DiagnosticList& list, const Allocator& arena, const Diagnostic& diagnostic) {
  if (auto r = list_append(list.entries, arena, diagnostic); !r) return r;
  ByteWriterGrowing text(arena);
  // Starts out as a failure, so a failed format needs no branch of its own and reaches the
  // rollback below.
  Result<std::string_view> message = fail(Error::OutOfMemory);
  if (diagnostic_format(diagnostic, text.writer)) message = finish_text(text);
  if (message && list_append(list.messages, arena, *message)) return {};
  // Takes back the entry added above. Otherwise entries would be one longer than messages, and
  // later indexes would no longer pair up.
  list.entries.count -= 1;
  return fail(Error::OutOfMemory);
}

Result<std::string_view> missing_command_message(const Allocator& arena, std::string_view arg) {
  return joined_text(arena, "missing command after ", arg);
}

Result<std::string_view> unknown_error_message(const Allocator& arena, Error error) {
  return joined_text(arena, "unknown error error.", error_name(error));
}

Result<Diagnostic> diagnostic_clone(const Diagnostic& diagnostic, const Allocator& arena) {
  Diagnostic copy = diagnostic;
  // The path is copied only for a file location, the one kind for which write_location reads it.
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
  // Room for both arrays is reserved up front, because the loop writes past the current count
  // directly and does not grow them.
  if (auto room = list_reserve(copy.entries, arena, list.entries.count); !room) return fail(room.error());
  if (auto room = list_reserve(copy.messages, arena, list.messages.count); !room) return fail(room.error());
  for (size_t i = 0; i < list.entries.count; ++i) {
    auto entry = diagnostic_clone(list.entries[i], arena);
    if (!entry) return fail(entry.error());
    auto message = text_copy(arena, list.messages[i]);
    if (!message) return fail(message.error());
    // Both counts rise only after both copies have succeeded, so entry i and message i stay
    // together. The finished message is copied, not formatted again.
    copy.entries[copy.entries.count++] = *entry;
    copy.messages[copy.messages.count++] = *message;
  }
  return copy;
}

}  // namespace plinket::config
