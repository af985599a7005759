// One object the application exports on the session bus: an interface read
// from its introspection text, registered at a path, each method call
// handed on with the caller's unique name. Released, it is unregistered,
// and no call reaches its handler any more.
#pragma once

#include <gio/gio.h>

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orvane::platform {

class BusObject {
 public:
  struct Call {
    GDBusConnection* connection;
    std::string sender;  // the caller's unique name
    std::string method;
    GVariant* parameters;
    GDBusMethodInvocation* invocation;  // answered exactly once by the handler
  };
  using Handler = std::function<void(const Call& call)>;

  static std::expected<std::unique_ptr<BusObject>, std::string> registerOn(GDBusConnection* connection,
                                                                           std::string_view path,
                                                                           const char* introspection,
                                                                           Handler handler);
  ~BusObject();
  BusObject(const BusObject&) = delete;
  BusObject& operator=(const BusObject&) = delete;

 private:
  BusObject() = default;
  GDBusConnection* connection_ = nullptr;
  guint registration_ = 0;
};

// A route's handler and the object that reaches it. Each call goes to
// `route` with the handler held weakly, so an answer still on its way
// once the route is released (a caller being named, say) finds none.
template <class Handler>
class BusRoute {
 public:
  using Route = void (*)(const std::weak_ptr<Handler>& handler, const BusObject::Call& call);

  static std::expected<BusRoute, std::string> registerOn(GDBusConnection* connection, std::string_view path,
                                                         const char* introspection, Handler handler,
                                                         Route route) {
    BusRoute made;
    made.handler_ = std::make_shared<Handler>(std::move(handler));
    auto object = BusObject::registerOn(connection, path, introspection,
                                        [weak = std::weak_ptr<Handler>(made.handler_),
                                         route](const BusObject::Call& call) { route(weak, call); });
    if (!object) return std::unexpected(object.error());
    made.object_ = std::move(*object);
    return made;
  }

 private:
  BusRoute() = default;
  std::shared_ptr<Handler> handler_;
  std::unique_ptr<BusObject> object_;
};

}  // namespace orvane::platform
