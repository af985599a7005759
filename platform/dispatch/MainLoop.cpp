/*
 * Turns the default GLib main context and records which thread did so last, for isMainThread() to
 * compare against. An atomic flag ends run().
 */
#include "platform/dispatch/MainLoop.h"

#include <glib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace orvane::platform {

namespace {

// Until a loop runs, the process's first thread is the main thread.
std::atomic<pid_t> g_mainThread{0};
std::atomic<bool> g_quit{false};

pid_t currentThread() { return static_cast<pid_t>(syscall(SYS_gettid)); }

}  // namespace

bool MainLoop::isMainThread() {
  const pid_t thread = g_mainThread.load();
  // On Linux the first thread's id equals the process id, which serves while the stored id is
  // zero.
  return currentThread() == (thread != 0 ? thread : getpid());
}

void MainLoop::run() {
  g_mainThread.store(currentThread());
  g_quit.store(false);
  GMainContext* context = g_main_context_default();
  while (!g_quit.load()) g_main_context_iteration(context, TRUE);
}

void MainLoop::quit() {
  // The flag comes first: the wakeup ends a blocking iteration, and run() then reads it.
  g_quit.store(true);
  g_main_context_wakeup(g_main_context_default());
}

void MainLoop::runUntilIdle() {
  g_mainThread.store(currentThread());
  GMainContext* context = g_main_context_default();
  while (g_main_context_iteration(context, FALSE)) {
  }
}

}  // namespace orvane::platform
