// The connections that join the session bus, each named as soon as the bus
// announces it: for every new unique name of NameOwnerChanged the bus is
// asked which process it belongs to, and that process is pinned
// (BusCaller) and handed on; a name that leaves the bus is reported too.
// So a caller is seen when it connects, before it can have sent anything
// or exec'd another program in its place, not only once a call arrives.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/appleevents/BusCaller.h"

namespace orvane::platform {

class BusArrivals {
 public:
  using Joined = std::function<void(BusCaller caller)>;
  using Left = std::function<void(const std::string& name)>;

  // Both run on the main loop; `joined` not at all for a connection gone
  // before its process could be named.
  static std::unique_ptr<BusArrivals> watch(GDBusConnection* connection, Joined joined, Left left);
  ~BusArrivals();
  BusArrivals(const BusArrivals&) = delete;
  BusArrivals& operator=(const BusArrivals&) = delete;

  struct Handlers {
    Joined joined;
    Left left;
  };

 private:
  BusArrivals() = default;
  GDBusConnection* connection_ = nullptr;  // a reference of its own
  guint subscription_ = 0;
  // Held weakly by the subscription and by the lookups still on their way,
  // so that none reaches a watch that has ended.
  std::shared_ptr<Handlers> handlers_;
};

}  // namespace orvane::platform
