/*
 * Turns process arguments into writes through the pointers of an option table. cli_args_parse
 * takes arguments from cli_arg_iterator_next, splits each into name and value, finds the name in
 * the table and has set_option write the field at once, so fields set before a refused argument
 * keep their new values. Refusals go through cli_refuse_argument, which leaves a sentence for the
 * user and hands back the same error for the caller to return.
 */
#include "engine/cli/cli_args.h"

#include <fmt/core.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/base/parse_bool.h"
#include "engine/cli/cli_failure.h"
#include "engine/configuration/record/config.h"

namespace plinket::cli {

namespace {

// Names match exactly and by case. The result points into the caller's table and is good only as
// long as that is.
const CliOption* find_option(std::span<const CliOption> options, std::string_view name) {
  auto found = std::ranges::find(options, name, &CliOption::name);
  return found == options.end() ? nullptr : &*found;
}

// No value is the absence of "=", which a boolean reads as "t".
Result<void> set_option(const CliOption& option, std::optional<std::string_view> value) {
  if (option.boolean != nullptr) {
    // "--docs=" puts the declared default back, which undoes an earlier "--docs".
    if (value && value->empty()) {
      *option.boolean = option.boolean_default;
      return {};
    }
    auto parsed = parse_bool(value.value_or("t"));
    if (!parsed) return fail(parsed.error());
    *option.boolean = *parsed;
    return {};
  }
  // "--family" alone is refused, while "--family=" clears the text to no value, even if the caller
  // had preset one.
  if (!value) return fail(Error::ValueRequired);
  *option.text = value->empty() ? std::nullopt : value;
  return {};
}

}  // namespace

Error cli_refuse_argument(Error error, std::string_view argument, std::string_view values) {
  const std::string_view action = cli_failure_action();
  std::string clause;
  // "docs" or "-x" is told how options are written; "--bogus" already has the form, so it is
  // pointed to the help instead.
  if (error == Error::InvalidField && !argument.starts_with("--")) {
    clause = fmt::format("\"{}\" is not an option of {}; options are written --name or --name=value",
                         argument, action);
  } else if (error == Error::InvalidField) {
    clause =
        fmt::format("\"{}\" is not an option of {}; {} --help lists its options", argument, action, action);
  } else if (error == Error::ValueRequired) {
    clause =
        fmt::format("\"{}\" needs a value, as in {}=VALUE", argument, argument.substr(0, argument.find('=')));
  } else if (error == Error::InvalidValue && values.empty()) {
    clause = fmt::format("\"{}\" has a value it cannot take", argument);
  } else if (error == Error::InvalidValue) {
    clause = fmt::format("\"{}\" is not {}", argument, values);
  } else {
    // Leaves before the note is touched, so a note made elsewhere survives.
    return error;
  }
  cli_failure_note(std::move(clause));
  return error;
}

std::optional<std::string_view> cli_arg_iterator_next(CliArgIterator& iterator) {
  while (iterator.index < iterator.arguments.size()) {
    const char* raw = iterator.arguments[iterator.index++];
    // A null entry is read as an empty argument, not as the end; the parser then refuses it.
    std::string_view argument = raw == nullptr ? std::string_view() : std::string_view(raw);
    if (!argument.starts_with('+')) return argument;
  }
  return std::nullopt;
}

Result<void> cli_args_parse(std::span<const char* const> arguments, std::span<const CliOption> options,
                            CliArgsRules rules) {
  const bool declares_help = find_option(options, "help") != nullptr;
  CliArgIterator iterator{arguments};
  while (auto argument = cli_arg_iterator_next(iterator)) {
    if (*argument == "--help" || *argument == "-h") {
      if (!declares_help) return fail(Error::ActionHelpRequested);
      // Without this "-h" would fail the "--" test below. "--help=1" does not come this way and is
      // looked up like any other name.
      argument = "--help";
    }
    if (argument->size() < 2 || !argument->starts_with("--")) {
      return fail(cli_refuse_argument(Error::InvalidField, *argument));
    }
    std::string_view rest = argument->substr(2);
    std::optional<std::string_view> value;
    // Only the first "=" splits: "--family=a=b" has the name "family" and the value "a=b".
    if (size_t equals = rest.find('='); equals != std::string_view::npos) {
      value = rest.substr(equals + 1);
      rest = rest.substr(0, equals);
    }
    const CliOption* option = find_option(options, rest);
    // Declared options come first, so one that shares a configuration key's name is still set
    // here. For a key only the name is checked, not its value.
    if (option == nullptr && rules.config_keys && config::config_key_find(rest)) continue;
    if (option == nullptr) return fail(cli_refuse_argument(Error::InvalidField, *argument));
    auto set = set_option(*option, value);
    if (!set) return fail(cli_refuse_argument(set.error(), *argument, "true or false"));
  }
  return {};
}

}  // namespace plinket::cli
