// The SSH control master registered for one terminal: its process, its
// control socket and what the application opened through it (port
// forwards, a download folder, the agent channel's state). The session
// ends when its master exits or when its last owner lets it go; the end
// deletes the download folder and drops the forwards, cancelling them
// through the master when the master is shared with other users of it.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "OrvaneApp/remote/RemoteForward.h"

namespace orvane {

class RemoteDownloadStore;

struct RemoteForwardEntry {
  int localPort = 0;
  std::string recordID;                  // "forward/" and a lower-case UUID
  std::optional<std::string> commandID;  // none: stays until closed
};

class SSHSession {
 public:
  // Starts the exit watch; main thread only, like everything here.
  static std::shared_ptr<SSHSession> make(pid_t pid, std::string socket, bool shared, std::string sshPath);
  ~SSHSession();  // ends the session once more
  SSHSession(const SSHSession&) = delete;
  SSHSession& operator=(const SSHSession&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& socket() const { return socket_; }
  bool shared() const { return shared_; }
  const std::string& sshPath() const { return sshPath_; }

  // Each run does what is left to do.
  void end();
  // Runs at the next end(), whether or not the session already ended.
  void whenEnded(std::function<void()> handler);

  const std::optional<std::string>& agentChannel() const { return agentChannel_; }
  void setAgentChannel(std::optional<std::string> state);

  // A new, empty folder for one download inside the session's folder of
  // the store, which the first call makes and registers.
  std::expected<std::filesystem::path, std::error_code> downloadDestination(
      const std::optional<std::string>& host, const std::shared_ptr<RemoteDownloadStore>& store);

  enum class Liveness {
    usable,    // the master runs and the socket is this user's socket
    unusable,  // the master runs but the socket cannot be used now
    gone,      // the master process no longer exists
  };
  Liveness liveness() const;

  std::map<RemoteForwardTarget, RemoteForwardEntry> forwards;
  std::set<RemoteForwardTarget> openingForwards;
  std::set<RemoteForwardTarget> closingForwards;
  std::function<void()> onEnd;
  std::optional<std::string> agentProblem;
  std::function<void()> onAgentChannelChange;

 private:
  SSHSession(pid_t pid, std::string socket, bool shared, std::string sshPath);
  void watchExit(std::weak_ptr<SSHSession> self);
  void cancelExitWatch();

  pid_t pid_;
  std::string socket_;
  bool shared_;
  std::string sshPath_;
  int pidfd_ = -1;
  unsigned exitSource_ = 0;
  struct Folder {
    std::filesystem::path url;
    std::shared_ptr<RemoteDownloadStore> store;
  };
  std::optional<Folder> folder_;
  std::optional<std::string> agentChannel_;
  std::vector<std::function<void()>> endHandlers_;
};

// A new random (version 4) UUID in lower case, with hyphens.
std::string sshSessionUUID();
// The first `length` digits of a new UUID's text without hyphens.
std::string sshSessionRandomName(size_t length);

}  // namespace orvane
