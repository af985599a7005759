#include "engine/cli/cli_ssh_args.h"

#include <optional>

#include "engine/base/parse_bool.h"
#include "engine/cli/cli_args.h"

namespace plinket::cli {

namespace {

// ssh's options that take a value in the next argument (or glued on).
constexpr std::string_view kSshOptionsWithValue = "BbcDEeFIiJLlmOoPpQRSWw";
// The flags that would keep an install run from feeding tic and ending: no
// command (-N), the background (-f), no input (-n), a subsystem (-s) or a
// terminal (-t), which would take the source as typing.
constexpr std::string_view kSessionShapingOptions = "Nfnst";

// Whether an option cluster such as "-vp22", or "-p", takes the next
// argument as its value.
bool takes_next_argument(std::string_view argument) {
  for (size_t c = 1; c < argument.size(); ++c) {
    if (kSshOptionsWithValue.find(argument[c]) != std::string_view::npos) return c + 1 == argument.size();
  }
  return false;
}

void add_value_problem(SshOptions& options, std::string_view name, std::optional<std::string_view> value) {
  if (!value) {
    options.diagnostics.push_back({std::string(name), "value required"});
    return;
  }
  options.diagnostics.push_back({std::string(name), "invalid value \"" + std::string(*value) + "\""});
}

void read_boolean(SshOptions& options, std::string_view name, std::optional<std::string_view> value, bool& field,
                  bool default_value) {
  if (value && value->empty()) {
    field = default_value;
    return;
  }
  auto parsed = parse_bool(value.value_or("t"));
  if (!parsed) {
    add_value_problem(options, name, value);
    return;
  }
  field = *parsed;
}

void read_option(SshOptions& options, std::string_view name, std::optional<std::string_view> value) {
  if (name == "forward-env") return read_boolean(options, name, value, options.forward_env, true);
  if (name == "terminfo") return read_boolean(options, name, value, options.terminfo, true);
  if (name == "cache") return read_boolean(options, name, value, options.cache, true);
  if (name == "verbose") return read_boolean(options, name, value, options.verbose, false);
  if (name == "ssh") {
    if (!value) return add_value_problem(options, name, value);
    options.ssh = value->empty() ? "ssh" : std::string(*value);
    return;
  }
  options.diagnostics.push_back({std::string(name), "unknown field"});
}

}  // namespace

Result<SshOptions> ssh_options_parse(std::span<const char* const> arguments) {
  SshOptions options;
  CliArgIterator iterator{arguments};
  bool passing = false;
  while (auto argument = cli_arg_iterator_next(iterator)) {
    if (passing) {
      options.ssh_args.emplace_back(*argument);
      continue;
    }
    if (*argument == "--") {
      passing = true;
      continue;
    }
    if (argument->size() < 2 || !argument->starts_with("--")) {
      passing = true;
      options.ssh_args.emplace_back(*argument);
      continue;
    }
    if (*argument == "--help") return fail(Error::ActionHelpRequested);
    std::string_view name = argument->substr(2);
    std::optional<std::string_view> value;
    if (const size_t equals = name.find('='); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name.empty()) {
      options.diagnostics.push_back({"", "invalid field \"" + std::string(*argument) + "\""});
      continue;
    }
    read_option(options, name, value);
  }
  return options;
}

size_t ssh_args_destination_end(std::span<const std::string> ssh_args) {
  // ssh reads options again after the destination ("host -p 2222"), up to
  // the first word of the command; after "--" it reads none.
  bool destination = false;
  for (size_t i = 0; i < ssh_args.size(); ++i) {
    const std::string& argument = ssh_args[i];
    if (argument == "--") {
      if (destination) return i;
      return i + 2 <= ssh_args.size() ? i + 2 : ssh_args.size();
    }
    if (argument.size() < 2 || argument[0] != '-') {
      if (destination) return i;
      destination = true;
      continue;
    }
    if (takes_next_argument(argument)) ++i;
  }
  return ssh_args.size();
}

std::vector<std::string> ssh_args_for_install(std::span<const std::string> ssh_args) {
  const size_t end = ssh_args_destination_end(ssh_args);
  std::vector<std::string> kept;
  // Where -T goes so that ssh reads it last: before a "--" that ends the
  // options ahead of the destination, else after every option.
  std::optional<size_t> last_option;
  bool options_over = false;
  for (size_t i = 0; i < end; ++i) {
    const std::string& argument = ssh_args[i];
    if (options_over || argument == "--" || argument.size() < 2 || argument[0] != '-') {
      if (argument == "--") {
        options_over = true;
        if (!last_option) last_option = kept.size();
      }
      kept.push_back(argument);
      continue;
    }
    std::string cluster = "-";
    bool value_next = false;
    for (size_t c = 1; c < argument.size(); ++c) {
      const char letter = argument[c];
      if (kSshOptionsWithValue.find(letter) != std::string_view::npos) {
        value_next = c + 1 == argument.size();
        if (letter == 'W') break;  // the stdio forward goes, value and all
        cluster += argument.substr(c);
        break;
      }
      if (std::string_view(kSessionShapingOptions).find(letter) == std::string_view::npos) cluster += letter;
    }
    const bool keep_value = value_next && argument.back() != 'W';
    if (cluster.size() > 1) kept.push_back(cluster);
    if (value_next && i + 1 < end) {
      ++i;
      if (keep_value) kept.push_back(ssh_args[i]);
    }
  }
  kept.insert(kept.begin() + ptrdiff_t(last_option.value_or(kept.size())), "-T");
  return kept;
}

}  // namespace plinket::cli
