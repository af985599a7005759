// A client of the local syslog socket that never blocks its caller: a log
// daemon that stalls, restarts or is absent costs a dropped message, never a
// stopped thread (syslog(3) waits on a full socket queue for as long as the
// daemon takes).
#pragma once

#include <string>
#include <string_view>

namespace plinket::macos {

inline constexpr const char* kSyslogPath = "/dev/log";

// Trivially destructible, so that a message logged late in exit still finds it.
struct SyslogClient {
  const char* path = kSyslogPath;
  int fd = -1;
  bool stream = false;  // the daemon listens on a stream socket: messages end in NUL
};

enum class SyslogSend { sent, dropped, unreachable };

// `priority` is facility | severity as syslog(3) takes it. Not thread-safe:
// callers hold one lock per client.
SyslogSend syslog_client_send(SyslogClient& client, int priority, std::string_view ident,
                              std::string_view message);
void syslog_client_close(SyslogClient& client);

// "<PRI>Mmm dd hh:mm:ss ident[pid]: message", the form local daemons parse.
std::string syslog_line(int priority, std::string_view ident, std::string_view message);

}  // namespace plinket::macos
