/*
 * Routes each enabled message to the installed sink or, without one, to the single syslog client
 * that all handles share. A handle carries only the two names sent along with its messages. Sink
 * and client have separate mutexes, so replacing the sink never waits for a syslog send.
 */
#include "pkg/macos/os_log.h"

#include <syslog.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "pkg/macos/syslog_client.h"

namespace plinket::macos {

struct OsLog {
  std::string subsystem;
  std::string category;
};

namespace {

struct Sink {
  OsLogSink fn = nullptr;
  void* ctx = nullptr;
};

std::mutex sink_mutex;
Sink sink;
std::mutex syslog_mutex;
SyslogClient syslog_client;

int syslog_priority(uint8_t type) {
  switch (type) {
    case kLogTypeInfo: return LOG_INFO;
    case kLogTypeDebug: return LOG_DEBUG;
    case kLogTypeError: return LOG_ERR;
    case kLogTypeFault: return LOG_CRIT;
    default: return LOG_NOTICE;
  }
}

}  // namespace

OsLog* os_log_create(const char* subsystem, const char* category) {
  return new (std::nothrow) OsLog{subsystem, category};
}

void os_release(OsLog* log) { delete log; }

bool os_log_type_enabled(const OsLog*, uint8_t type) { return type != kLogTypeDebug; }

std::string_view os_log_category(const OsLog* log) { return log->category; }

void plinket_os_log_with_type(OsLog* log, uint8_t type, const char* message) {
  if (!os_log_type_enabled(log, type)) return;
  Sink current;
  {
    // The sink is copied and the lock released before the call, so a sink may log or call
    // os_log_set_sink itself without deadlocking here.
    std::lock_guard lock(sink_mutex);
    current = sink;
  }
  if (current.fn != nullptr) {
    current.fn(current.ctx, log->subsystem, log->category, type, message);
    return;
  }
  // Held across connecting, sending and reconnecting, since all of them change the shared client.
  std::lock_guard lock(syslog_mutex);
  syslog_client_send(syslog_client, LOG_USER | syslog_priority(type), log->subsystem, message);
}

void os_log_set_sink(OsLogSink fn, void* ctx) {
  std::lock_guard lock(sink_mutex);
  sink = Sink{fn, ctx};
}

}  // namespace plinket::macos
