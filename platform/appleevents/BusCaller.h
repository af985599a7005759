// The process behind a call to one of the application's D-Bus methods. The
// bus names it (GetConnectionCredentials); it is pinned with a pidfd as
// soon as it is named, and the bus is then asked again whether the
// caller's connection still belongs to that process ID. A process that
// exited between the bus's answer and the pin has lost its connection, so
// the second answer refuses it; after the pin, alive() tells whether the
// ID still names the caller. A kernel without pidfds leaves the caller
// unpinned, and then alive() cannot tell.
#pragma once

#include <gio/gio.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane::platform {

class BusCaller {
 public:
  using Found = std::function<void(std::optional<BusCaller> caller)>;

  // Asks the bus about `sender`, a unique name; `found` runs on the main
  // loop with none when the bus cannot name the process or it is gone.
  static void identify(GDBusConnection* connection, const std::string& sender, Found found);
  // Pins a process by its ID, as the caller behind the unique name
  // `sender` when it has one; none when no such process runs.
  static std::optional<BusCaller> pin(pid_t pid, std::string sender = {});

  int32_t pid() const { return pid_; }
  // The caller's unique name on the bus; empty for a process pinned by its
  // ID alone.
  const std::string& sender() const { return sender_; }
  // False once the process has exited: its ID may name another by now.
  bool alive() const;

 private:
  BusCaller(int32_t pid, std::string sender, std::shared_ptr<const int> pidfd)
      : pid_(pid), sender_(std::move(sender)), pidfd_(std::move(pidfd)) {}

  int32_t pid_;
  std::string sender_;
  std::shared_ptr<const int> pidfd_;  // closed with the last copy; null when unpinned
};

}  // namespace orvane::platform
