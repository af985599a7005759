#include "platform/appleevents/AppleEventBus.h"

#include <cstring>

namespace orvane::platform {

namespace {

constexpr const char* kIntrospection =
    "<node><interface name='dev.orvane.Orvane.AppleEvents'>"
    "<method name='Send'><arg type='s' name='eventClass' direction='in'/><arg type='s' name='eventID' "
    "direction='in'/>"
    "<arg type='a{sv}' name='parameters' direction='in'/><arg type='a{sv}' name='reply' "
    "direction='out'/></method>"
    "</interface></node>";

bool isCode(const char* text) { return text && std::strlen(text) == 4; }

}  // namespace

struct AppleEventBus::State {
  GDBusConnection* connection = nullptr;
  guint registration = 0;
  Handler handler;
};

namespace {

struct Call {
  std::weak_ptr<AppleEventBus::State> state;
  GDBusMethodInvocation* invocation;
  AppleEvent event;
};

void refuse(GDBusMethodInvocation* invocation, std::string message) {
  g_dbus_method_invocation_return_value(
      invocation,
      AppleEventBus::replyVariant({std::nullopt, AppleEventBus::refusedNumber, std::move(message), {}}));
}

void credentialsArrived(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Call> call(static_cast<Call*>(data));
  GError* error = nullptr;
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  guint32 pid = 0;
  bool named = false;
  if (answer) {
    GVariant* credentials = g_variant_get_child_value(answer, 0);
    named = g_variant_lookup(credentials, "ProcessID", "u", &pid) && pid > 0;
    g_variant_unref(credentials);
    g_variant_unref(answer);
  }
  if (error) g_error_free(error);
  auto state = call->state.lock();
  if (!named || !state || !state->handler) {
    refuse(call->invocation, "Orvane cannot tell which program sent this request, so it does not answer it.");
    return;
  }
  call->event.attributes[fourCharCode("spid")] = AEDescriptor::integer(static_cast<int64_t>(pid));
  GDBusMethodInvocation* invocation = call->invocation;
  // The reply is owed once: the invocation is freed when it returns.
  state->handler(std::move(call->event), [invocation](AppleEventReply reply) {
    g_dbus_method_invocation_return_value(invocation, AppleEventBus::replyVariant(reply));
  });
}

void methodCall(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*,
                const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* holder = static_cast<std::weak_ptr<AppleEventBus::State>*>(data);
  if (std::strcmp(method, "Send") != 0 || !sender) return refuse(invocation, "Unknown method.");
  const gchar* eventClass = nullptr;
  const gchar* eventID = nullptr;
  GVariantIter* items = nullptr;
  g_variant_get(parameters, "(&s&sa{sv})", &eventClass, &eventID, &items);
  auto call = std::make_unique<Call>(Call{*holder, invocation, {}});
  bool valid = isCode(eventClass) && isCode(eventID);
  if (valid) {
    call->event.eventClass = fourCharCode(eventClass);
    call->event.eventID = fourCharCode(eventID);
  }
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  while (valid && g_variant_iter_loop(items, "{&sv}", &key, &value)) {
    std::optional<AEDescriptor> descriptor = AppleEventBus::descriptor(value);
    if (!isCode(key) || !descriptor)
      valid = false;
    else
      call->event.parameters[fourCharCode(key)] = std::move(*descriptor);
  }
  g_variant_iter_free(items);
  if (!valid) {
    g_dbus_method_invocation_return_value(
        invocation, AppleEventBus::replyVariant({std::nullopt, -1700, "The event was not understood.", {}}));
    return;
  }
  g_dbus_connection_call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "GetConnectionCredentials", g_variant_new("(s)", sender), G_VARIANT_TYPE("(a{sv})"),
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, credentialsArrived, call.release());
}

void freeHolder(gpointer data) { delete static_cast<std::weak_ptr<AppleEventBus::State>*>(data); }

}  // namespace

std::optional<AEDescriptor> AppleEventBus::descriptor(GVariant* value) {
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    std::optional<AEDescriptor> out = descriptor(inner);
    g_variant_unref(inner);
    return out;
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
    return AEDescriptor::text(g_variant_get_string(value, nullptr));
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
    return AEDescriptor::boolean(g_variant_get_boolean(value));
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32))
    return AEDescriptor::integer(g_variant_get_int32(value));
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64))
    return AEDescriptor::integer(g_variant_get_int64(value), "comp");
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
    return AEDescriptor::integer(g_variant_get_uint32(value), "magn");
  if (g_variant_is_of_type(value, G_VARIANT_TYPE("(ss)"))) {
    const gchar* kind = nullptr;
    const gchar* path = nullptr;
    g_variant_get(value, "(&s&s)", &kind, &path);
    if (std::strcmp(kind, "furl") != 0 || path[0] != '/') return std::nullopt;
    return AEDescriptor::fileURL(path);
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_ARRAY)) {
    AEDescriptor::List items;
    GVariantIter iter;
    g_variant_iter_init(&iter, value);
    while (GVariant* child = g_variant_iter_next_value(&iter)) {
      std::optional<AEDescriptor> item = descriptor(child);
      g_variant_unref(child);
      if (!item) return std::nullopt;
      items.push_back(std::move(*item));
    }
    return AEDescriptor::list(std::move(items));
  }
  return std::nullopt;
}

GVariant* AppleEventBus::replyVariant(const AppleEventReply& reply) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  if (reply.result)
    g_variant_builder_add(&builder, "{sv}", "----", g_variant_new_string(reply.result->c_str()));
  if (reply.errorNumber)
    g_variant_builder_add(&builder, "{sv}", "errn", g_variant_new_int64(*reply.errorNumber));
  if (reply.errorString)
    g_variant_builder_add(&builder, "{sv}", "errs", g_variant_new_string(reply.errorString->c_str()));
  return g_variant_new("(a{sv})", &builder);
}

std::expected<std::unique_ptr<AppleEventBus>, std::string> AppleEventBus::registerOn(
    GDBusConnection* connection, Handler handler) {
  GError* error = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
  if (!node) {
    std::string message = error ? error->message : "The interface could not be read.";
    if (error) g_error_free(error);
    return std::unexpected(message);
  }
  std::unique_ptr<AppleEventBus> bus(new AppleEventBus);
  bus->state_ = std::make_shared<State>();
  bus->state_->connection = G_DBUS_CONNECTION(g_object_ref(connection));
  bus->state_->handler = std::move(handler);
  static const GDBusInterfaceVTable vtable = {methodCall, nullptr, nullptr, {}};
  bus->state_->registration =
      g_dbus_connection_register_object(connection, std::string(objectPath).c_str(), node->interfaces[0],
                                        &vtable, new std::weak_ptr<State>(bus->state_), freeHolder, &error);
  g_dbus_node_info_unref(node);
  if (bus->state_->registration == 0) {
    std::string message = error ? error->message : "The object could not be registered.";
    if (error) g_error_free(error);
    return std::unexpected(message);
  }
  return bus;
}

AppleEventBus::~AppleEventBus() {
  if (!state_) return;
  if (state_->registration) g_dbus_connection_unregister_object(state_->connection, state_->registration);
  g_object_unref(state_->connection);
  state_->handler = nullptr;
}

}  // namespace orvane::platform
