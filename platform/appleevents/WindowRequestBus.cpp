#include "platform/appleevents/WindowRequestBus.h"

#include "platform/appleevents/AppleEventBus.h"

namespace orvane::platform {

namespace {

constexpr const char* kIntrospection =
    "<node><interface name='dev.orvane.Orvane.Windows'>"
    "<method name='NewWindow'><arg type='as' name='arguments' direction='in'/></method>"
    "<method name='NewTab'><arg type='as' name='arguments' direction='in'/>"
    "<arg type='t' name='surface' direction='in'/></method>"
    "</interface></node>";

void refuse(GDBusMethodInvocation* invocation, std::string_view message) {
  g_dbus_method_invocation_return_dbus_error(invocation, std::string(WindowRequestBus::refusedError).c_str(),
                                             std::string(message).c_str());
}

WindowRequestBus::Request requestOf(const BusObject::Call& call) {
  WindowRequestBus::Request request;
  request.tab = call.method == "NewTab";
  GVariant* list = g_variant_get_child_value(call.parameters, 0);
  gsize count = 0;
  const gchar** arguments = g_variant_get_strv(list, &count);
  request.arguments.assign(arguments, arguments + count);
  g_free(arguments);
  g_variant_unref(list);
  if (request.tab) {
    guint64 surface = 0;
    g_variant_get_child(call.parameters, 1, "t", &surface);
    if (surface != 0) request.surface = surface;
  }
  return request;
}

void methodCall(const std::weak_ptr<WindowRequestBus::Handler>& handler, const BusObject::Call& call) {
  GDBusMethodInvocation* invocation = call.invocation;
  WindowRequestBus::Request request = requestOf(call);
  BusCaller::identify(
      call.connection, call.sender,
      [handler, invocation, request = std::move(request)](std::optional<BusCaller> caller) mutable {
        auto live = handler.lock();
        if (!caller || !live || !*live) return refuse(invocation, AppleEventBus::unnamedCaller);
        // The reply is owed once: the invocation is freed when it returns.
        (*live)(std::move(request), std::move(*caller), [invocation](std::optional<std::string> refusal) {
          if (refusal)
            refuse(invocation, *refusal);
          else
            g_dbus_method_invocation_return_value(invocation, nullptr);
        });
      });
}

}  // namespace

std::expected<std::unique_ptr<WindowRequestBus>, std::string> WindowRequestBus::registerOn(
    GDBusConnection* connection, Handler handler) {
  auto route =
      BusRoute<Handler>::registerOn(connection, objectPath, kIntrospection, std::move(handler), methodCall);
  if (!route) return std::unexpected(route.error());
  return std::unique_ptr<WindowRequestBus>(new WindowRequestBus(std::move(*route)));
}

WindowRequestBus::~WindowRequestBus() = default;

}  // namespace orvane::platform
