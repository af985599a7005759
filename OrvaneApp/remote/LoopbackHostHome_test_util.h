// The sshd configuration lines that give a loopback test host's sessions a
// home of their own: the user's real home, its start-up files and its
// history stay out of the tests.
#pragma once

#include <map>
#include <string>

namespace orvane::testing {

// `environment` holds the sessions' variables, HOME among them. sshd takes
// the first SetEnv line alone, so every variable goes in one. sshd starts
// a session in the account's home whatever HOME says: a forced command
// moves it to the test's before it runs what was asked.
inline std::string loopbackHostSessions(const std::map<std::string, std::string>& environment) {
  std::string lines = "PermitUserRC no\nSetEnv";
  for (const auto& [name, value] : environment) lines += " " + name + "=\"" + value + "\"";
  return lines +
         "\nForceCommand cd \"$HOME\" || exit 1; if [ -n \"$SSH_ORIGINAL_COMMAND\" ]; then exec \"$SHELL\" -c "
         "\"$SSH_ORIGINAL_COMMAND\"; else exec \"$SHELL\" -l; fi\n";
}

}  // namespace orvane::testing
