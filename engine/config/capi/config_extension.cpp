// The application's road into a configuration: settings become "--key=value"
// arguments run through the argument parser, so they behave, are recorded
// and report errors exactly as on the command line; and single settings
// read back as configuration lines.
#include <cstring>

#include "engine/base/global_state.h"
#include "engine/config/capi/argument_list_iterator.h"
#include "engine/config/capi/config_handle.h"
#include "engine/config/capi/settable_keys.h"
#include "engine/config/load/cli_args.h"
#include "engine/config/record/config_format.h"
#include "engine/config/values/arena.h"
#include "engine/config/values/format_entry.h"
#include "engine/config/values/list.h"
#include "engine/config/values/text_trim.h"

namespace plinket::config {
namespace {

// The arguments of one call, in an arena released when the call ends.
struct Arguments {
  Arena arena{.parent = global_state().allocator};
  List<std::string_view> list;
  // Set when an allocation in add failed; run then refuses the whole call, so a partly built list
  // never reaches the parser.
  bool failed = false;

  Arguments() = default;
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  ~Arguments() { arena_deinit(arena); }

  // "--" key "=" value suffix
  void add(std::string_view key, std::string_view value, std::string_view suffix = {}) {
    Allocator allocator = arena_allocator(arena);
    size_t size = 2 + key.size() + 1 + value.size() + suffix.size();
    auto* text = static_cast<char*>(allocator.alloc(size, 1));
    // The list entry views the block before its bytes are filled in below. One block holds the
    // whole argument without a terminator: "--keybind=ctrl+a=unbind" takes 2 + 7 + 1 + 6 + 7 = 23
    // bytes.
    if (text == nullptr || !list_append(list, allocator, std::string_view(text, size))) {
      failed = true;
      return;
    }
    char* at = text;
    for (std::string_view part : {std::string_view("--"), key, std::string_view("="), value, suffix}) {
      // An empty view may carry a null pointer, which memcpy must not be given even for zero
      // bytes.
      if (!part.empty()) std::memcpy(at, part.data(), part.size());
      at += part.size();
    }
  }

  bool run(Config& config) {
    if (failed) return false;
    ArgumentListIterator iterator{list.span()};
    return cli_args_parse(config, global_state().allocator, argument_list_iterator_source(iterator)).has_value();
  }
};

// Keys that take one value per line. The prefix test also admits longer names, such as
// "font-variation-bold".
bool is_list_key(std::string_view key) {
  return key == "font-family" || key == "palette" || key == "font-feature" ||
         (key.size() >= 14 && key.starts_with("font-variation"));
}

constexpr bool is_line_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool has_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The writer's text handed over at its own length, or the all-zero record.
plinket_string_s string_from(ByteWriterGrowing& growing, bool written) {
  // An empty text is treated like a failure: the buffer is released here and the caller gets the
  // zero record.
  if (!written || growing.writer.end == 0) {
    byte_writer_growing_free(growing);
    return {};
  }
  ByteWriter& writer = growing.writer;
  // Shrinks the buffer to the text, because the record carries a length but no capacity. From the
  // return on, the text belongs to the caller.
  void* text = writer.end == writer.capacity ? writer.buffer
                                             : growing.allocator.realloc(writer.buffer, writer.capacity, 1, writer.end);
  if (text == nullptr) {
    byte_writer_growing_free(growing);
    return {};
  }
  return {static_cast<const char*>(text), writer.end, false};
}

}  // namespace
}  // namespace plinket::config

using namespace plinket;
using namespace plinket::config;

// Splits the value at newlines, trims the lines and runs all arguments in one pass. For
// "font-family", the value "A\n\nB" becomes "--font-family=", "--font-family=A" and
// "--font-family=B"; the blank line is dropped.
extern "C" bool zindle_config_apply_setting(plinket_config_t handle, const char* key_text, const char* value_text) {
  std::string_view key(key_text);
  std::string_view value(value_text);
  bool list_key = is_list_key(key);
  Arguments arguments;
  if (list_key) arguments.add(key, "");
  for (size_t line_number = 0;; ++line_number) {
    size_t end = value.find('\n');
    std::string_view line = text_trim<is_line_blank>(value.substr(0, end));
    if (list_key) {
      if (!line.empty()) arguments.add(key, line);
    } else if (line_number > 0) {
      // Other keys hold a single line: even a trailing newline starts a second one and refuses the
      // setting. Nothing has been run by then, so the configuration is unchanged.
      return false;
    } else {
      arguments.add(key, line);
    }
    if (end == std::string_view::npos) break;
    value.remove_prefix(end + 1);
  }
  // All arguments are checked before the first one is run, so one refused line leaves the
  // configuration untouched.
  for (std::string_view argument : arguments.list.span()) {
    if (!settable_argument(argument)) return false;
  }
  return arguments.run(config_from_handle(handle));
}

extern "C" plinket_string_s zindle_config_format_setting(plinket_config_t handle, const char* key) {
  const SettableKey* settable = settable_key_find(key);
  if (settable == nullptr) return {};
  const Config& config = config_from_handle(handle);
  ByteWriterGrowing growing(global_state().allocator);
  // This limit goes through a formatter of its own under the table's name, the other keys through
  // the common one. A failure in either gives the zero record.
  bool written = settable->value == ConfigKey::scrollback_limit_bytes
                     ? format_entry_limit(settable->name, config.scrollback_limit_bytes, growing.writer).has_value()
                     : config_format_key(config, settable->value, growing.writer).has_value();
  return string_from(growing, written);
}

extern "C" bool zindle_config_host_setting(plinket_config_t handle, const char* key, const char* value) {
  // The key is compared here because this path does not go through settable_argument. A carriage
  // return counts as a line break too.
  if (std::string_view(key) != "shell-integration-features" || has_line_break(value)) return false;
  Arguments arguments;
  arguments.add(key, value);
  return arguments.run(config_from_handle(handle));
}

extern "C" bool zindle_config_unbind_key(plinket_config_t handle, const char* trigger) {
  std::string_view text(trigger);
  // An '=' inside the trigger would add another separator to "--keybind=TRIGGER=unbind", so it is
  // refused before anything is built.
  if (has_line_break(text) || text.find('=') != std::string_view::npos) return false;
  Arguments arguments;
  arguments.add("keybind", text, "=unbind");
  return arguments.run(config_from_handle(handle));
}
