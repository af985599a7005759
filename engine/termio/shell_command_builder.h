// Building the text of a rewritten shell command one word at a time.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::termio {

struct ShellCommandBuilder {
  std::string text;
};

// Adds a word as it is, after one space; an empty word is skipped.
void shell_command_builder_append(ShellCommandBuilder& builder, std::string_view word);

// Adds a word so that a POSIX shell reads it back as that one word: words
// outside the safe set are single-quoted.
void shell_command_builder_append_quoted(ShellCommandBuilder& builder, std::string_view word);

// The finished text with a NUL after it, in `allocator`'s memory.
Result<std::string_view> shell_command_builder_finish(const ShellCommandBuilder& builder,
                                                      const Allocator& allocator);

}  // namespace plinket::termio
