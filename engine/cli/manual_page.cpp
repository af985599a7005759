/*
 * Writes two roff pages, each a header followed by generated text in a literal block. The usage
 * and the configuration keys are first gathered in a growing buffer, because the literal writer
 * takes a whole text and tracks line starts through it. Such a buffer is freed before the result
 * is checked, so failures release it too. The first error ends a page, and what was already
 * written stays in the output.
 */
#include "engine/cli/manual_page.h"

#include <array>
#include <cstdio>

#include "engine/base/cli_action.h"
#include "engine/base/global_state.h"
#include "engine/cli/cli_help.h"
#include "engine/cli/cli_help_text.h"
#include "engine/configuration/record/config.h"
#include "engine/configuration/record/config_format.h"

namespace plinket::cli {

namespace {

// Expanded from the shared action list, so an action added there reaches the page without a change
// here, in the list's order.
constexpr CliAction kManualActions[] = {
#define PLINKET_MANUAL_ACTION(id, name) CliAction::id,
    PLINKET_CLI_ACTIONS(PLINKET_MANUAL_ACTION)
#undef PLINKET_MANUAL_ACTION
};

Result<void> manual_write_pieces(ByteWriter& out, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces)
    if (auto r = byte_writer_write_text(out, piece); !r) return r;
  return {};
}

// The section and name go out unescaped, so they must hold no roff syntax; the callers pass plain
// literals. The date field of .TH stays empty.
Result<void> manual_write_header(ByteWriter& out, std::string_view section, std::string_view name) {
  return manual_write_pieces(out, {".TH PLINKET ", section, " \"\" \"Plinket ", kEngineVersion, "\" \"Plinket Manual\"\n",
                         ".SH NAME\nplinket \\- ", name, "\n"});
}

// A block shown as it is written, in the terminal's own line breaks.
Result<void> manual_write_block(ByteWriter& out, std::string_view text) {
  // .nf stops man from refilling lines and .fi turns filling back on. The latter is a request only
  // at the start of a line, which holds because the literal writer ends any text with a line feed.
  if (auto r = byte_writer_write_text(out, ".nf\n"); !r) return r;
  if (auto r = manual_page_write_literal(out, text); !r) return r;
  return byte_writer_write_text(out, ".fi\n");
}

}  // namespace

Result<void> manual_page_write_literal(ByteWriter& out, std::string_view text) {
  bool line_start = true;
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (line_start && (c == '.' || c == '\'')) {
      if (auto r = byte_writer_write_text(out, "\\&"); !r) return r;
    }
    // Set for every character, so a "." or "'" counts as a request only right after a line feed:
    // "mid.dle" passes unchanged.
    line_start = c == '\n';
    if (c < 0x80) {
      Result<void> r = c == '\\' ? byte_writer_write_text(out, "\\e") : byte_writer_write_byte(out, c);
      if (!r) return r;
      ++at;
      continue;
    }
    // Not every roff reads UTF-8: a character is written by its code point.
    const size_t length = c >= 0xF8 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // The shift leaves just the payload bits of the lead byte. For C3 A9, length is 2 and the mask
    // 0x1F, giving 3; the loop then makes 3 << 6 | 0x29 = 0xE9. A stray continuation byte, or one
    // from 0xF8 up, has length 1 and becomes U+FFFD.
    uint32_t code = length == 1 ? 0xFFFD : c & (0x7F >> length);
    size_t used = 1;
    for (; used < length && at + used < text.size(); ++used) {
      const auto next = static_cast<unsigned char>(text[at + used]);
      // The byte that breaks a sequence is not consumed: E2 94 followed by a blank gives one
      // U+FFFD, and the blank is then written as itself.
      if ((next & 0xC0) != 0x80) break;
      code = code << 6 | (next & 0x3F);
    }
    if (used != length) code = 0xFFFD;
    std::array<char, 16> name{};
    // At least four digits, more when needed. Four bytes decode to at most 0x1FFFFF, so the
    // longest name is ten characters and fits the array.
    const int written = std::snprintf(name.data(), name.size(), "\\[u%04X]", code);
    if (auto r = byte_writer_write_text(out, std::string_view(name.data(), size_t(written))); !r) return r;
    at += used;
  }
  // Empty text leaves line_start true, so nothing is written for it.
  if (!line_start) return byte_writer_write_byte(out, '\n');
  return {};
}

Result<void> manual_page_actions_write(ByteWriter& out) {
  if (auto r = manual_write_header(out, "1", "helper actions of the Plinket terminal engine"); !r) return r;
  if (auto r = manual_write_pieces(out, {".SH SYNOPSIS\n.B plinket\n[+action] [options]\n.SH DESCRIPTION\n"}); !r) return r;
  ByteWriterGrowing usage(c_allocator());
  Result<void> written = cli_help_write(usage.writer);
  if (written) written = manual_write_block(out, byte_writer_growing_text(usage));
  byte_writer_growing_free(usage);
  if (!written) return written;
  if (auto r = byte_writer_write_text(out, ".SH ACTIONS\n"); !r) return r;
  for (CliAction action : kManualActions) {
    const std::string_view help = cli_help_text(action);
    // An action without help text gets no section, rather than an empty one.
    if (help.empty()) continue;
    if (auto r = manual_write_pieces(out, {".SS +", cli_action_name(action), "\n"}); !r) return r;
    if (auto r = manual_write_block(out, help); !r) return r;
  }
  return byte_writer_write_text(out, ".SH SEE ALSO\n.BR plinket (5)\n");
}

Result<void> manual_page_config_write(const Allocator& alloc, ByteWriter& out) {
  if (auto r = manual_write_header(out, "5", "configuration of the Plinket terminal engine"); !r) return r;
  if (auto r = manual_write_pieces(out, {".SH DESCRIPTION\n"
                               "Every key with its default value and what it does, as a configuration file "
                               "writes it. Each key is also an option of the actions that read the "
                               "configuration, as --key=value.\n"});
      !r) {
    return r;
  }
  auto config = config::config_default(alloc);
  if (!config) return fail(config.error());
  ByteWriterGrowing keys(alloc);
  Result<void> written = config::config_format_all({alloc, *config, true, false}, keys.writer);
  if (written) written = manual_write_block(out, byte_writer_growing_text(keys));
  // Both the buffer and the configuration are released before `written` is looked at, so a failed
  // format or write leaks neither.
  byte_writer_growing_free(keys);
  config::config_deinit(*config);
  if (!written) return written;
  return byte_writer_write_text(out, ".SH SEE ALSO\n.BR plinket (1)\n");
}

}  // namespace plinket::cli
