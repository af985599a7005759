/*
 * Carries window and tab requests between two processes, with both the answering and the calling
 * side. To answer, methodCall decodes the parameters, has BusCaller::identify name the caller,
 * then gives the handler the request, the caller and a reply callback that ends the invocation. To
 * call, send packs the parameters, blocks for the answer and turns a failure into a sentence
 * through refusalOf. requestOf and parametersOf mirror each other, so a change to the wire format
 * touches both as well as kIntrospection.
 */
#include "platform/appleevents/WindowRequestBus.h"

#include <vector>

#include "platform/appleevents/AppleEventBus.h"

namespace orvane::platform {

namespace {

// GIO checks a call's parameters against these signatures before methodCall runs, which is why
// requestOf reads them without checking types. The name here has to equal interfaceName, which
// send uses.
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
  // The array is allocated but its strings still belong to `list`, so they are copied out before
  // the unref, and g_free releases the array alone.
  const gchar** arguments = g_variant_get_strv(list, &count);
  request.arguments.assign(arguments, arguments + count);
  g_free(arguments);
  g_variant_unref(list);
  if (request.tab) {
    guint64 surface = 0;
    g_variant_get_child(call.parameters, 1, "t", &surface);
    // NewTab(['a', 'b'], 0) gives a tab request with two arguments and no surface; with 7 in place
    // of 0, surface holds 7.
    if (surface != 0) request.surface = surface;
  }
  return request;
}

void methodCall(const std::weak_ptr<WindowRequestBus::Handler>& handler, const BusObject::Call& call) {
  GDBusMethodInvocation* invocation = call.invocation;
  WindowRequestBus::Request request = requestOf(call);
  // `call` is a temporary of the D-Bus callback and may be gone when the caller is named, so the
  // lambda keeps the invocation pointer and its own decoded request.
  BusCaller::identify(
      call.connection, call.sender,
      [handler, invocation, request = std::move(request)](std::optional<BusCaller> caller) mutable {
        auto live = handler.lock();
        // An unnamed caller, a released route and an empty handler function all get the same
        // refusal, so the invocation is answered in these cases too.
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

GVariant* parametersOf(const WindowRequestBus::Request& request) {
  std::vector<const char*> words;
  for (const std::string& argument : request.arguments) words.push_back(argument.c_str());
  // The word count is passed, so `words` needs no closing null; GLib copies the strings, and the
  // vector may go when this returns.
  GVariant* fields[] = {g_variant_new_strv(words.data(), static_cast<gssize>(words.size())), nullptr};
  // The tuple takes over its floating children and is itself returned floating, so the call in
  // `send` consumes it and nothing is left to free.
  if (!request.tab) return g_variant_new_tuple(fields, 1);
  fields[1] = g_variant_new_uint64(request.surface.value_or(0));
  return g_variant_new_tuple(fields, 2);
}

std::string refusalOf(GError* error) {
  // Read before the prefix is stripped below, because GIO can recover the name of an unregistered
  // error only from that prefix. Null for an error raised locally, such as a timeout.
  gchar* remote = g_dbus_error_get_remote_error(error);
  const std::string name = remote != nullptr ? remote : "";
  g_free(remote);
  std::string message;
  if (name == "org.freedesktop.DBus.Error.ServiceUnknown" || name == "org.freedesktop.DBus.Error.NameHasNoOwner") {
    message = "Orvane is no longer running.";
  } else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    message = "Orvane did not answer within " + std::to_string(WindowRequestBus::sendTimeoutSeconds) + " seconds.";
  } else {
    // Turns "GDBus.Error:dev.orvane.Orvane.Error.Refused: No." into "No.", the sentence that
    // `refuse` was given.
    g_dbus_error_strip_remote_error(error);
    message = error->message;
  }
  g_error_free(error);
  return message;
}

}  // namespace

std::optional<std::string> WindowRequestBus::send(GDBusConnection* connection, const std::string& busName,
                                                  const Request& request) {
  GError* error = nullptr;
  // The timeout is in milliseconds, 150 * 1000 = 150000. The bus is told not to launch an instance
  // for the name, and a reply that isn't an empty tuple counts as an error.
  GVariant* reply = g_dbus_connection_call_sync(
      connection, busName.c_str(), std::string(objectPath).c_str(), std::string(interfaceName).c_str(),
      request.tab ? "NewTab" : "NewWindow", parametersOf(request), G_VARIANT_TYPE_UNIT,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, sendTimeoutSeconds * 1000, nullptr, &error);
  if (reply == nullptr) return refusalOf(error);
  g_variant_unref(reply);
  return std::nullopt;
}

std::expected<std::unique_ptr<WindowRequestBus>, std::string> WindowRequestBus::registerOn(
    GDBusConnection* connection, Handler handler) {
  auto route =
      BusRoute<Handler>::registerOn(connection, objectPath, kIntrospection, std::move(handler), methodCall);
  if (!route) return std::unexpected(route.error());
  // The route can be moved after registration, since the registered lambda holds a weak pointer to
  // the heap handler and no address inside the route.
  return std::unique_ptr<WindowRequestBus>(new WindowRequestBus(std::move(*route)));
}

// The route's object_ is declared after its handler_ and so is destroyed first: the object is
// unregistered, then the handler's owning reference goes.
WindowRequestBus::~WindowRequestBus() = default;

}  // namespace orvane::platform
