// Whether a process holds the other end of a connected Unix socket: the
// kernel's socket diagnostics (sock_diag, UNIX_DIAG_PEER) name the inode
// of the peer's socket, and the process's open files (/proc/PID/fd) must
// hold that socket. Where a pidfd cannot be had from the socket itself,
// this is what shows that the process holding the peer's process ID now is
// one that can speak on the connection.
#pragma once

#include <cstdint>
#include <optional>

namespace orvane::SocketHolder {

// The inode of the socket at the other end of the connected `socket`;
// none when the kernel does not say (no diagnostics, or not connected).
std::optional<uint64_t> peerInode(int socket);
// Whether one of the open files of `pid` is the socket of that inode.
bool holds(int32_t pid, uint64_t inode);

}  // namespace orvane::SocketHolder
