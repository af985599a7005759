// Crash capture runs on its own short thread so that start-up never waits
// for the reporter; only crash-capture state is touched here.
#include "engine/base/crash_reporting.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "engine/base/crash.h"
#include "engine/base/crash_context.h"
#include "engine/base/crash_envelope.h"
#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/base/xdg.h"
#include "pkg/sentry/sentry.h"

namespace plinket {

namespace {

// These come to 256 KiB for the signal stack, 16 MiB for the thread's own stack and 16 KiB for its
// guard area.
constexpr size_t kAlternateStackBytes = 256u << 10;
constexpr size_t kThreadStackBytes = 16u << 20;
constexpr size_t kThreadGuardBytes = 16u << 10;

// Written before sentry_init and only read afterwards.
char g_paths[kCrashPathCapacity];
// The crash directory fills the first bytes of g_paths and the database directory follows
// directly, with no separator or null between them. The two lengths are what tells them apart.
size_t g_crash_dir_length = 0;
size_t g_database_dir_length = 0;

// Whether the start-up thread has finished, for callers that read what it
// writes.
std::mutex g_settled_mutex;
std::condition_variable g_settled_changed;
// True from the start, so that a wait returns at once when no thread was ever started.
bool g_settled = true;

// The flag changes under the mutex, so a waiter cannot miss it between its test and its sleep;
// waking comes after the lock is released.
void set_settled(bool settled) {
  {
    std::lock_guard lock(g_settled_mutex);
    g_settled = settled;
  }
  g_settled_changed.notify_all();
}

// Allocated by crash_thread_start and destroyed by the new thread, or by crash_thread_start itself
// when no thread came into being.
struct CrashThreadArgs {
  Allocator allocator;
  EnvMap environment;
};

// The thread's alternate signal stack while it runs; the previous one (if
// any) is put back before the buffer goes.
struct AlternateStack {
  Allocator allocator;
  void* memory = nullptr;
  stack_t previous{};
  bool installed = false;
};

// Running out of memory is the only failure. If sigaltstack refuses the buffer, `installed` stays
// false and start-up carries on without it.
Result<void> alternate_stack_install(AlternateStack& stack) {
  stack.memory = stack.allocator.alloc(kAlternateStackBytes, 16);
  if (stack.memory == nullptr) return fail(Error::OutOfMemory);
  stack_t next{};
  next.ss_sp = stack.memory;
  next.ss_size = kAlternateStackBytes;
  if (sigaltstack(&next, &stack.previous) == 0) stack.installed = true;
  return {};
}

void alternate_stack_remove(AlternateStack& stack) {
  // A previous record with SS_DISABLE disables the stack again.
  if (stack.installed) sigaltstack(&stack.previous, nullptr);
  stack.allocator.free(stack.memory, kAlternateStackBytes, 16);
  stack.memory = nullptr;
}

// The two branches give different folder names: a non-empty XDG_CACHE_HOME goes through
// app_support_dir, while an unset or empty one ends in ".cache/plinket/sentry" under the home
// folder.
Result<std::string> database_dir(const EnvMap& environment) {
  const std::string* cache = environment.get("XDG_CACHE_HOME");
  if (cache != nullptr && !cache->empty()) {
    return app_support_dir(environment, SystemDirKind::caches, "sentry");
  }
  return xdg_dir(environment, {.subdir = "plinket/sentry"}, kXdgCache);
}

// Order matters here. Storing the crash directory resets the database path, so it goes first, and
// both must be in place before sentry_init, because a crash left from an earlier run can reach the
// transport as the reporter starts.
Result<void> reporter_start(const EnvMap& environment) {
  auto crash_dir = xdg_dir(environment, {.subdir = "plinket/crash"}, kXdgState);
  if (!crash_dir) return fail(crash_dir.error());
  if (auto stored = crash_paths_set_crash_dir(*crash_dir); !stored) return stored;
  auto database = database_dir(environment);
  if (!database) return fail(database.error());
  if (auto stored = crash_paths_set_database_dir(*database); !stored) return stored;

  sentry_transport_t* transport = sentry_transport_new(crash_envelope_persist);
  sentry_options_t* options = sentry_options_new();
  if (transport == nullptr || options == nullptr) {
    sentry_transport_free(transport);
    sentry_options_free(options);
    return fail(Error::OutOfMemory);
  }
  sentry_options_set_release(options, kEngineVersion);
  // The options own the transport from here on, so it is no longer freed separately.
  sentry_options_set_transport(options, transport);
  sentry_options_set_before_send(options, crash_before_send, nullptr);
  std::string_view database_path = crash_database_directory();
  // Passed with its length because the stored path has no terminating null.
  sentry_options_set_database_path_n(options, database_path.data(), database_path.size());
  sentry_options_set_crash_context_hook(options, crash_context_capture);
  if (sentry_init(options) != 0) {
    sentry_options_free(options);
    return fail(Error::SentryInitFailed);
  }
  // Linux names of what runs.
  sentry_set_tag("build-mode", "fast");
  sentry_set_tag("app-runtime", "none");
  sentry_set_tag("font-backend", "freetype");
  sentry_set_tag("renderer", "opengl");
  return {};
}

// Writes "error: ", the name and a line feed under the standard error lock, so that other holders
// of the lock cannot split the line. A short write ends the attempt quietly.
void print_failure(Error error) {
  std::string_view name = error_name(error);
  stderr_lock();
  bool ok = ::write(STDERR_FILENO, "error: ", 7) == 7;
  ok = ok && ::write(STDERR_FILENO, name.data(), name.size()) == static_cast<ssize_t>(name.size());
  if (ok) (void)!::write(STDERR_FILENO, "\n", 1);
  stderr_unlock();
}

void* crash_thread_main(void* raw) {
  auto* args = static_cast<CrashThreadArgs*>(raw);
  // The arguments are moved out and destroyed first, so the thread holds no shared block while the
  // reporter starts.
  Allocator allocator = args->allocator;
  EnvMap environment = std::move(args->environment);
  allocator.destroy(args);
  if (auto result = crash_reporting_init(allocator, std::move(environment)); !result) {
    print_failure(result.error());
  }
  // Reached after success and failure alike, so a waiter learns that the thread is done and not
  // how it went.
  set_settled(true);
  return nullptr;
}

}  // namespace

// A path of exactly 2048 bytes still fits, since no null is stored. A call that fails leaves both
// old paths as they were.
Result<void> crash_paths_set_crash_dir(std::string_view crash_dir) {
  if (crash_dir.size() > kCrashPathCapacity) return fail(Error::OutOfMemory);
  std::memcpy(g_paths, crash_dir.data(), crash_dir.size());
  g_crash_dir_length = crash_dir.size();
  // The database path began where the old crash directory ended, so it is dropped and has to be
  // set again.
  g_database_dir_length = 0;
  return {};
}

Result<void> crash_paths_set_database_dir(std::string_view database_dir) {
  // The subtraction cannot wrap, because the stored crash directory is at most the capacity. With
  // 2044 bytes taken, "/abc" fits and "/abcd" does not.
  if (database_dir.size() > kCrashPathCapacity - g_crash_dir_length) return fail(Error::OutOfMemory);
  std::memcpy(g_paths + g_crash_dir_length, database_dir.data(), database_dir.size());
  g_database_dir_length = database_dir.size();
  return {};
}

// The view points into the static buffer, so a later call that sets a path changes what it shows.
std::string_view crash_directory() { return {g_paths, g_crash_dir_length}; }

std::string_view crash_database_directory() {
  return {g_paths + g_crash_dir_length, g_database_dir_length};
}

// The signal stack belongs to the calling thread, so it is installed and removed here around the
// whole start of the reporter, on failure too.
Result<void> crash_reporting_init(Allocator allocator, EnvMap environment) {
  AlternateStack stack{.allocator = allocator};
  auto installed = alternate_stack_install(stack);
  pthread_setname_np(pthread_self(), "sentry-init");
  Result<void> result = installed ? reporter_start(environment) : fail(installed.error());
  alternate_stack_remove(stack);
  return result;
}

Result<pthread_t> crash_thread_start(Allocator allocator, EnvMap environment) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return fail(Error::SystemResources);
  if (pthread_attr_setstacksize(&attributes, kThreadStackBytes) != 0 ||
      pthread_attr_setguardsize(&attributes, kThreadGuardBytes) != 0) {
    pthread_attr_destroy(&attributes);
    return fail(Error::SystemResources);
  }
  auto* args = allocator.create<CrashThreadArgs>(CrashThreadArgs{allocator, std::move(environment)});
  if (args == nullptr) {
    pthread_attr_destroy(&attributes);
    return fail(Error::OutOfMemory);
  }
  pthread_t thread{};
  // Cleared before the thread exists. Done afterwards, it could overwrite the true set by a thread
  // that had already finished, and waiters would sleep until their limit.
  set_settled(false);
  int status = pthread_create(&thread, &attributes, crash_thread_main, args);
  pthread_attr_destroy(&attributes);
  if (status != 0) {
    // No thread will run crash_thread_main, so its two duties, settling the flag and destroying
    // the arguments, fall to this branch.
    set_settled(true);
    allocator.destroy(args);
    return fail(status == EAGAIN ? Error::SystemResources : Error::Unexpected);
  }
  return thread;
}

// Returns false if the limit passes first. The predicate covers wake-ups without cause and a
// thread that finished before the call.
bool crash_thread_wait_settled(std::chrono::milliseconds limit) {
  std::unique_lock lock(g_settled_mutex);
  return g_settled_changed.wait_for(lock, limit, [] { return g_settled; });
}

// The join comes first so that sentry_close does not run while the thread may still be inside
// sentry_init.
void crash_thread_join_and_close(pthread_t thread) {
  pthread_join(thread, nullptr);
  sentry_close();
}

}  // namespace plinket
