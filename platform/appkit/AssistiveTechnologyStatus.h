// Whether an assistive technology (a screen reader, an accessibility test
// client) listens, as the desktop tells it: the accessibility bus's service
// on the session bus ("org.a11y.Bus") carries the status in two properties
// that clients set, "IsEnabled" (any assistive technology, as test clients
// and Orca set it) and "ScreenReaderEnabled" (a screen reader runs). Either
// one means someone listens; a session without that service has no one.
// One watcher a process, made on first use; main thread.
#pragma once

#include <functional>
#include <map>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GCancellable GCancellable;

namespace orvane::platform {

class AssistiveTechnologyStatus {
 public:
  static AssistiveTechnologyStatus& shared();

  bool listening() const { return enabled_ || screenReader_; }

  // `changed` runs with the new value each time listening() changes, until
  // the returned handle is given to unobserve().
  int observe(std::function<void(bool)> changed);
  void unobserve(int handle);

 private:
  AssistiveTechnologyStatus();
  struct Callbacks;

  void appeared(GDBusConnection* connection, const char* owner);
  void vanished();
  void readAll();
  void set(bool enabled, bool screenReader);

  unsigned watch_ = 0;
  GDBusConnection* connection_ = nullptr;
  unsigned subscription_ = 0;
  GCancellable* reading_ = nullptr;
  bool enabled_ = false;
  bool screenReader_ = false;
  int nextHandle_ = 1;
  std::map<int, std::function<void(bool)>> observers_;
};

}  // namespace orvane::platform
