// The application's road into a configuration: settings become "--key=value"
// arguments run through the argument parser, so they behave, are recorded
// and report errors exactly as on the command line; and single settings
// read back as configuration lines.
#include <array>

#include "engine/base/global_state.h"
#include "engine/configuration/capi/config_handle.h"
#include "engine/configuration/capi/extension_arguments.h"
#include "engine/configuration/capi/settable_keys.h"
#include "engine/configuration/record/config_format.h"
#include "engine/config/values/format_entry.h"
#include "engine/config/values/text_trim.h"
#include "engine/input/trigger.h"

namespace plinket::config {
namespace {

// Keys that hold several values, one per line of the applied text. The prefix covers every key
// that begins with "font-variation", whatever follows it. A key not matched here takes exactly one
// line.
bool is_list_key(std::string_view key) {
  return key == "font-family" || key == "palette" || key == "font-feature" || key == "custom-shader" ||
         (key.size() >= 14 && key.starts_with("font-variation"));
}

constexpr bool is_line_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool has_line_break(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace
}  // namespace plinket::config

using namespace plinket;
using namespace plinket::config;

// Builds the complete list of arguments first, checks it, and runs it only at the end, so a
// refused call leaves the configuration as it was. True means the arguments were run, not that the
// value was good: font-size "abc" gives true, adds a diagnostic and keeps the old size.
extern "C" bool zindle_config_apply_setting(plinket_config_t handle, const char* key_text, const char* value_text) {
  std::string_view key(key_text);
  std::string_view value(value_text);
  bool list_key = is_list_key(key);
  Arguments arguments;
  // The empty value clears the list, so the new lines replace the old ones instead of adding to
  // them. With no other line, the list ends up empty.
  if (list_key) arguments.add(key, "");
  for (size_t line_number = 0;; ++line_number) {
    size_t end = value.find('\n');
    std::string_view line = text_trim<is_line_blank>(value.substr(0, end));
    if (list_key) {
      if (!line.empty()) arguments.add(key, line);
    } else if (line_number > 0) {
      return false;
    } else {
      arguments.add(key, line);
    }
    if (end == std::string_view::npos) break;
    value.remove_prefix(end + 1);
  }
  // The finished argument is checked rather than the key, because a key text may itself hold "="
  // and so name another setting than it seems to.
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
  // This setting is kept in a field with another name, so it is written under its settable name,
  // not its key's.
  bool written = settable->value == ConfigKey::scrollback_limit_bytes
                     ? format_entry_limit(settable->name, config.scrollback_limit_bytes, growing.writer).has_value()
                     : config_format_key(config, settable->value, growing.writer).has_value();
  return extension_string(growing, written);
}

extern "C" bool zindle_config_host_setting(plinket_config_t handle, const char* key, const char* value) {
  if (std::string_view(key) != "shell-integration-features" || has_line_break(value)) return false;
  Arguments arguments;
  arguments.add(key, value);
  return arguments.run(config_from_handle(handle));
}

extern "C" bool zindle_config_unbind_key(plinket_config_t handle, const char* trigger) {
  // One trigger, read and written again in the form a keybind line reads:
  // the key "=" then ends its trigger where the line expects it.
  std::string_view text(trigger);
  // A break could start another line, and ">" joins the triggers of a sequence, while only a
  // single trigger can be unbound here.
  if (has_line_break(text) || text.empty() || text.find('>') != std::string_view::npos) return false;
  Result<input::Trigger> parsed = input::trigger_parse(text);
  if (!parsed) return false;
  std::array<uint8_t, 128> bytes;
  ByteWriter written = byte_writer_fixed(bytes);
  if (!input::trigger_format(*parsed, written)) return false;
  Arguments arguments;
  // For "ctrl+alt+=" the argument's value becomes "ctrl+alt+==unbind": the first "=" is the key,
  // the second separates the action.
  arguments.add("keybind", {reinterpret_cast<const char*>(bytes.data()), written.end}, "=unbind");
  return arguments.run(config_from_handle(handle));
}
