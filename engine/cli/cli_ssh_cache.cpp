/*
 * Runs one operation on the cache of hosts that already have the terminfo entry: listing or
 * querying it, clearing it, adding or removing a host, or pruning old entries. The entry point
 * parses the arguments into an options record, finds the cache path, refuses more than one
 * operation and hands over to the matching run function. Parsing stops at its first problem and
 * leaves the finished result in `Parsed::early`, which ends the action before the path is looked
 * up. All text goes through two buffered writers owned by `Outputs`, which must outlive every call
 * that writes and flushes them when the action returns.
 */
#include "engine/cli/cli_ssh_cache.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/fd_writer.h"
#include "engine/base/parse_bool.h"
#include "engine/cli/cli_args.h"
#include "engine/cli/ssh_cache.h"
#include "engine/cli/ssh_cache_key.h"
#include "engine/cli/ssh_cache_list.h"
#include "engine/configuration/load/config_open_file.h"
#include "engine/config/values/parse_duration.h"

namespace plinket::cli {

namespace {

constexpr uint64_t kSecondNs = 1'000'000'000;

// An engaged optional, or a true `clear`, means that the operation was asked for. `cli_ssh_cache`
// counts these, so a field that held a value by default would count as an operation on every run.
struct SshCacheOptions {
  std::optional<std::string> destination;
  bool clear = false;
  std::optional<std::string> add;
  std::optional<std::string> remove;
  std::optional<uint64_t> prune_ns;
};

// `none` also covers a flag whose empty value has just unset its option.
enum class FlagProblem : uint8_t { none, unknown, invalid_value };

// Both writers flush on every path out; a failing flush is ignored.
struct Outputs {
  // The writers are built over these arrays, so the arrays are declared first and have to live as
  // long as the writers do.
  std::array<uint8_t, 1024> out_buffer;
  std::array<uint8_t, 1024> err_buffer;
  ByteWriter out;
  ByteWriter err;

  explicit Outputs(const CliContext& context)
      : out(fd_writer(context.out_fd, out_buffer)), err(fd_writer(context.err_fd, err_buffer)) {}
  ~Outputs() {
    (void)byte_writer_flush(out);
    (void)byte_writer_flush(err);
  }
};

// Stops at the first part that fails; the parts before it have been handed to the writer by then.
Result<void> write_all(ByteWriter& writer, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) {
    if (auto r = byte_writer_write_text(writer, part); !r) return r;
  }
  return {};
}

// The given status is returned only if the text was written; a failed write replaces it with the
// writer's error.
CliResult message(ByteWriter& err, uint8_t status, std::initializer_list<std::string_view> parts) {
  if (auto r = write_all(err, parts); !r) return fail(r.error());
  return status;
}

// No value is an error, an empty one unsets the field: `--add` is refused, while `--add=a --add=`
// leaves nothing to add.
FlagProblem read_text_value(std::optional<std::string_view> value, std::optional<std::string>& field) {
  if (!value) return FlagProblem::invalid_value;
  field = value->empty() ? std::nullopt : std::optional<std::string>(*value);
  return FlagProblem::none;
}

// Splits at the first `=`, so `--add=a=b` has the value `a=b`. A repeated flag overwrites what the
// earlier one stored, so it still counts as one operation.
FlagProblem read_flag(std::string_view flag, SshCacheOptions& options) {
  if (flag.size() < 2 || !flag.starts_with("--") || flag == "--") return FlagProblem::unknown;
  std::string_view name = flag.substr(2);
  std::optional<std::string_view> value;
  if (const size_t equals = name.find('='); equals != std::string_view::npos) {
    value = name.substr(equals + 1);
    name = name.substr(0, equals);
  }
  if (name == "clear") {
    if (!value || value->empty()) {
      // `--clear` has no value and turns the operation on; `--clear=` has an empty one and turns
      // it off again.
      options.clear = !value;
      return FlagProblem::none;
    }
    auto parsed = parse_bool(*value);
    if (!parsed) return FlagProblem::invalid_value;
    options.clear = *parsed;
    return FlagProblem::none;
  }
  if (name == "prune") {
    if (!value) return FlagProblem::invalid_value;
    if (value->empty()) {
      options.prune_ns.reset();
      return FlagProblem::none;
    }
    auto parsed = config::parse_duration(*value);
    if (!parsed) return FlagProblem::invalid_value;
    options.prune_ns = parsed->nanoseconds;
    return FlagProblem::none;
  }
  if (name == "add") return read_text_value(value, options.add);
  if (name == "remove") return read_text_value(value, options.remove);
  return FlagProblem::unknown;
}

// When `early` is set, `options` may be only partly filled and must not be used.
struct Parsed {
  std::optional<CliResult> early;  // an exit status or error that ends the action
  SshCacheOptions options;
};

// Works in two passes: destinations are read first and flags only collected, then the flags are
// read in order. `--clear a b --bogus` therefore reports the second destination, not the unknown
// flag.
Parsed parse(const CliContext& context, ByteWriter& err) {
  Parsed parsed;
  std::vector<std::string_view> flags;
  CliArgIterator iterator{context.arguments};
  while (auto argument = cli_arg_iterator_next(iterator)) {
    std::optional<std::string_view> destination;
    // Tested before the general `-` case, which would take it for a flag. A bare `--host` does not
    // match here and ends up as an unknown flag.
    if (argument->starts_with("--host=")) {
      destination = argument->substr(7);
      if (auto r = write_all(err, {"Warning: --host is deprecated; pass the destination directly, e.g. "
                                   "`plinket +ssh-cache ",
                                   *destination, "`.\n"});
          !r) {
        parsed.early = fail(r.error());
        return parsed;
      }
    } else if (argument->starts_with('-')) {
      flags.push_back(*argument);
      continue;
    } else {
      destination = *argument;
    }
    if (parsed.options.destination) {
      parsed.early = message(err, 2, {"Error: only one destination may be specified.\n"});
      return parsed;
    }
    parsed.options.destination = std::string(*destination);
  }
  for (std::string_view flag : flags) {
    // Help is recognised in flag order, so a faulty flag in front of it wins: `--bogus -h` is an
    // error, `-h --bogus` shows the help.
    if (flag == "--help" || flag == "-h") {
      parsed.early = fail(Error::ActionHelpRequested);
      return parsed;
    }
    switch (read_flag(flag, parsed.options)) {
      case FlagProblem::none: break;
      case FlagProblem::unknown: parsed.early = message(err, 2, {"Error: unknown flag.\n"}); return parsed;
      case FlagProblem::invalid_value:
        parsed.early = message(err, 2, {"Error: invalid flag value.\n"});
        return parsed;
    }
  }
  return parsed;
}

CliResult invalid_destination(ByteWriter& err, std::string_view text) {
  return message(err, 2, {"Error: invalid destination '", text, "' (expected [user@]hostname[:port])\n"});
}

CliResult run_clear(ByteWriter& err, const std::string& path) {
  // A cache file that does not exist counts as cleared, so clearing twice succeeds both times.
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
  const Error error = config::file_errno_error(errno);
  return message(err, 1, {"Error: unable to clear cache '", path, "': ", error_name(error), "\n"});
}

CliResult run_add(ByteWriter& err, const std::string& path, const std::string& value) {
  auto added = ssh_cache_add(path, value, ssh_cache_now_seconds());
  if (added) return 0;
  // A malformed destination is a usage error with status 2; other failures to add end with status
  // 1.
  if (added.error() == Error::InvalidCacheKey) return invalid_destination(err, value);
  return message(err, 1, {"Error: unable to add '", value, "' to cache '", path, "': ", error_name(added.error()), "\n"});
}

CliResult run_remove(ByteWriter& err, const std::string& path, const std::string& value) {
  // Three outcomes: removed, valid but not in the cache, and failed. Only the first ends with
  // status 0.
  auto removal = ssh_cache_remove(path, value);
  if (removal && *removal == SshCacheRemoval::removed) return 0;
  if (removal) return message(err, 1, {"Error: '", value, "' is not in the cache.\n"});
  if (removal.error() == Error::InvalidCacheKey) return invalid_destination(err, value);
  return message(err, 1,
                 {"Error: unable to remove '", value, "' from cache '", path, "': ", error_name(removal.error()), "\n"});
}

CliResult run_prune(ByteWriter& out, ByteWriter& err, const std::string& path, uint64_t duration_ns) {
  // Compared before the division, which would turn 500ms into 0 seconds. Fractions above one
  // second are cut off: 1500ms prunes with 1 second. The quotient of a `uint64_t` by 10^9 fits
  // `int64_t` easily.
  if (duration_ns < kSecondNs) return message(err, 2, {"Error: --prune requires a duration of at least one second.\n"});
  auto removed = ssh_cache_prune(path, int64_t(duration_ns / kSecondNs));
  if (!removed) {
    return message(err, 1, {"Error: unable to prune cache '", path, "': ", error_name(removed.error()), "\n"});
  }
  if (auto r = write_all(out, {"Pruned cache entries: "}); !r) return fail(r.error());
  if (auto r = byte_writer_write_decimal(out, int64_t(*removed)); !r) return fail(r.error());
  return message(out, 0, {"\n"});
}

CliResult run_list(ByteWriter& out, ByteWriter& err, const std::string& path,
                   const std::optional<std::string>& destination) {
  // The cache is loaded before the destination is checked, so an unreadable cache is reported even
  // for a malformed query.
  auto cache = ssh_cache_load(path);
  if (!cache) return message(err, 1, {"Error: unable to read cache '", path, "': ", error_name(cache.error()), "\n"});
  if (destination && !ssh_cache_key_is_valid(*destination)) return invalid_destination(err, *destination);
  // These pointers refer to entries inside `*cache`, which has to stay alive and unchanged until
  // the listing is written.
  std::vector<const SshCacheEntry*> entries;
  for (const auto& [key, entry] : *cache) {
    if (!destination || ssh_cache_query_matches(*destination, key)) entries.push_back(&entry);
  }
  // A query without a match prints nothing and answers through the status alone. An empty cache
  // listed without a query still ends with 0.
  if (destination && entries.empty()) return 1;
  if (auto r = ssh_cache_list(out, std::move(entries), ssh_cache_now_seconds()); !r) return fail(r.error());
  return 0;
}

struct SplitDestination {
  std::optional<std::string_view> user;
  SshHostPort host_port;
};

// Without an `@` the user is absent rather than empty. `u@h:2222` gives the user `u` and leaves
// `h:2222` to be parsed. The user is a view into `text`, which must outlive the result.
SplitDestination split_destination(std::string_view text) {
  const size_t at = text.find('@');
  if (at == std::string_view::npos) return {std::nullopt, ssh_destination_parse(text)};
  return {text.substr(0, at), ssh_destination_parse(text.substr(at + 1))};
}

}  // namespace

bool ssh_cache_query_matches(std::string_view query, std::string_view destination) {
  const SplitDestination q = split_destination(query);
  const SplitDestination e = split_destination(destination);
  if (q.user && (!e.user || *q.user != *e.user)) return false;
  if (q.host_port.host != e.host_port.host) return false;
  // A bare host leaves here whatever the entry's port: `host` matches `u@host:2222`. `u@host` goes
  // on to compare 22 with 2222 and does not match.
  if (!q.user && !q.host_port.port) return true;
  return q.host_port.port.value_or("22") == e.host_port.port.value_or("22");
}

CliResult cli_ssh_cache(const CliContext& context) {
  Outputs outputs(context);
  Parsed parsed = parse(context, outputs.err);
  if (parsed.early) return *parsed.early;
  const SshCacheOptions& options = parsed.options;
  auto path = ssh_cache_path(context.environment);
  if (!path) return message(outputs.err, 1, {"Error: unable to determine the cache path: ", error_name(path.error()), "\n"});
  // A destination counts even when it is empty, as after `--host=`; `run_list` then rejects it as
  // invalid. With a count of zero, control falls through to `run_list`, which lists everything.
  const int operations = int(options.destination.has_value()) + int(options.clear) + int(options.add.has_value()) +
                         int(options.remove.has_value()) + int(options.prune_ns.has_value());
  if (operations > 1) {
    return message(outputs.err, 2,
                   {"Error: only one of a destination, --clear, --add, --remove, or --prune may be specified.\n"});
  }
  if (options.clear) return run_clear(outputs.err, *path);
  if (options.add) return run_add(outputs.err, *path, *options.add);
  if (options.remove) return run_remove(outputs.err, *path, *options.remove);
  if (options.prune_ns) return run_prune(outputs.out, outputs.err, *path, *options.prune_ns);
  return run_list(outputs.out, outputs.err, *path, options.destination);
}

}  // namespace plinket::cli
