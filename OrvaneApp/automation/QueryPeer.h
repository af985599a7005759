// The process at the other end of an accepted query connection, taken at
// once so that the caller is identified from what connected: the process
// is pinned with a pidfd, and its record and its ancestors are read while
// the pin holds. The pidfd comes from SO_PEERPIDFD where the kernel has
// it (Linux 6.5 on). Before, it is opened on the process ID of
// SO_PEERCRED, which names whatever process holds that ID by now: the
// process pinned so must hold the peer's socket among its open files
// (SocketHolder), or it is refused as one that took the ID of a peer gone
// meanwhile. Neither kernel records when a Unix connection was made, so
// the moment of the accept is the latest the connection can have been.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "OrvaneApp/automation/CallerIdentity.h"

namespace orvane {

class QueryPeer {
 public:
  enum class Refusal { otherUser, noProcess, gone, startedLater, notHolder };
  // The peer's pidfd from the socket itself, or the error number:
  // ENOPROTOOPT where the kernel lacks the option.
  using PeerPidfd = std::expected<int, int> (*)(int socket);
  static std::expected<int, int> socketPidfd(int socket);

  // The peer of the connected `socket`. `connectedAt` is a moment no
  // earlier than the connection, on the clock of ProcessTable::startClock;
  // `app` is the application's process ID, where the ancestors end.
  static std::expected<QueryPeer, Refusal> accepted(int socket, uint64_t connectedAt, int32_t app,
                                                    PeerPidfd peerPidfd = socketPidfd);

  // A peer known by its process ID alone: nothing pins it, and nothing of
  // it was read.
  explicit QueryPeer(int32_t pid) : pid_(pid) {}
  QueryPeer(QueryPeer&& other) noexcept;
  QueryPeer& operator=(QueryPeer&& other) noexcept;
  QueryPeer(const QueryPeer&) = delete;
  QueryPeer& operator=(const QueryPeer&) = delete;
  ~QueryPeer();

  int32_t pid() const { return pid_; }
  // False once the pinned process has exited, so its ID may name another
  // process; true for a peer that nothing pins.
  bool alive() const;
  // The peer first, then its ancestors up to the pane's root, as read at
  // accept; empty for a peer known by its ID alone.
  const std::vector<CallerIdentity::Process>& lineage() const { return lineage_; }
  // Whether the peer as read now runs another executable or arguments than
  // at accept: it exec'd since. A peer that cannot be read now has changed.
  bool changed(const std::optional<CallerIdentity::Process>& now) const;

 private:
  int32_t pid_;
  int pidfd_ = -1;
  std::vector<CallerIdentity::Process> lineage_;
};

}  // namespace orvane
