/*
 * Turns a log statement into text and sends it to the system log, standard error, both or neither.
 * Formatting ends in log_write, which reads the destinations from the global state and calls one
 * writer for each that is set. The system-log side shares one lazily made handle through an atomic
 * pointer; the standard-error side holds a process-wide lock for the whole line. Failures in
 * either are swallowed, so logging does not disturb its caller.
 */
#include "engine/base/log.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "engine/base/format_to.h"
#include "engine/base/global_state.h"
#include "pkg/macos/os_log.h"

namespace plinket {

namespace {

std::atomic<macos::OsLog*> os_log_handle{nullptr};
std::recursive_mutex stderr_mutex;

// The levels are shifted up by one: a warning is logged as the system's error type and an error as
// its fault type.
uint8_t os_log_type(LogLevel level) {
  switch (level) {
    case LogLevel::info: return macos::kLogTypeInfo;
    case LogLevel::warning: return macos::kLogTypeError;
    case LogLevel::error: return macos::kLogTypeFault;
    case LogLevel::debug: return macos::kLogTypeDebug;
  }
  return macos::kLogTypeDefault;
}

// Makes the handle on first use and keeps it, so the scope of the first statement names the
// category for all later ones. That is why write_system_log also puts the scope into the text.
macos::OsLog* os_log_handle_for(std::string_view scope) {
  macos::OsLog* current = os_log_handle.load(std::memory_order_acquire);
  if (current != nullptr) return current;
  char category[64] = "default";
  if (!scope.empty()) {
    // Longer scopes are cut to 63 bytes to leave room for the terminator.
    size_t n = scope.size() < sizeof(category) - 1 ? scope.size() : sizeof(category) - 1;
    std::memcpy(category, scope.data(), n);
    category[n] = '\0';
  }
  macos::OsLog* made = macos::os_log_create(kEngineAppIdentifier, category);
  if (made == nullptr) return nullptr;
  // Two threads may both have made a handle. The loser's failed exchange loads the winner's
  // pointer into `current`; it releases its own and uses that one.
  if (os_log_handle.compare_exchange_strong(current, made, std::memory_order_acq_rel)) return made;
  macos::os_release(made);
  return current;
}

void write_system_log(LogLevel level, std::string_view scope, std::string_view message) {
  macos::OsLog* handle = os_log_handle_for(scope);
  if (handle == nullptr) return;
  const Allocator& allocator = global_state().allocator;
  size_t prefix = scope.empty() ? 0 : scope.size() + 2;
  // Scope, ": ", message and terminator: scope "os" with message "boom" takes 4 + 4 + 1 = 9 bytes.
  // The same size must be given back to free.
  size_t size = prefix + message.size() + 1;
  auto* text = static_cast<char*>(allocator.alloc(size, 1));
  // Out of memory drops only the system-log copy; log_write still goes on to standard error.
  if (text == nullptr) return;
  if (!scope.empty()) {
    std::memcpy(text, scope.data(), scope.size());
    std::memcpy(text + scope.size(), ": ", 2);
  }
  std::memcpy(text + prefix, message.data(), message.size());
  text[size - 1] = '\0';
  macos::plinket_os_log_with_type(handle, os_log_type(level), text);
  allocator.free(text, size, 1);
}

// Writes through a small buffer; a failed write ends the line early.
struct StderrWriter {
  char buffer[64];
  size_t used = 0;
  bool failed = false;

  void flush() {
    size_t done = 0;
    while (!failed && done < used) {
      ssize_t n = ::write(STDERR_FILENO, buffer + done, used - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) failed = true;
      else done += static_cast<size_t>(n);
    }
    // Emptied after a failure too; `failed` then keeps put and flush from doing anything more.
    used = 0;
  }
  void put(std::string_view text) {
    while (!text.empty() && !failed) {
      // At least 1, because a full buffer is flushed before the loop goes round, so each pass
      // makes progress.
      size_t n = std::min(text.size(), sizeof(buffer) - used);
      std::memcpy(buffer + used, text.data(), n);
      used += n;
      text.remove_prefix(n);
      if (used == sizeof(buffer)) flush();
    }
  }
};

void write_stderr(LogLevel level, std::string_view scope, std::string_view message) {
  // A line longer than the buffer takes several writes; the lock keeps other holders' lines from
  // landing between them.
  std::lock_guard lock(stderr_mutex);
  StderrWriter out;
  out.put(log_level_name(level));
  if (!scope.empty()) {
    out.put("(");
    out.put(scope);
    out.put(")");
  }
  out.put(": ");
  out.put(message);
  out.put("\n");
  // put flushes only a full buffer, so the tail of the line would be lost without this.
  out.flush();
}

}  // namespace

std::string_view log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::error: return "error";
    case LogLevel::warning: return "warning";
    case LogLevel::info: return "info";
    case LogLevel::debug: return "debug";
  }
  return "info";
}

void log_write(LogLevel level, std::string_view scope, std::string_view message) {
  if (level == LogLevel::debug) return;
  // Copied once, so both tests see the same choice.
  LogDestinations destinations = global_state().log_destinations;
  if (destinations.has_macos()) write_system_log(level, scope, message);
  if (destinations.has_stderr()) write_stderr(level, scope, message);
}

void log_vwrite(LogLevel level, std::string_view scope, fmt::string_view format,
                fmt::format_args args) {
  // Tested before formatting, so a debug statement costs no formatting here.
  if (level == LogLevel::debug) return;
  fmt::basic_memory_buffer<char, 256> buffer;
  fmt::vformat_to(fmt::appender(buffer), format, args);
  log_write(level, scope, std::string_view(buffer.data(), buffer.size()));
}

void stderr_lock() { stderr_mutex.lock(); }
void stderr_unlock() { stderr_mutex.unlock(); }

// The next system-log statement makes a new handle from its own scope. No other thread may be
// logging meanwhile, as it could still be using the handle released here.
void log_reset_handle_for_tests() {
  macos::OsLog* old = os_log_handle.exchange(nullptr);
  macos::os_release(old);
}

}  // namespace plinket
