#include "engine/cli/cli_args.h"

#include <algorithm>

#include "engine/base/parse_bool.h"

namespace plinket::cli {

namespace {

const CliOption* find_option(std::span<const CliOption> options, std::string_view name) {
  auto found = std::ranges::find(options, name, &CliOption::name);
  return found == options.end() ? nullptr : &*found;
}

// No value is the absence of "=", which a boolean reads as "t".
Result<void> set_option(const CliOption& option, std::optional<std::string_view> value) {
  if (option.boolean != nullptr) {
    if (value && value->empty()) {
      *option.boolean = option.boolean_default;
      return {};
    }
    auto parsed = parse_bool(value.value_or("t"));
    if (!parsed) return fail(parsed.error());
    *option.boolean = *parsed;
    return {};
  }
  if (!value) return fail(Error::ValueRequired);
  *option.text = value->empty() ? std::nullopt : value;
  return {};
}

}  // namespace

std::optional<std::string_view> cli_arg_iterator_next(CliArgIterator& iterator) {
  while (iterator.index < iterator.arguments.size()) {
    const char* raw = iterator.arguments[iterator.index++];
    std::string_view argument = raw == nullptr ? std::string_view() : std::string_view(raw);
    if (!argument.starts_with('+')) return argument;
  }
  return std::nullopt;
}

Result<void> cli_args_parse(std::span<const char* const> arguments, std::span<const CliOption> options) {
  const bool declares_help = find_option(options, "help") != nullptr;
  CliArgIterator iterator{arguments};
  while (auto argument = cli_arg_iterator_next(iterator)) {
    if (*argument == "--help" || *argument == "-h") {
      if (!declares_help) return fail(Error::ActionHelpRequested);
      argument = "--help";
    }
    if (argument->size() < 2 || !argument->starts_with("--")) return fail(Error::InvalidField);
    std::string_view rest = argument->substr(2);
    std::optional<std::string_view> value;
    if (size_t equals = rest.find('='); equals != std::string_view::npos) {
      value = rest.substr(equals + 1);
      rest = rest.substr(0, equals);
    }
    const CliOption* option = find_option(options, rest);
    if (option == nullptr) return fail(Error::InvalidField);
    if (auto set = set_option(*option, value); !set) return set;
  }
  return {};
}

}  // namespace plinket::cli
