/*
 * Writes the names of the keybind actions in tag order, one a line, or each as a heading with its
 * indented help text below. The command parses the options, sets up a buffered writer and flushes
 * it at the end; the listing itself works on any ByteWriter.
 */
#include "engine/cli/cli_list_actions.h"

#include <array>

#include "engine/cli/cli_args.h"
#include "engine/base/fd_writer.h"
#include "engine/input/action.h"
#include "engine/input/action_help.h"

namespace plinket::cli {

namespace {

Result<void> write_line_end(ByteWriter& writer, std::string_view text) {
  if (auto r = byte_writer_write_text(writer, text); !r) return r;
  return byte_writer_write_byte(writer, '\n');
}

// A text's final line feed gives no indented empty line of its own.
Result<void> write_doc_lines(ByteWriter& writer, std::string_view text) {
  // Without a line feed, substr takes the whole rest and the break is needed: npos + 1 wraps to 0,
  // so nothing would be removed and the loop would not end.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (auto r = cli_list_actions_write_line(writer, text.substr(0, end)); !r) return r;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {};
}

// The docs lag one step behind: each turn writes the previous action's docs and a line feed, then
// the new heading. Actions a and b give an empty line, "a:", docs of a, an empty line, "b:", docs
// of b. The last docs go out after the loop, with no empty line behind them.
Result<void> list_with_docs(ByteWriter& writer, ByteWriterGrowing& doc) {
  for (uint32_t tag = 0; tag < input::kBindingActionKindCount; ++tag) {
    const std::string_view name = input::action_name(static_cast<input::BindingActionKind>(tag));
    if (auto r = write_line_end(writer, byte_writer_growing_text(doc)); !r) return fail(Error::WriteFailed);
    // Empties the collected text for the next action; otherwise each block would repeat the docs
    // before it.
    doc.writer.end = 0;
    if (auto r = cli_list_actions_write_heading(writer, name); !r) return fail(Error::WriteFailed);
    if (auto r = write_doc_lines(doc.writer, input::action_help_text(name)); !r) return fail(Error::WriteFailed);
  }
  if (auto r = byte_writer_write_text(writer, byte_writer_growing_text(doc)); !r) return fail(Error::WriteFailed);
  return {};
}

}  // namespace

Result<void> cli_list_actions_write_heading(ByteWriter& writer, std::string_view name) {
  if (auto r = byte_writer_write_text(writer, name); !r) return r;
  return byte_writer_write_text(writer, ":\n");
}

Result<void> cli_list_actions_write_line(ByteWriter& writer, std::string_view line) {
  if (auto r = byte_writer_write_text(writer, "  "); !r) return r;
  return write_line_end(writer, line);
}

Result<void> cli_list_actions(ByteWriter& writer, bool docs) {
  if (!docs) {
    for (uint32_t tag = 0; tag < input::kBindingActionKindCount; ++tag) {
      const std::string_view name = input::action_name(static_cast<input::BindingActionKind>(tag));
      if (auto r = write_line_end(writer, name); !r) return fail(Error::WriteFailed);
    }
    return {};
  }
  ByteWriterGrowing doc(c_allocator());
  // The result is held so that the buffer is freed on failure too.
  auto listed = list_with_docs(writer, doc);
  byte_writer_growing_free(doc);
  return listed;
}

CliResult cli_list_actions_command(const CliContext& context) {
  bool docs = false;
  const CliOption options[] = {{.name = "docs", .boolean = &docs}};
  if (auto parsed = cli_args_parse(context.arguments, options); !parsed) return fail(parsed.error());
  std::array<uint8_t, 4096> buffer;
  ByteWriter out = fd_writer(context.out_fd, buffer);
  if (auto r = cli_list_actions(out, docs); !r) return fail(r.error());
  if (auto r = byte_writer_flush(out); !r) return fail(Error::WriteFailed);
  return 0;
}

}  // namespace plinket::cli
