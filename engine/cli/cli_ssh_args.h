// The options of +ssh: its own flags, which must come first, and everything
// from the first other argument (or after "--") handed to ssh untouched.
// Problems are collected so that all of them can be shown with the usage.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/error.h"

namespace plinket::cli {

struct SshDiagnostic {
  std::string key;  // the option's name; empty when the argument had none
  std::string message;
};

struct SshOptions {
  bool forward_env = true;
  bool terminfo = true;
  bool cache = true;
  std::string ssh = "ssh";
  bool verbose = false;
  std::vector<std::string> ssh_args;
  std::vector<SshDiagnostic> diagnostics;
};

inline constexpr std::string_view kSshUsage =
    "Usage: plinket +ssh [flags] [--] <ssh args...>\n"
    "\n"
    "Flags:\n"
    "  --forward-env[=bool]  Send Plinket env vars to the remote. Default: true.\n"
    "  --terminfo[=bool]     Install Plinket terminfo on first connect. Default: true.\n"
    "  --cache[=bool]        Use the terminfo install cache. Default: true.\n"
    "  --ssh=<path>          Path to the ssh binary. Default: first `ssh` on PATH.\n"
    "  --verbose             Print +ssh status lines to stderr.\n"
    "  --help                Show full help.\n"
    "\n"
    "ssh flags and the destination go after +ssh's own flags (or after `--`).\n";

// ActionHelpRequested for "--help" before the ssh arguments.
Result<SshOptions> ssh_options_parse(std::span<const char* const> arguments);

// How many of `ssh_args` lead up to the remote command: the destination
// with ssh's own options before and after it; all of them when no command
// follows.
size_t ssh_args_destination_end(std::span<const std::string> ssh_args);
// What the terminal entry's install run hands ssh of `ssh_args`: the
// destination with ssh's options, without the remote command, without the
// flags that shape the user's own session (-N, -f, -n, -s, -t, -W), and
// with -T last among the options.
std::vector<std::string> ssh_args_for_install(std::span<const std::string> ssh_args);

}  // namespace plinket::cli
