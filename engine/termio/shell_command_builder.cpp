/*
 * Joins words with single spaces into one command text, quoting on request those a shell would
 * split or expand.
 */
#include "engine/termio/shell_command_builder.h"

#include "engine/config/values/text_copy.h"

namespace plinket::termio {

namespace {

bool is_safe(char byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
      (byte >= '0' && byte <= '9')) {
    return true;
  }
  return std::string_view("_@%+=:,./-").find(byte) != std::string_view::npos;
}

}  // namespace

void shell_command_builder_append(ShellCommandBuilder& builder, std::string_view word) {
  if (word.empty()) return;
  if (!builder.text.empty()) builder.text.push_back(' ');
  builder.text.append(word);
}

void shell_command_builder_append_quoted(ShellCommandBuilder& builder, std::string_view word) {
  // An empty word counts as unsafe, so it is written as '' and remains an argument; the plain
  // append would drop it.
  bool safe = !word.empty();
  for (char byte : word) safe = safe && is_safe(byte);
  if (safe) return shell_command_builder_append(builder, word);
  if (!builder.text.empty()) builder.text.push_back(' ');
  builder.text.push_back('\'');
  for (char byte : word) {
    // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting reopened: it's becomes 'it'\''s'.
    if (byte == '\'') builder.text.append("'\\''");
    else builder.text.push_back(byte);
  }
  builder.text.push_back('\'');
}

Result<std::string_view> shell_command_builder_finish(const ShellCommandBuilder& builder,
                                                      const Allocator& allocator) {
  return config::text_copy(allocator, builder.text);
}

}  // namespace plinket::termio
