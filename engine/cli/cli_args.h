// The one set of rules by which actions read their options from the process
// arguments: arguments beginning with "+" are skipped wherever they stand,
// "--help" and "-h" ask for the action's help text, and every other
// argument is "--", a declared name and optionally "=" and a value. The
// first problem ends the reading (InvalidField, ValueRequired,
// InvalidValue, ActionHelpRequested); a later occurrence of an option
// replaces an earlier one.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/base/error.h"

namespace plinket::cli {

// One field of an action's options record: a boolean or an optional text
// (exactly one of the two pointers is set). Texts point into the process
// arguments, which live as long as the process.
struct CliOption {
  std::string_view name;
  bool* boolean = nullptr;
  bool boolean_default = false;
  std::optional<std::string_view>* text = nullptr;
};

// The arguments after the program path, the "+" ones left out.
struct CliArgIterator {
  std::span<const char* const> arguments;
  size_t index = 0;
};

std::optional<std::string_view> cli_arg_iterator_next(CliArgIterator& iterator);

// Notes in the failure note why `argument` was refused with `error`
// (InvalidField, ValueRequired, or InvalidValue, whose `values` say what it
// can take) and returns the error; other errors only pass through.
Error cli_refuse_argument(Error error, std::string_view argument, std::string_view values = {});

struct CliArgsRules {
  // Options that name a configuration key are left to the configuration
  // loader, which reads them from the same arguments.
  bool config_keys = false;
};

// A record that declares "help" takes "--help" (and "-h") as that field. A
// refused argument is named in the failure note (cli_failure.h).
Result<void> cli_args_parse(std::span<const char* const> arguments, std::span<const CliOption> options,
                            CliArgsRules rules = {});

}  // namespace plinket::cli
