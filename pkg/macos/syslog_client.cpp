/*
 * Formats a message as one syslog line and sends it over a non-blocking Unix socket. The socket is
 * opened by the first send and kept in the caller's SyslogClient for later ones. A full queue
 * costs the message but keeps the connection, while a broken connection is closed and tried once
 * more. Nothing here locks.
 */
#include "pkg/macos/syslog_client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>

namespace plinket::macos {

namespace {

bool connect_as(SyslogClient& client, int type) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t length = std::strlen(client.path);
  // At least one byte must remain for the terminating NUL, which the zeroed address supplies.
  if (length >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, client.path, length);
  const int fd = socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // close may overwrite errno, and connect_client needs the value from connect to choose its
    // next step.
    const int error = errno;
    close(fd);
    errno = error;
    return false;
  }
  client.fd = fd;
  client.stream = type == SOCK_STREAM;
  return true;
}

bool connect_client(SyslogClient& client) {
  if (connect_as(client, SOCK_DGRAM)) return true;
  // EPROTOTYPE means the path belongs to a socket of another type, so a stream is worth trying.
  return errno == EPROTOTYPE && connect_as(client, SOCK_STREAM);
}

// `pad` fills a one-digit value to two places.
void append_number(std::string& out, long value, char pad = 0) {
  // With pad '0' the value 7 becomes "07", with a space " 7", and with the default 0 plain "7".
  if (pad != 0 && value < 10) out += pad;
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// One try on the current socket: true when the message went out whole.
enum class Attempt { sent, full, broken };

Attempt send_once(SyslogClient& client, std::string_view bytes) {
  const ssize_t n = send(client.fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n == ssize_t(bytes.size())) return Attempt::sent;
  // Nothing was sent, but the socket is still usable, so the caller keeps it.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS || errno == EINTR)) return Attempt::full;
  // A partial write breaks a stream's framing: start over on a new socket.
  return Attempt::broken;
}

}  // namespace

std::string syslog_line(int priority, std::string_view ident, std::string_view message) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  std::string line = "<";
  append_number(line, priority);
  line += '>';
  line += kMonths[local.tm_mon % 12];
  line += ' ';
  append_number(line, local.tm_mday, ' ');
  line += ' ';
  append_number(line, local.tm_hour, '0');
  line += ':';
  append_number(line, local.tm_min, '0');
  line += ':';
  append_number(line, local.tm_sec, '0');
  line += ' ';
  line.append(ident);
  line += '[';
  append_number(line, getpid());
  line += "]: ";
  line.append(message);
  return line;
}

SyslogSend syslog_client_send(SyslogClient& client, int priority, std::string_view ident, std::string_view message) {
  std::string line = syslog_line(priority, ident, message);
  // The second round runs only after a broken send; a failed connect returns at once.
  for (int round = 0; round < 2; ++round) {
    if (client.fd < 0 && !connect_client(client)) return SyslogSend::unreachable;
    // The NUL is added per round and taken off again, because a reconnect may find the other
    // socket type and a retry must not carry two.
    if (client.stream) line.push_back('\0');
    const Attempt attempt = send_once(client, line);
    if (client.stream) line.pop_back();
    if (attempt == Attempt::sent) return SyslogSend::sent;
    if (attempt == Attempt::full) return SyslogSend::dropped;
    // The daemon went away or restarted: one reconnect.
    syslog_client_close(client);
  }
  return SyslogSend::unreachable;
}

// Resetting fd to -1 makes the next send reconnect and a repeated close harmless.
void syslog_client_close(SyslogClient& client) {
  if (client.fd >= 0) close(client.fd);
  client.fd = -1;
  client.stream = false;
}

}  // namespace plinket::macos
