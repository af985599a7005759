#include "engine/termio/cmdline_args.h"

namespace plinket::termio {

namespace {

bool is_blank(char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; }

}  // namespace

std::optional<std::string_view> cmdline_args_next(CmdlineArgs& args) {
  std::string_view text = args.text;
  size_t& i = args.index;
  while (i < text.size() && is_blank(text[i])) ++i;
  if (i >= text.size() || text[i] == '\0') return std::nullopt;

  args.start = args.end;
  size_t out = args.start;
  size_t backslashes = 0;
  bool in_quotes = false;
  auto put = [&](char byte) { args.buffer[out++] = byte; };
  auto flush_backslashes = [&](size_t count) {
    for (size_t n = 0; n < count; ++n) put('\\');
    backslashes = 0;
  };
  for (; i < text.size() && text[i] != '\0'; ++i) {
    char byte = text[i];
    if (byte == '\\') {
      ++backslashes;
    } else if (byte == '"') {
      bool literal = backslashes % 2 == 1;
      flush_backslashes(backslashes / 2);
      if (literal) put('"');
      else in_quotes = !in_quotes;
    } else if (is_blank(byte)) {
      flush_backslashes(backslashes);
      if (!in_quotes) break;
      put(byte);
    } else {
      flush_backslashes(backslashes);
      put(byte);
    }
  }
  flush_backslashes(backslashes);
  // Past the blank that ended the word; a NUL ends the text for good.
  if (i < text.size() && text[i] != '\0') ++i;
  std::string_view word(args.buffer.data() + args.start, out - args.start);
  put('\0');
  args.end = out;
  return word;
}

}  // namespace plinket::termio
