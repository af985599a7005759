/*
 * Asks the kernel over netlink which inode lies at the other end of a connected Unix socket, then
 * looks for a given socket inode among a process's open descriptors. The result of the first step
 * is the input of the second, and nothing is kept between calls. Any step that fails gives no
 * inode or false, so a negative answer can also mean that the check could not be made.
 */
#include "OrvaneApp/automation/SocketHolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace orvane::SocketHolder {

namespace {

// A descriptor closed when it goes out of scope.
struct Owned {
  int fd;
  ~Owned() {
    if (fd >= 0) ::close(fd);
  }
};

// The peer inode in one reply of the kernel's socket diagnostics.
std::optional<uint64_t> peerIn(const nlmsghdr* header, uint32_t inode) {
  // The length must cover the fixed message before its fields are read.
  if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY || header->nlmsg_len < NLMSG_LENGTH(sizeof(unix_diag_msg)))
    return std::nullopt;
  const auto* message = static_cast<const unix_diag_msg*>(NLMSG_DATA(header));
  if (message->udiag_ino != inode) return std::nullopt;
  // What remains after the fixed part is attributes. A 40-byte reply less the 16-byte header and
  // 16-byte message leaves 8: one attribute header and a 4-byte inode.
  auto length = static_cast<unsigned int>(header->nlmsg_len - NLMSG_LENGTH(sizeof *message));
  for (auto* attribute = reinterpret_cast<const rtattr*>(message + 1); RTA_OK(attribute, length);
       attribute = RTA_NEXT(attribute, length)) {
    if (attribute->rta_type != UNIX_DIAG_PEER || RTA_PAYLOAD(attribute) < sizeof(uint32_t)) continue;
    uint32_t peer = 0;
    // Copied out instead of read through a cast pointer, which keeps clear of alignment and
    // aliasing rules.
    std::memcpy(&peer, RTA_DATA(attribute), sizeof peer);
    if (peer != 0) return peer;
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint64_t> peerInode(int socket) {
  struct stat info {};
  // The request carries the inode in 32 bits, so a larger number is refused here; cut short, it
  // could name another socket.
  if (::fstat(socket, &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_ino == 0 || info.st_ino > UINT32_MAX)
    return std::nullopt;
  const auto inode = static_cast<uint32_t>(info.st_ino);
  const Owned diag{::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)};
  if (diag.fd < 0) return std::nullopt;
  struct {
    nlmsghdr header;
    unix_diag_req request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  // No dump flag: this asks for the one socket named by the inode.
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.request.sdiag_family = AF_UNIX;
  message.request.udiag_states = ~0u;
  message.request.udiag_ino = inode;
  message.request.udiag_show = UDIAG_SHOW_PEER;
  // Both halves set to this value tell the kernel to match without a cookie.
  message.request.udiag_cookie[0] = INET_DIAG_NOCOOKIE;
  message.request.udiag_cookie[1] = INET_DIAG_NOCOOKIE;
  // The port ID left at zero addresses the kernel.
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(diag.fd, &message, sizeof message, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) !=
      static_cast<ssize_t>(sizeof message))
    return std::nullopt;
  // Aligned because the buffer is read in place as message headers.
  alignas(nlmsghdr) char reply[8192];
  ssize_t received = 0;
  do {
    received = ::recv(diag.fd, reply, sizeof reply, 0);
  } while (received < 0 && errno == EINTR);
  if (received <= 0) return std::nullopt;
  auto length = static_cast<unsigned int>(received);
  for (auto* header = reinterpret_cast<const nlmsghdr*>(reply); NLMSG_OK(header, length);
       header = NLMSG_NEXT(header, length)) {
    if (header->nlmsg_type == NLMSG_ERROR || header->nlmsg_type == NLMSG_DONE) return std::nullopt;
    if (std::optional<uint64_t> peer = peerIn(header, inode)) return peer;
  }
  return std::nullopt;
}

bool holds(int32_t pid, uint64_t inode) {
  if (pid <= 0) return false;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return false;
  // The form in which /proc shows a socket: inode 12345 gives "socket:[12345]", 14 characters.
  const std::string wanted = "socket:[" + std::to_string(inode) + "]";
  bool found = false;
  char target[64];
  while (!found) {
    const dirent* entry = ::readdir(entries);
    if (entry == nullptr) break;
    const ssize_t length = ::readlinkat(::dirfd(entries), entry->d_name, target, sizeof target);
    // readlinkat adds no terminating null, so the length is compared first. A failed read gives -1
    // and matches nothing, which also passes over the "." and ".." entries.
    found = length == static_cast<ssize_t>(wanted.size()) && wanted.compare(0, wanted.size(), target, wanted.size()) == 0;
  }
  ::closedir(entries);
  return found;
}

}  // namespace orvane::SocketHolder
