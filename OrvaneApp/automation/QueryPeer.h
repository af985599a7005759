// The process at the other end of an accepted query connection, taken at
// once so that the caller is identified from what connected: the process
// is pinned with a pidfd, and its record and its ancestors are read while
// the pin holds. The pidfd comes from SO_PEERPIDFD where the kernel has
// it (Linux 6.5 on); before, it is opened on the process ID of
// SO_PEERCRED, which names whatever process holds that ID by now, so a
// process that started after the connection was made is refused as one
// that took the ID of a peer gone meanwhile.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "OrvaneApp/automation/CallerIdentity.h"

namespace orvane {

class QueryPeer {
 public:
  // How the pidfd is had: from the socket, falling back to the process ID
  // on a kernel without the option, or from the process ID alone.
  enum class Pin { socketOption, processID };
  enum class Refusal { otherUser, noProcess, gone, startedLater };

  // The peer of the connected `socket`. `connectedAt` is a moment no
  // earlier than the connection, on the clock of ProcessTable::startClock;
  // `app` is the application's process ID, where the ancestors end.
  static std::expected<QueryPeer, Refusal> accepted(int socket, uint64_t connectedAt, int32_t app,
                                                    Pin pin = Pin::socketOption);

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
