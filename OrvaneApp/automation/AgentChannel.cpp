/*
 * Builds the ssh argument lists that work through a session's control master, and reads what ssh
 * answers. The token alone fixes the remote folder and its socket, so the check and the forward
 * meet at the same path. The check has to come before the forward, since it refuses a folder that
 * already holds "s".
 */
#include "OrvaneApp/automation/AgentChannel.h"

#include <charconv>

#include "OrvaneApp/remote/RemoteTransfer.h"

namespace orvane::AgentChannel {

std::string folder(std::string_view token) { return "/tmp/orvane-" + std::string(token); }

std::string remoteSocket(std::string_view token) { return folder(token) + "/s"; }

std::vector<std::string> checkArguments(std::string_view socket, std::string_view token) {
  return RemoteTransfer::sshArguments(socket, RemoteTransfer::shellCommand(checkScript, {folder(token)}));
}

std::vector<std::string> checkMasterArguments(std::string_view socket) {
  std::vector<std::string> arguments = RemoteTransfer::controlArguments(socket);
  arguments.insert(arguments.end(), {"-O", "check", std::string(RemoteTransfer::placeholderHost)});
  return arguments;
}

// A cancel finds its forward by the same token and local path: "ab1" and "/tmp/x" give
// "/tmp/orvane-ab1/s:/tmp/x" both times.
std::vector<std::string> forwardArguments(std::string_view socket, std::string_view token,
                                          std::string_view local, bool cancel) {
  std::vector<std::string> arguments = RemoteTransfer::controlArguments(socket);
  arguments.insert(arguments.end(),
                   {"-O", cancel ? "cancel" : "forward", "-R", remoteSocket(token) + ":" + std::string(local),
                    std::string(RemoteTransfer::placeholderHost)});
  return arguments;
}

std::optional<int32_t> masterPID(std::string_view output) {
  size_t at = output.find("(pid=");
  if (at == std::string_view::npos) return std::nullopt;
  // Steps over the five characters of "(pid=", so "(pid=4321)" leaves "4321)" and the digit count
  // stops at 4.
  std::string_view rest = output.substr(at + 5);
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  int32_t pid = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + digits, pid);
  // A number too large for int32_t is an error from from_chars; 0 and 1 are refused as no ssh
  // process can have them.
  if (digits == 0 || error != std::errc() || pid < 2) return std::nullopt;
  return pid;
}

std::string refusal(std::string_view stderrText) {
  if (stderrText.find("forwarding failed") != std::string_view::npos ||
      stderrText.find("administratively prohibited") != std::string_view::npos)
    return "its SSH server does not allow forwarding sockets (AllowStreamLocalForwarding)";
  return "the connection refused the forward";
}

}  // namespace orvane::AgentChannel
