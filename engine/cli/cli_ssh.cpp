/*
 * Runs the user's ssh as a child process and, when asked, first sees to it that the remote side
 * has the terminfo entry. After parsing, one SshRun carries the state through the steps: resolve
 * the destination, look it up in the cache, install, log in, record. Each step relies on what
 * earlier ones left there, so their order matters. A failure while setting up terminfo leaves TERM
 * at its fallback and the login still goes ahead. The cache is written last, and only after a
 * login that ended with status 0.
 */
#include "engine/cli/cli_ssh.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <vector>

#include "engine/base/env_map.h"
#include "engine/base/fd_writer.h"
#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/cli/ssh_cache.h"
#include "engine/cli/ssh_cache_key.h"
#include "engine/cli/ssh_child.h"
#include "engine/cli/terminfo_entry.h"
#include "engine/configuration/load/config_open_file.h"

namespace plinket::cli {

namespace {

constexpr std::string_view kScope = "ssh";
// The remote commands below spell this name out for infocmp, so the two must change together.
constexpr std::string_view kTermInstalled = "xterm-plinket";
constexpr std::string_view kTermFallback = "xterm-256color";
// tic reads the source from standard input and infocmp then looks the entry up, so the exit status
// is 0 only if the entry was both compiled and found. The inner sh reads the redirections,
// whatever the user's login shell is.
constexpr std::string_view kRemoteQuiet =
    "sh -c 'tic -x -o ~/.terminfo - 2>/dev/null && infocmp -x xterm-plinket >/dev/null 2>&1'";
// Leaves the error output of both tools alone, so that it reaches the user through ssh.
constexpr std::string_view kRemoteVerbose = "sh -c 'tic -x -o ~/.terminfo - && infocmp -x xterm-plinket >/dev/null'";
// SendEnv only names the variables: ssh takes the values from its own environment, and the server
// decides whether to accept them.
constexpr std::array<std::string_view, 6> kForwardOptions = {
    "-o", "SendEnv=COLORTERM", "-o", "SendEnv=TERM_PROGRAM", "-o", "SendEnv=TERM_PROGRAM_VERSION"};

// Every line goes out at once, so that it comes before what ssh prints.
void say(ByteWriter& err, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) (void)byte_writer_write_text(err, part);
  (void)byte_writer_flush(err);
}

std::string temporary_folder() {
  std::string_view folder = global_state().tmp_dir;
  if (folder.empty()) folder = "/tmp";
  return std::string(folder);
}

// 16 random bytes in unpadded URL-safe Base64: 22 characters.
Result<std::string> random_token() {
  std::array<uint8_t, 16> bytes{};
  // A short read counts as a failure too, so no token is built from bytes left at zero.
  if (getrandom(bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) return fail(Error::Unexpected);
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (uint8_t b : bytes) {
    // Old bits are never cleared; they move out at the top or are masked off below. At most 4 are
    // left over from the byte before, so no more than 12 are waiting at once.
    bits = (bits << 8) | b;
    count += 8;
    while (count >= 6) {
      count -= 6;
      out.push_back(kAlphabet[(bits >> count) & 63]);
    }
  }
  // 128 bits make 21 full characters and leave 2 bits, which are moved up by 4 to form the 22nd.
  if (count > 0) out.push_back(kAlphabet[(bits << (6 - count)) & 63]);
  return out;
}

// Holds references to the arguments of cli_ssh, so it must not outlive that call.
struct SshRun {
  const CliContext& context;
  const SshOptions& options;
  ByteWriter& err;
  std::string term = std::string(kTermFallback);
  // Set by an install in this run, not by a cache hit, so a destination already in the cache is
  // not recorded again.
  bool installed = false;
  std::string destination;
  // Filled by look_up_cache. It stays empty with the cache off, and record is not called then.
  std::string cache_path;
};

std::string resolve_destination(SshRun& run) {
  // With -G ssh prints the configuration it would use and does not connect, so host aliases and
  // the user's config files are taken into account.
  std::vector<std::string> argv{run.options.ssh, "-G"};
  argv.insert(argv.end(), run.options.ssh_args.begin(), run.options.ssh_args.end());
  auto probe = ssh_child_collect(argv);
  if (!probe) {
    log_warn(kScope, "ssh -G spawn failed: {}", probe.error());
    return {};
  }
  if (!ssh_check_child_exit(probe->status, "ssh -G")) return {};
  return ssh_destination_from_probe(probe->out);
}

// not_cached leads to an install; unavailable skips it and keeps the fallback TERM.
enum class CacheState : uint8_t { cached, not_cached, unavailable };

CacheState look_up_cache(SshRun& run) {
  auto path = ssh_cache_path(run.context.environment);
  if (!path) {
    log_warn(kScope, "plinket terminfo cache unavailable: {}", error_name(path.error()));
    say(run.err, {"Warning: plinket terminfo cache unavailable: ", error_name(path.error()), "\n"});
    return CacheState::unavailable;
  }
  // Stored before the early returns below, because record needs the path after an install that
  // follows any of them.
  run.cache_path = *path;
  if (!ssh_cache_key_is_valid(run.destination)) return CacheState::not_cached;
  const int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC);
  // No cache file yet is the normal state before the first record, so it gives no warning.
  if (fd < 0 && errno == ENOENT) return CacheState::not_cached;
  Result<SshCache> cache = fd < 0 ? fail(config::file_errno_error(errno)) : ssh_cache_read_entries(fd);
  if (fd >= 0) close(fd);
  if (!cache) {
    log_warn(kScope, "unable to read the cache '{}': {}", *path, error_name(cache.error()));
    say(run.err, {"Warning: unable to read the cache '", *path, "': ", error_name(cache.error()), "\n"});
    return CacheState::not_cached;
  }
  auto found = cache->find(run.destination);
  // An entry made for another terminfo version counts as missing, so the install runs again and
  // brings the remote side up to date.
  if (found == cache->end() || found->second.terminfo_version != TERMINFO_VERSION_TAG) return CacheState::not_cached;
  return CacheState::cached;
}

// Writes the whole source, then closes the pipe; a child that stops reading
// early only loses the rest.
void feed(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.remove_prefix(size_t(n));
  }
  // tic reads to the end of its input, so without this close the install would not finish.
  close(fd);
}

// Starts a separate ssh that pipes the terminfo source into tic and waits for it. The source
// buffer is freed by hand, so every return after this point has to release it first.
Result<void> run_install(SshRun& run) {
  ByteWriterGrowing source(run.context.allocator);
  if (auto r = terminfo_source_write(source.writer); !r) {
    byte_writer_growing_free(source);
    return fail(Error::OutOfMemory);
  }
  auto token = random_token();
  if (!token) {
    byte_writer_growing_free(source);
    return fail(Error::InstallFailed);
  }
  const std::string control_path = temporary_folder() + "/plinket-ssh-" + *token;
  // ssh keeps the first value it gets for an option, so these stand before the user's arguments.
  // The new control path gives the install a connection of its own, and ControlPersist=no lets
  // that connection end with the command instead of staying in the background.
  std::vector<std::string> argv{run.options.ssh,   "-o", "ControlMaster=yes", "-o", "ControlPersist=no",
                                "-o",              "ControlPath=" + control_path};
  // The user's own remote command would run in place of tic, and a session
  // without a command, in the background or in a terminal would never
  // take the source and end.
  const std::vector<std::string> kept = ssh_args_for_install(run.options.ssh_args);
  argv.insert(argv.end(), kept.begin(), kept.end());
  argv.emplace_back(run.options.verbose ? kRemoteVerbose : kRemoteQuiet);
  ssh_log_exec(run.options.verbose, run.err, argv);
  int in_pipe[2];
  // Without O_CLOEXEC the child would inherit the write end as well, and its standard input would
  // never reach the end.
  if (pipe2(in_pipe, O_CLOEXEC) != 0) {
    byte_writer_growing_free(source);
    return fail(Error::InstallFailed);
  }
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  auto pid = ssh_child_spawn(argv, nullptr, {in_pipe[0], null_fd, run.context.err_fd});
  // Once only the child holds the read end, writing to a child that has exited fails instead of
  // blocking on a full pipe.
  close(in_pipe[0]);
  if (null_fd >= 0) close(null_fd);
  if (!pid) {
    close(in_pipe[1]);
    byte_writer_growing_free(source);
    log_warn(kScope, "terminfo install spawn failed: {}", pid.error());
    return fail(Error::InstallFailed);
  }
  // Has to come before the wait: the child ends only after it has read the source.
  feed(in_pipe[1], byte_writer_growing_text(source));
  byte_writer_growing_free(source);
  auto status = ssh_child_wait(*pid);
  if (!status) {
    log_warn(kScope, "terminfo install wait failed: {}", status.error());
    return fail(Error::InstallFailed);
  }
  if (!ssh_check_child_exit(*status, "terminfo install")) return fail(Error::InstallFailed);
  return {};
}

void install(SshRun& run) {
  say(run.err, {"Setting up xterm-plinket terminfo on ", run.destination, "...\n"});
  if (auto r = run_install(run); !r) {
    log_warn(kScope, "failed to install terminfo: {}", error_name(r.error()));
    say(run.err, {"Warning: failed to install terminfo: ", error_name(r.error()), "\n"});
    return;
  }
  run.term = kTermInstalled;
  run.installed = true;
}

void set_up_terminfo(SshRun& run) {
  run.destination = resolve_destination(run);
  if (run.destination.empty()) {
    log_warn(kScope, "could not resolve ssh destination; skipping terminfo install");
    say(run.err, {"Warning: could not resolve ssh destination; skipping terminfo install\n"});
    return;
  }
  // With the cache off nothing is looked up or recorded, so the install runs each time.
  if (!run.options.cache) {
    if (run.options.verbose) say(run.err, {"+ssh: dest: ", run.destination, " (cache disabled, will install)\n"});
    install(run);
    return;
  }
  switch (look_up_cache(run)) {
    case CacheState::unavailable: return;
    case CacheState::cached:
      ssh_log_cached(run.options.verbose, run.err, run.destination);
      run.term = kTermInstalled;
      return;
    case CacheState::not_cached:
      if (run.options.verbose) say(run.err, {"+ssh: dest: ", run.destination, " (not cached, will install)\n"});
      install(run);
      return;
  }
}

std::vector<std::string> main_environment(const SshRun& run) {
  EnvMap map = env_map_from(run.context.environment);
  // Also replaces TERM when only forward-env is on; the value is then the fallback,
  // xterm-256color.
  map.set("TERM", run.term);
  std::vector<std::string> entries;
  entries.reserve(map.entries.size());
  for (const auto& [name, value] : map.entries) entries.push_back(name + "=" + value);
  return entries;
}

void record(SshRun& run) {
  auto added = ssh_cache_add(run.cache_path, run.destination, ssh_cache_now_seconds());
  if (added) {
    if (run.options.verbose) say(run.err, {"+ssh: cache: wrote ", run.destination, "\n"});
    return;
  }
  const std::string_view name = error_name(added.error());
  // A destination that cannot be a cache key, or a cache locked at the moment, only means
  // installing again next time, so it is mentioned in verbose mode alone.
  if (added.error() == Error::InvalidCacheKey || added.error() == Error::CacheLocked) {
    if (run.options.verbose) say(run.err, {"+ssh: cache: skipped ", run.destination, ": ", name, "\n"});
    return;
  }
  log_warn(kScope, "unable to add '{}' to the cache '{}': {}", run.destination, run.cache_path, name);
  say(run.err, {"Warning: unable to add '", run.destination, "' to the cache '", run.cache_path, "': ", name, "\n"});
}

}  // namespace

std::string ssh_destination_from_probe(std::string_view output) {
  std::string_view user, host, port;
  while (!output.empty() && (user.empty() || host.empty() || port.empty())) {
    const size_t end = output.find('\n');
    const std::string_view line = output.substr(0, end);
    output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, space);
    // Cut at the first space only, so a value keeps any further spaces.
    const std::string_view value = line.substr(space + 1);
    if (key == "user") user = value;
    if (key == "hostname") host = value;
    if (key == "port") port = value;
  }
  if (user.empty()) log_warn(kScope, "ssh -G output missing user");
  if (host.empty()) log_warn(kScope, "ssh -G output missing hostname");
  if (user.empty() || host.empty()) return {};
  std::string destination(user);
  // User me, host box and port 22 give me@box; port 2222 gives me@box:2222.
  if (port.empty() || port == "22") return destination + "@" + std::string(host);
  // The brackets keep the colons of an IPv6 address apart from the port: ::1 with port 2222
  // becomes me@[::1]:2222.
  if (host.find(':') != std::string_view::npos) return destination + "@[" + std::string(host) + "]:" + std::string(port);
  return destination + "@" + std::string(host) + ":" + std::string(port);
}

void ssh_log_exec(bool verbose, ByteWriter& writer, std::span<const std::string> arguments) {
  if (!verbose) return;
  (void)byte_writer_write_text(writer, "+ssh: exec:");
  for (const std::string& argument : arguments) {
    (void)byte_writer_write_byte(writer, ' ');
    (void)byte_writer_write_text(writer, argument);
  }
  // Goes through say for its flush, which sends out the parts buffered above.
  say(writer, {"\n"});
}

void ssh_log_cached(bool verbose, ByteWriter& writer, std::string_view destination) {
  if (verbose) say(writer, {"+ssh: dest: ", destination, " (cached, skipping install)\n"});
}

// Returns 2 when there is nothing to pass to ssh, 1 when ssh could not be started or waited for,
// and otherwise the status derived from how ssh ended.
CliResult cli_ssh(const CliContext& context, const SshOptions& options, ByteWriter& err) {
  if (options.ssh_args.empty()) {
    say(err, {"Error: no ssh arguments provided.\n\n", kSshUsage});
    return 2;
  }
  SshRun run{context, options, err};
  if (options.terminfo) set_up_terminfo(run);
  std::vector<std::string> argv{options.ssh};
  // These must precede the user's arguments, since anything after the destination and a command
  // would be sent as part of that command.
  if (options.forward_env) argv.insert(argv.end(), kForwardOptions.begin(), kForwardOptions.end());
  argv.insert(argv.end(), options.ssh_args.begin(), options.ssh_args.end());
  std::optional<std::vector<std::string>> environment;
  if (options.forward_env || options.terminfo) environment = main_environment(run);
  ssh_log_exec(options.verbose, err, argv);
  auto pid = ssh_child_spawn(argv, environment ? &*environment : nullptr, {-1, context.out_fd, context.err_fd});
  Result<int> waited = pid ? ssh_child_wait(*pid) : fail(pid.error());
  if (!waited) {
    say(err, {"Error: failed to run ", options.ssh, ": ", error_name(waited.error()), "\n"});
    return 1;
  }
  const uint8_t status = ssh_exit_status(*waited);
  if (options.verbose) {
    (void)byte_writer_write_text(err, "+ssh: exit: ");
    (void)byte_writer_write_decimal(err, status);
    say(err, {"\n"});
  }
  // A login that ends with another status, say after "exit 3" in the remote shell, is not
  // recorded, so the next run installs again.
  if (status == 0 && run.installed && options.cache) record(run);
  return status;
}

CliResult cli_ssh_action(const CliContext& context) {
  std::array<uint8_t, 1024> buffer;
  ByteWriter err = fd_writer(context.err_fd, buffer);
  auto options = ssh_options_parse(context.arguments);
  // A request for help arrives here as an error as well and is left to the caller.
  if (!options) return fail(options.error());
  if (options->diagnostics.empty()) return cli_ssh(context, *options, err);
  for (const SshDiagnostic& diagnostic : options->diagnostics) {
    // The key is empty for an argument such as --=x, whose message already quotes the whole
    // argument.
    if (diagnostic.key.empty()) {
      say(err, {"Error: ", diagnostic.message, "\n"});
    } else if (diagnostic.message == "unknown field") {
      // Chosen by comparing the message text, so the wording in ssh_options_parse's read_option
      // must stay the same as here.
      say(err, {"Error: unknown flag `--", diagnostic.key, "`.\n"});
    } else {
      // A bare --ssh, for example, prints "Error: value required for flag" followed by the flag's
      // name.
      say(err, {"Error: ", diagnostic.message, " for flag `--", diagnostic.key, "`.\n"});
    }
  }
  say(err, {"\n", kSshUsage});
  return 2;
}

}  // namespace plinket::cli
