// Everything the handler touches is prepared beforehand in static storage:
// between the signal and the re-raise it calls only async-signal-safe
// functions (open, write, close, rename, unlink, clock_gettime, sigaction,
// raise) and libunwind's local unwinder.
#include "pkg/sentry/crash_handler.h"

#define UNW_LOCAL_ONLY
#include <fcntl.h>
#include <link.h>
#include <libunwind.h>
#include <limits.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "pkg/sentry/crash_record.h"

namespace sentry {

namespace {

// Catches the fatal signals, fills one static record on the thread that crashed and writes it to a
// file before the signal ends the process. Installation does the slow work ahead: it settles both
// file paths, the kernel release and the program's image, then swaps in the signal actions. While
// the program runs, the scope and claim setters store their bytes first and publish an index or
// thread id last, so that a crash in between does not read half-written data.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr size_t kFatalSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);

struct ScopeBuffer {
  uint32_t size;
  char bytes[kCrashRecordScopeCapacity];
};

struct sigaction g_previous[kFatalSignalCount];
bool g_installed = false;
std::atomic<sentry_crash_context_function_t> g_context_hook{nullptr};
std::atomic<pid_t> g_handling_thread{0};
char g_record_path[PATH_MAX];
char g_temp_path[PATH_MAX];
// The pending record the thread `g_claim_thread` is sending: a crash of that
// thread removes it, since sending it again would end the next start alike.
char g_claim_path[PATH_MAX];
std::atomic<pid_t> g_claim_thread{0};
CrashRecord g_record;

// Two buffers so that a new scope is written beside the one a crash may be
// copying at that moment.
ScopeBuffer g_scopes[2];
std::atomic<int> g_scope_index{0};

pid_t current_thread_id() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// The actions saved in g_previous are not called from here; the process ends by the signal itself,
// which its parent can read from the wait status.
void end_with_default_action(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // Pending until the handler returns; a fault re-executes and lands here too.
  raise(signal);
}

void capture_frames(CrashRecord& record, void* signal_context) {
  record.frame_count = 0;
  unw_cursor_t cursor;
  if (signal_context != nullptr &&
      unw_init_local2(&cursor, static_cast<unw_context_t*>(signal_context), UNW_INIT_SIGNAL_FRAME) == 0) {
    do {
      unw_word_t ip = 0;
      if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0 || ip == 0) break;
      record.frames[record.frame_count++] = ip;
    } while (record.frame_count < kCrashRecordMaxFrames && unw_step(&cursor) > 0);
  }
  // Passed when the cursor gave no frame at all. The fallback walks the current stack, so its list
  // begins inside the handler.
  if (record.frame_count > 0) return;
  void* frames[kCrashRecordMaxFrames];
  int count = unw_backtrace(frames, static_cast<int>(kCrashRecordMaxFrames));
  for (int i = 0; i < count; ++i) record.frames[record.frame_count++] = reinterpret_cast<uintptr_t>(frames[i]);
}

bool write_all(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void write_record() {
  int fd = open(g_temp_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  bool written = write_all(fd, &g_record, sizeof(g_record));
  if (close(fd) != 0) written = false;
  // The rename makes a record appear whole or not at all.
  if (written) rename(g_temp_path, g_record_path);
  else unlink(g_temp_path);
}

void handle_fatal_signal(int signal, siginfo_t* info, void* signal_context) {
  pid_t self = current_thread_id();
  pid_t expected = 0;
  // Zero means no capture is under way. When the exchange fails, expected holds the id of the
  // thread that got there first, which separates a fault inside the handler from a second thread's
  // crash.
  if (!g_handling_thread.compare_exchange_strong(expected, self)) {
    if (expected == self) {  // the handler itself faulted
      end_with_default_action(signal);
      return;
    }
    // Another thread is writing its record; its re-raise ends the process.
    for (;;) pause();
  }
  int saved_errno = errno;
  // The claimed record goes before the capture starts, so a further fault in the handler cannot
  // bring it back.
  if (g_claim_thread.load(std::memory_order_acquire) == self) unlink(g_claim_path);

  CrashRecord& record = g_record;
  record.signal = signal;
  record.code = info ? info->si_code : 0;
  record.fault_address = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  record.time_seconds = now.tv_sec;
  record.time_nanoseconds = now.tv_nsec;
  capture_frames(record, signal_context);

  record.context_size = 0;
  if (sentry_crash_context_function_t hook = g_context_hook.load(std::memory_order_acquire)) {
    // A hook that reports more than the room it was given, 256 bytes, is treated as having
    // supplied nothing.
    size_t size = hook(record.context, sizeof(record.context));
    record.context_size = static_cast<uint32_t>(size <= sizeof(record.context) ? size : 0);
  }

  const ScopeBuffer& scope = g_scopes[g_scope_index.load(std::memory_order_acquire)];
  record.scope_size = scope.size <= sizeof(record.scope) ? scope.size : 0;
  std::memcpy(record.scope, scope.bytes, record.scope_size);

  write_record();
  errno = saved_errno;
  end_with_default_action(signal);
}

bool join_path(char* out, std::string_view folder, std::string_view name) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  if (folder.size() + 1 + name.size() + 1 > PATH_MAX) return false;
  std::memcpy(out, folder.data(), folder.size());
  out[folder.size()] = '/';
  std::memcpy(out + folder.size() + 1, name.data(), name.size());
  out[folder.size() + 1 + name.size()] = '\0';
  return true;
}

// The first object the loader lists is the program itself.
int note_program_image(struct dl_phdr_info* info, size_t, void* raw) {
  auto& record = *static_cast<CrashRecord*>(raw);
  // The starting values are crossed, so without a loadable segment the test below fails and the
  // record keeps its zeros. With a bias of 0x1000 and segments at 0 (size 0x500) and 0x2000 (size
  // 0x800), the span is 0x1000 to 0x3800.
  uint64_t start = UINT64_MAX, end = 0;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    start = std::min<uint64_t>(start, info->dlpi_addr + segment.p_vaddr);
    end = std::max<uint64_t>(end, info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
  }
  if (start < end) {
    record.image_start = start;
    record.image_end = end;
    record.image_bias = info->dlpi_addr;
  }
  return 1;
}

// Where the program lies in memory and its file, fixed for the process's
// life; unknown (an empty path) when either cannot be found.
void note_program(CrashRecord& record) {
  dl_iterate_phdr(note_program_image, &record);
  ssize_t length = readlink("/proc/self/exe", record.image_path, sizeof(record.image_path) - 1);
  // readlink cuts a long path without saying so, so a result that fills the room, 511 bytes, is
  // taken as cut off.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof(record.image_path) - 1 || record.image_end == 0) length = 0;
  record.image_path[length] = '\0';
}

}  // namespace

bool crash_handler_install(std::string_view database, sentry_crash_context_function_t hook) {
  sentry_uuid_t uuid = sentry_uuid_new_v4();
  char name[37 + 16];
  sentry_uuid_as_string(&uuid, name);
  // The UUID text is 36 characters, so the suffix overwrites its terminator, and .tmp later goes
  // in at 36 + 7 = 43. An unfinished file thus ends in .record.tmp, not .record.
  std::memcpy(name + 36, ".record", 8);
  if (!join_path(g_record_path, database, name)) return false;
  std::memcpy(name + 43, ".tmp", 5);
  if (!join_path(g_temp_path, database, name)) return false;

  // The record is written out as raw memory, so padding and unused tails must hold zeros rather
  // than leftovers of an earlier install.
  std::memset(&g_record, 0, sizeof(g_record));
  std::memcpy(g_record.magic, kCrashRecordMagic, sizeof(kCrashRecordMagic));
  g_record.record_size = sizeof(CrashRecord);
  struct utsname system {};
  if (uname(&system) == 0) {
    size_t length = strnlen(system.release, sizeof(g_record.os_release) - 1);
    std::memcpy(g_record.os_release, system.release, length);
  }
  note_program(g_record);
  g_context_hook.store(hook, std::memory_order_release);
  g_handling_thread.store(0);

  // A second install refreshes paths, record and hook but must not save the actions again:
  // g_previous would then hold this handler itself, and uninstall would put it back.
  if (g_installed) return true;
  struct sigaction action {};
  action.sa_sigaction = handle_fatal_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kFatalSignalCount; ++i) sigaction(kFatalSignals[i], &action, &g_previous[i]);
  g_installed = true;
  return true;
}

void crash_handler_uninstall() {
  // Without an install g_previous is all zeros, and restoring it would reset the signals to their
  // default action.
  if (!g_installed) return;
  for (size_t i = 0; i < kFatalSignalCount; ++i) sigaction(kFatalSignals[i], &g_previous[i], nullptr);
  g_installed = false;
  g_context_hook.store(nullptr, std::memory_order_release);
}

void crash_handler_set_claim(std::string_view path) {
  // The thread id is withdrawn before the path changes and set after it, so a crash in between
  // finds no claim instead of a half-copied path.
  g_claim_thread.store(0, std::memory_order_release);
  if (path.empty() || path.size() >= sizeof(g_claim_path)) return;
  std::memcpy(g_claim_path, path.data(), path.size());
  g_claim_path[path.size()] = '\0';
  g_claim_thread.store(current_thread_id(), std::memory_order_release);
}

void crash_handler_set_scope(std::string_view release,
                             const std::vector<std::pair<std::string, std::string>>& tags) {
  // Picks the buffer that is not published now. Calls must not overlap, or two of them would write
  // the same buffer.
  int next = 1 - g_scope_index.load(std::memory_order_relaxed);
  ScopeBuffer& buffer = g_scopes[next];
  size_t used = 0;
  auto put = [&](std::string_view text) {
    if (used + text.size() + 1 > sizeof(buffer.bytes)) return false;
    std::memcpy(buffer.bytes + used, text.data(), text.size());
    buffer.bytes[used + text.size()] = '\0';
    used += text.size() + 1;
    return true;
  };
  put(release);
  for (const auto& [key, value] : tags) {
    size_t before = used;
    // A pair goes in whole or not at all, as the reader expects key and value in turn. With 4090
    // of 4096 bytes used, key abc fits and ends at 4094, but value xy needs 3 more, so used
    // returns to 4090 and the remaining tags are left out.
    if (!put(key) || !put(value)) {
      used = before;
      break;
    }
  }
  buffer.size = static_cast<uint32_t>(used);
  g_scope_index.store(next, std::memory_order_release);
}

}  // namespace sentry
