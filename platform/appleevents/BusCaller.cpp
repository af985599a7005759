/*
 * Finds the process behind a bus name through two asynchronous calls in a row. identify sends the
 * first, named pins the process in its answer and asks again, and confirmed compares the second
 * answer with the pin. One Lookup carries the state along: it is the call's user data while a call
 * is out and belongs to a unique_ptr while a callback runs, so each path calls `found` once and
 * then frees it.
 */
#include "platform/appleevents/BusCaller.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace orvane::platform {

namespace {

struct Lookup {
  GDBusConnection* connection;  // a reference of its own
  std::string sender;
  BusCaller::Found found;
  std::optional<BusCaller> pinned;

  Lookup(GDBusConnection* bus, std::string name, BusCaller::Found done)
      : connection(G_DBUS_CONNECTION(g_object_ref(bus))), sender(std::move(name)), found(std::move(done)) {}
  ~Lookup() { g_object_unref(connection); }
  Lookup(const Lookup&) = delete;
  Lookup& operator=(const Lookup&) = delete;
};

void askBus(std::unique_ptr<Lookup> lookup, GAsyncReadyCallback next) {
  Lookup* pending = lookup.release();  // the callback takes it back
  // The timeout of -1 is GIO's default, so an unanswered call ends as a failed one and `next`
  // still runs to take the Lookup back.
  g_dbus_connection_call(pending->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "GetConnectionCredentials",
                         g_variant_new("(s)", pending->sender.c_str()), G_VARIANT_TYPE("(a{sv})"),
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, next, pending);
}

// The process ID in the bus's answer; none when it names none.
std::optional<int32_t> processOf(GObject* source, GAsyncResult* result) {
  GError* error = nullptr;
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (error) g_error_free(error);
  if (!answer) return std::nullopt;
  GVariant* credentials = g_variant_get_child_value(answer, 0);
  guint32 pid = 0;
  // The bus sends an unsigned ID. Zero and values above INT32_MAX are refused, since the cast
  // below would turn 4294967295 into -1.
  const bool named = g_variant_lookup(credentials, "ProcessID", "u", &pid) && pid > 0 && pid <= INT32_MAX;
  g_variant_unref(credentials);
  g_variant_unref(answer);
  if (!named) return std::nullopt;
  return static_cast<int32_t>(pid);
}

void confirmed(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Lookup> lookup(static_cast<Lookup*>(data));
  const std::optional<int32_t> pid = processOf(source, result);
  // A failed second answer is none, which is unequal to any ID, so it clears the pin just as a
  // different ID does.
  if (pid != lookup->pinned->pid()) lookup->pinned.reset();
  lookup->found(std::move(lookup->pinned));
}

void named(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Lookup> lookup(static_cast<Lookup*>(data));
  if (const std::optional<int32_t> pid = processOf(source, result))
    lookup->pinned = BusCaller::pin(*pid, lookup->sender);
  if (!lookup->pinned) {
    lookup->found(std::nullopt);
    return;
  }
  askBus(std::move(lookup), confirmed);
}

}  // namespace

void BusCaller::identify(GDBusConnection* connection, const std::string& sender, Found found) {
  askBus(std::make_unique<Lookup>(connection, sender, std::move(found)), named);
}

std::optional<BusCaller> BusCaller::pin(pid_t pid, std::string sender) {
  if (pid < 1) return std::nullopt;
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {
    // ENOSYS means a kernel without pidfds; signal 0 sends nothing and only probes the process.
    // Any other error, such as ESRCH for an ID not in use, gives none.
    if (errno == ENOSYS && ::kill(pid, 0) == 0) return BusCaller(pid, std::move(sender), nullptr);
    return std::nullopt;
  }
  return BusCaller(pid, std::move(sender), std::shared_ptr<const int>(new int(pidfd), [](const int* fd) {
                     ::close(*fd);
                     // The close has to come first, because the descriptor's number is stored in
                     // the int freed here.
                     delete fd;
                   }));
}

bool BusCaller::alive() const {
  if (!pidfd_) return true;
  // With a timeout of zero the poll never waits: 0 means nothing to read yet, so the process still
  // runs, and a failed poll counts as not alive.
  pollfd watch{*pidfd_, POLLIN, 0};
  // A pidfd turns readable when its process exits.
  return ::poll(&watch, 1, 0) == 0;
}

}  // namespace orvane::platform
