// A private query socket of one terminal's SSH session. The session's
// control master forwards a socket on the remote host to it. The remote
// companion (through the ssh processes in `peers`) may only send remote
// invocations; the local companions started for those (`helpers`) send
// ordinary queries, answered as the remote program "programs on " + host.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "OrvaneApp/automation/CallerIdentity.h"
#include "OrvaneApp/automation/PermissionsHost.h"
#include "OrvaneApp/automation/QueryListener.h"

namespace orvane {

class RemoteChannel {
 public:
  static constexpr int runningLimit = 4;

  RemoteChannel(std::string host, CallerIdentity::Program program, std::weak_ptr<AutomationTerminal> terminal,
                std::shared_ptr<QueryListener> listener, std::set<int32_t> peers)
      : host(std::move(host)),
        program(std::move(program)),
        terminal(std::move(terminal)),
        listener(std::move(listener)),
        peers(std::move(peers)) {}

  const std::string& path() const { return listener->path(); }

  const std::string host;
  const CallerIdentity::Program program;
  std::weak_ptr<AutomationTerminal> terminal;
  const std::shared_ptr<QueryListener> listener;
  std::set<int32_t> peers;
  std::set<int32_t> helpers;
  int running = 0;
};

}  // namespace orvane
