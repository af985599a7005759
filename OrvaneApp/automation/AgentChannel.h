// The agent channel's ssh commands: a private folder on the SSH host named
// after the agent token, whose socket "s" the session's control master
// forwards to a remote channel here. Pure functions; the controller runs
// the commands (PermissionsControllerAgent.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::AgentChannel {

// Exits 1 unless its first argument is a directory, not a link, of mode
// 700 exactly, the remote user's own, and without an entry "s".
inline constexpr std::string_view checkScript =
    "d=$1\n"
    "[ -d \"$d\" ] && [ ! -L \"$d\" ] || exit 1\n"
    "[ -n \"$(find \"$d\" -maxdepth 0 -type d -perm 700 -user \"$(id -u)\" 2>/dev/null)\" ] || exit 1\n"
    "[ ! -e \"$d/s\" ] || exit 1";

std::string folder(std::string_view token);
std::string remoteSocket(std::string_view token);
std::vector<std::string> checkArguments(std::string_view socket, std::string_view token);
std::vector<std::string> checkMasterArguments(std::string_view socket);
std::vector<std::string> forwardArguments(std::string_view socket, std::string_view token,
                                          std::string_view local, bool cancel);
// The control master's process ID in ssh's "Master running (pid=N)".
std::optional<int32_t> masterPID(std::string_view output);
std::string refusal(std::string_view stderrText);

}  // namespace orvane::AgentChannel
