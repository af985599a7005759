#include "OrvaneApp/automation/QueryPeer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "OrvaneApp/automation/ProcessTable.h"
#include "OrvaneApp/automation/SocketHolder.h"

// Debian 12's headers come from Linux 6.1, older than the option.
#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace orvane {

std::expected<int, int> QueryPeer::socketPidfd(int socket) {
  int pidfd = -1;
  socklen_t length = sizeof pidfd;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERPIDFD, &pidfd, &length) != 0) return std::unexpected(errno);
  return pidfd;
}

std::expected<QueryPeer, QueryPeer::Refusal> QueryPeer::accepted(int socket, uint64_t connectedAt,
                                                                 int32_t app, PeerPidfd peerPidfd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
      credentials.uid != ::getuid())
    return std::unexpected(Refusal::otherUser);
  if (credentials.pid < 1) return std::unexpected(Refusal::noProcess);
  QueryPeer peer(credentials.pid);
  const std::expected<int, int> fromSocket = peerPidfd(socket);
  // Only a kernel without the option leaves the process ID to go by; any
  // other failure is a peer that is gone.
  if (!fromSocket && fromSocket.error() != ENOPROTOOPT) return std::unexpected(Refusal::gone);
  peer.pidfd_ = fromSocket ? *fromSocket : static_cast<int>(::syscall(SYS_pidfd_open, credentials.pid, 0));
  if (peer.pidfd_ < 0) {
    peer.pidfd_ = -1;
    return std::unexpected(Refusal::gone);
  }
  peer.lineage_ = ProcessTable::lineage(credentials.pid, app);
  if (peer.lineage_.empty()) return std::unexpected(Refusal::gone);
  if (!fromSocket) {
    if (peer.lineage_.front().start > connectedAt) return std::unexpected(Refusal::startedLater);
    const std::optional<uint64_t> inode = SocketHolder::peerInode(socket);
    if (!inode || !SocketHolder::holds(credentials.pid, *inode)) return std::unexpected(Refusal::notHolder);
  }
  // Read while the process lived, the records are its own: its ID is not
  // given to another before it has exited.
  if (!peer.alive()) return std::unexpected(Refusal::gone);
  return peer;
}

QueryPeer::QueryPeer(QueryPeer&& other) noexcept
    : pid_(other.pid_), pidfd_(std::exchange(other.pidfd_, -1)), lineage_(std::move(other.lineage_)) {}

QueryPeer& QueryPeer::operator=(QueryPeer&& other) noexcept {
  if (this == &other) return *this;
  if (pidfd_ >= 0) ::close(pidfd_);
  pid_ = other.pid_;
  pidfd_ = std::exchange(other.pidfd_, -1);
  lineage_ = std::move(other.lineage_);
  return *this;
}

QueryPeer::~QueryPeer() {
  if (pidfd_ >= 0) ::close(pidfd_);
}

bool QueryPeer::alive() const {
  if (pidfd_ < 0) return true;
  pollfd watch{pidfd_, POLLIN, 0};
  // A pidfd turns readable when its process exits.
  return ::poll(&watch, 1, 0) == 0;
}

bool QueryPeer::changed(const std::optional<CallerIdentity::Process>& now) const {
  if (lineage_.empty()) return false;
  const CallerIdentity::Process& then = lineage_.front();
  return !now || now->start != then.start || now->executable != then.executable ||
         now->arguments != then.arguments;
}

}  // namespace orvane
