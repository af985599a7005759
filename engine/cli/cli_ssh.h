// +ssh: runs the user's ssh so that the remote login knows this terminal.
// ssh itself says (with -G) which user, host and port the arguments reach;
// the terminfo entry is installed there unless the cache records it, and the
// login gets TERM xterm-plinket only when the entry is known to be present.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/base/byte_writer.h"
#include "engine/cli/cli_context.h"
#include "engine/cli/cli_ssh_args.h"

namespace plinket::cli {

CliResult cli_ssh_action(const CliContext& context);

// The run after parsing; `err` is standard error.
CliResult cli_ssh(const CliContext& context, const SshOptions& options, ByteWriter& err);

// The destination from the answer of "ssh -G": user@host, user@host:port
// when the port is not 22, user@[host]:port for an IPv6 host; empty when
// the user or the host name is missing (logged).
std::string ssh_destination_from_probe(std::string_view output);

void ssh_log_exec(bool verbose, ByteWriter& writer, std::span<const std::string> arguments);
void ssh_log_cached(bool verbose, ByteWriter& writer, std::string_view destination);

}  // namespace plinket::cli
