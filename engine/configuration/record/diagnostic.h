// Problems found while loading a configuration: where (an argument, a file
// line or nowhere), which key and what is wrong, kept in the record with a
// parallel list of their formatted messages.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/config/values/list.h"

namespace plinket::config {

enum class DiagnosticLocationKind : uint8_t {
  none = 0,
  cli = 1,
  file = 2,
};

// `index` (from 1, the program name excluded) for cli; `path` and `line`
// (from 1) for file.
struct DiagnosticLocation {
  DiagnosticLocationKind kind = DiagnosticLocationKind::none;
  uint64_t index = 0;
  std::string_view path;
  uint64_t line = 0;
};

// Key and message NUL-terminated; the key may be empty.
struct Diagnostic {
  DiagnosticLocation location;
  std::string_view key;
  std::string_view message;
};

// Invariant: messages[i] is the formatted text of entries[i]; both lists
// always have the same length.
struct DiagnosticList {
  List<Diagnostic> entries;
  List<std::string_view> messages;
};

// The one text form: "cli:3:" or "PATH:12:" (nothing without a location),
// then "KEY: " when there is a key, else a blank after a location, then the
// message; no line feed.
Result<void> diagnostic_format(const Diagnostic& diagnostic, ByteWriter& writer);

// Appends the diagnostic (its texts already in `arena`) and its formatted
// message; OutOfMemory leaves both lists as they were.
Result<void> diagnostic_list_append(DiagnosticList& list, const Allocator& arena, const Diagnostic& diagnostic);

// "missing command after " and the argument, in `arena`.
Result<std::string_view> missing_command_message(const Allocator& arena, std::string_view arg);

// "unknown error error.NAME", in `arena`.
Result<std::string_view> unknown_error_message(const Allocator& arena, Error error);

// Path, key and message copied into `arena`.
Result<Diagnostic> diagnostic_clone(const Diagnostic& diagnostic, const Allocator& arena);

// Every entry cloned and every message copied, in order.
Result<DiagnosticList> diagnostic_list_clone(const DiagnosticList& list, const Allocator& arena);

}  // namespace plinket::config
