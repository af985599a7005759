// The system-log bridge. The engine writes through one `OsLog` handle per
// process; on Linux the handle writes the syslog protocol to the local socket
// without blocking (syslog_client.h), and tests replace the sink.
#pragma once

#include <cstdint>
#include <string_view>

namespace plinket::macos {

// Log types as the engine maps its levels to them.
inline constexpr uint8_t kLogTypeDefault = 0;
inline constexpr uint8_t kLogTypeInfo = 1;
inline constexpr uint8_t kLogTypeDebug = 2;
inline constexpr uint8_t kLogTypeError = 16;
inline constexpr uint8_t kLogTypeFault = 17;

struct OsLog;

OsLog* os_log_create(const char* subsystem, const char* category);
void os_release(OsLog* log);
bool os_log_type_enabled(const OsLog* log, uint8_t type);
std::string_view os_log_category(const OsLog* log);

// Hands `message` to the system log as one public string argument.
void plinket_os_log_with_type(OsLog* log, uint8_t type, const char* message);

// Where messages go instead of syslog. Null restores syslog.
using OsLogSink = void (*)(void* ctx, std::string_view subsystem, std::string_view category,
                           uint8_t type, std::string_view message);
void os_log_set_sink(OsLogSink sink, void* ctx);

}  // namespace plinket::macos
