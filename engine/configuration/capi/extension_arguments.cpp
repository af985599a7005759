/*
 * Builds "--key=value" strings in an arena, runs them through the same parser as the command line,
 * and hands finished text to the caller. The add functions report nothing themselves: a failed
 * allocation sets a flag that makes the later run give false with the configuration untouched.
 */
#include "engine/configuration/capi/extension_arguments.h"

#include <cstring>

#include "engine/base/log.h"
#include "engine/configuration/capi/argument_list_iterator.h"
#include "engine/configuration/load/cli_args.h"
#include "engine/configuration/load/config_expand_paths.h"

namespace plinket::config {

void Arguments::add(std::string_view key, std::string_view value, std::string_view suffix) {
  Allocator allocator = arena_allocator(arena);
  size_t size = 2 + key.size() + 1 + value.size() + suffix.size();
  auto* text = static_cast<char*>(allocator.alloc(size, 1));
  // The list gets the view before the bytes are written, which is fine since nothing reads it
  // until run.
  if (text == nullptr || !list_append(list, allocator, std::string_view(text, size))) {
    failed = true;
    return;
  }
  char* at = text;
  for (std::string_view part : {std::string_view("--"), key, std::string_view("="), value, suffix}) {
    // An empty part may have a null pointer, which memcpy must not be given.
    if (!part.empty()) std::memcpy(at, part.data(), part.size());
    at += part.size();
  }
}

void Arguments::add_raw(std::string_view argument) {
  Allocator allocator = arena_allocator(arena);
  auto* text = static_cast<char*>(allocator.alloc(argument.size(), 1));
  if (text == nullptr || !list_append(list, allocator, std::string_view(text, argument.size()))) {
    failed = true;
    return;
  }
  std::memcpy(text, argument.data(), argument.size());
}

bool Arguments::run(Config& config) {
  if (failed) return false;
  ArgumentListIterator iterator{list.span()};
  if (!cli_args_parse(config, global_state().allocator, argument_list_iterator_source(iterator))) return false;
  // As on the command line: "~/" and relative paths are made absolute
  // before a renderer or a loader opens them.
  Result<void> expanded = config_expand_paths_from_working_directory(config);
  if (expanded) return true;
  // Other expansion errors are only logged, as the settings are already applied.
  if (expanded.error() == Error::OutOfMemory) return false;
  log_warn("config", "error expanding paths err={}", expanded.error());
  return true;
}

// The writer's text handed over at its own length, or the all-zero record.
plinket_string_s extension_string(ByteWriterGrowing& growing, bool written) {
  if (!written || growing.writer.end == 0) {
    byte_writer_growing_free(growing);
    return {};
  }
  ByteWriter& writer = growing.writer;
  // plinket_string_free passes the text's length as the block's size, so the block must be exactly
  // that long: 20 bytes in a buffer of 64 are reallocated to 20.
  void* text = writer.end == writer.capacity ? writer.buffer
                                             : growing.allocator.realloc(writer.buffer, writer.capacity, 1, writer.end);
  // A failed realloc leaves the old buffer in place, still to be freed here.
  if (text == nullptr) {
    byte_writer_growing_free(growing);
    return {};
  }
  return {static_cast<const char*>(text), writer.end, false};
}

}  // namespace plinket::config
