/*
 * Takes arguments from a source one by one, copies each into the configuration's arena, records it
 * as a replay step and then applies it. A bad setting becomes a diagnostic and parsing goes on;
 * running out of memory ends it with an error. At "-e" control passes to the command branch, which
 * takes all that remains. Because steps, diagnostics and fields hold views into the arena, text
 * from the source must be copied before it is stored.
 */
#include "engine/configuration/load/cli_args.h"

#include "engine/base/diag.h"
#include "engine/configuration/record/compatibility.h"
#include "engine/configuration/record/valid_values.h"
#include "engine/config/values/text_copy.h"

namespace plinket::config {

namespace {

struct Parse {
  Config& config;
  Allocator arena;
  ArgumentSource source;
};

// The step keeps the view it is given, so the text must already be in the arena.
Result<void> record_step(Parse& parse, ReplayStepKind kind, std::string_view text) {
  return list_append(parse.config._replay_steps, parse.arena, ReplayStep{kind, text, {}, {}});
}

// The key is copied here but the message is stored as it stands, so callers build it in the arena.
// The append comes last, so a failed copy leaves no half-made diagnostic.
Result<void> append_diagnostic(Parse& parse, std::string_view key, std::string_view message) {
  auto location = parse.source.location(parse.source.ctx, parse.arena);
  if (!location) return fail(location.error());
  auto key_copy = text_copy(parse.arena, key);
  if (!key_copy) return fail(key_copy.error());
  return diagnostic_list_append(parse.config._diagnostics, parse.arena, Diagnostic{*location, *key_copy, message});
}

// `invalid value "VALUE"` and what `tail` writes after it; the plain
// "invalid value" when the text cannot be built.
template <typename Tail>
Result<std::string_view> invalid_value_message(const Allocator& arena, ValueText value, Tail tail) {
  ByteWriterGrowing text(arena);
  // The closing zero byte is cut from the returned view but stays in memory right after it, so the
  // message can also be read as a C string.
  bool written = diag_write_invalid_value(text.writer, value) && tail(text.writer) &&
                 byte_writer_write_byte(text.writer, 0);
  if (!written) return text_copy(arena, "invalid value");
  std::string_view message = byte_writer_growing_text(text);
  return message.substr(0, message.size() - 1);
}

Result<std::string_view> error_message(const Allocator& arena, std::string_view key, ValueText value, Error error) {
  switch (error) {
    case Error::InvalidField: return text_copy(arena, "unknown field");
    case Error::ValueRequired: {
      // When the fuller message cannot be built, the short one is tried; only if that fails too
      // does the caller get an error.
      auto message = value_required_message(arena, key);
      return message ? message : text_copy(arena, "value required");
    }
    case Error::InvalidValue:
    case Error::InvalidFormat:
      return invalid_value_message(arena, value, [&](ByteWriter& w) { return write_valid_values(key, w); });
    // A number outside the key's range: `: must be between MIN and MAX`.
    case Error::OutOfRange:
      return invalid_value_message(arena, value, [&](ByteWriter& w) { return write_valid_range(key, w); });
    // A key binding that names no action, or is not "trigger=action".
    case Error::InvalidAction:
      return invalid_value_message(arena, value, [](ByteWriter& w) {
        return byte_writer_write_text(w, ": no such action; +list-actions lists them");
      });
    // Only a palette index overflows; the bare error name told the user
    // nothing of what to change.
    case Error::Overflow:
      if (key == "palette") {
        return invalid_value_message(arena, value, [](ByteWriter& w) {
          return byte_writer_write_text(w, ": the palette index must be between 0 and 255");
        });
      }
      return unknown_error_message(arena, error);
    default: return unknown_error_message(arena, error);
  }
}

Result<void> apply_setting(Parse& parse, std::string_view argument) {
  if (argument.size() < 2 || !argument.starts_with("--")) {
    auto message = text_copy(parse.arena, "invalid field");
    if (!message) return fail(message.error());
    return append_diagnostic(parse, argument, *message);
  }
  std::string_view rest = argument.substr(2);
  std::string_view key = rest;
  ValueText value;
  // Only the first "=" divides: "--a=b=c" gives key "a" and value "b=c". "--a" leaves the value at
  // its default, while "--a=" sets it to empty text.
  if (size_t equals = rest.find('='); equals != std::string_view::npos) {
    key = rest.substr(0, equals);
    value = rest.substr(equals + 1);
  }
  auto parsed = config_parse_field(parse.arena, parse.config, key, value);
  if (parsed) return {};
  if (parsed.error() == Error::OutOfMemory) return parsed;
  // Old names and forms get their chance only after normal parsing has failed, and a setting
  // handled here leaves no diagnostic.
  if (compatibility_handle(parse.config, parse.arena, key, value, parsed.error())) return {};
  auto message = error_message(parse.arena, key, value, parsed.error());
  if (!message) return fail(message.error());
  return append_diagnostic(parse, key, *message);
}

// Every remaining argument is a word of the initial command.
Result<void> apply_command(Parse& parse) {
  // The marker goes in before the words, so that a reader of the steps, such as snapshot_write,
  // can tell settings from command words.
  if (auto r = record_step(parse, ReplayStepKind::dash_e, {}); !r) return r;
  // Grown in the arena, since the initial command keeps a span over these words after the function
  // returns.
  List<std::string_view> words;
  while (std::optional<std::string_view> word = parse.source.next(parse.source.ctx)) {
    auto copy = text_copy(parse.arena, *word);
    if (!copy) return fail(copy.error());
    if (auto r = record_step(parse, ReplayStepKind::arg, *copy); !r) return r;
    if (auto r = list_append(words, parse.arena, *copy); !r) return r;
  }
  // A bare "-e" gives a diagnostic and leaves the fields below as they were, though its marker
  // step stays recorded.
  if (words.count == 0) {
    auto message = missing_command_message(parse.arena, "-e");
    if (!message) return fail(message.error());
    return append_diagnostic(parse, {}, *message);
  }
  Config& config = parse.config;
  config.initial_command = ConfigCommand{CommandKind::direct, {}, words.span()};
  config.gtk_single_instance = *enum_lookup(EnumKind::gtk_single_instance, "false");
  config.quit_after_last_window_closed = true;
  config.quit_after_last_window_closed_delay.reset();
  // "none" is kept; any other value, a named shell included, goes back to "detect".
  if (config.shell_integration != *enum_lookup(EnumKind::shell_integration, "none")) {
    config.shell_integration = *enum_lookup(EnumKind::shell_integration, "detect");
  }
  return {};
}

Result<void> parse_all(Parse& parse) {
  while (std::optional<std::string_view> argument = parse.source.next(parse.source.ctx)) {
    if (*argument == "-e") return apply_command(parse);
    // The source's string is valid only until its next call, while the step and the parsed fields
    // live on.
    auto copy = text_copy(parse.arena, *argument);
    if (!copy) return fail(copy.error());
    // Recorded before it is applied, so a setting that ends in a diagnostic is among the steps
    // too.
    if (auto r = record_step(parse, ReplayStepKind::arg, *copy); !r) return r;
    if (auto r = apply_setting(parse, *copy); !r) return r;
  }
  return {};
}

}  // namespace

Result<void> cli_args_parse(Config& config, const Allocator& allocator, ArgumentSource source) {
  // With an arena already present there is no rollback: after a failure, the settings applied so
  // far stay.
  if (config._arena != nullptr) {
    Parse parse{config, config_arena_allocator(config), source};
    return parse_all(parse);
  }
  // Whatever the failed call stored points into the arena it made: the
  // record goes back to what it was before.
  const Config before = config;
  config._arena = allocator.create<Arena>();
  // Nothing needs restoring here, since the arena pointer is null again, just as it was before the
  // call.
  if (config._arena == nullptr) return fail(Error::OutOfMemory);
  config._arena->parent = allocator;
  Parse parse{config, config_arena_allocator(config), source};
  auto parsed = parse_all(parse);
  if (!parsed) {
    // The arena is released through the current record first; restoring the old one before that
    // would lose the only pointer to it.
    config_deinit(config);
    config = before;
  }
  return parsed;
}

}  // namespace plinket::config
