/*
 * Turns a Send call on the bus into an AppleEvent, and the handler's reply into the call's answer.
 * A call is first parsed whole, then the sender's process is looked up asynchronously, and the
 * handler runs once that lookup has named it. The pending invocation travels through these
 * callbacks until one of them answers it. Refusals go back as ordinary replies with "errn" and
 * "errs" entries, not as D-Bus errors. The handler is held weakly meanwhile, so a lookup that ends
 * after the handler has gone leads to a refusal.
 */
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

// Exactly four bytes: fourCharCode would pad "ab" with spaces and cut "abcde" to "abcd", so other
// lengths are turned away before they can pass for another code.
bool isCode(const char* text) { return text && std::strlen(text) == 4; }

void refuse(GDBusMethodInvocation* invocation, std::string_view message) {
  g_dbus_method_invocation_return_value(
      invocation,
      AppleEventBus::replyVariant({std::nullopt, AppleEventBus::refusedNumber, std::string(message), {}}));
}

// The event in the call's parameters; none when it is not one.
std::optional<AppleEvent> eventOf(GVariant* parameters) {
  const gchar* eventClass = nullptr;
  const gchar* eventID = nullptr;
  GVariantIter* items = nullptr;
  // The two strings are borrowed from `parameters` and must not be freed; the iterator is
  // allocated here and is freed below whether or not the event is valid.
  g_variant_get(parameters, "(&s&sa{sv})", &eventClass, &eventID, &items);
  AppleEvent event;
  bool valid = isCode(eventClass) && isCode(eventID);
  if (valid) {
    event.eventClass = fourCharCode(eventClass);
    event.eventID = fourCharCode(eventID);
  }
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  // The loop call releases the previous value at each step, so the body must not. A key sent twice
  // keeps its last value. Keys go into the parameters, so a "spid" sent by the caller never
  // becomes the attribute of that name.
  while (valid && g_variant_iter_loop(items, "{&sv}", &key, &value)) {
    std::optional<AEDescriptor> descriptor = AppleEventBus::descriptor(value);
    if (!isCode(key) || !descriptor)
      valid = false;
    else
      event.parameters[fourCharCode(key)] = std::move(*descriptor);
  }
  // A loop left early still holds its last pair.
  if (!valid && key) g_variant_unref(value);
  g_variant_iter_free(items);
  if (!valid) return std::nullopt;
  return event;
}

void methodCall(const std::weak_ptr<AppleEventBus::Handler>& handler, const BusObject::Call& call) {
  GDBusMethodInvocation* invocation = call.invocation;
  if (call.method != "Send") return refuse(invocation, "Unknown method.");
  std::optional<AppleEvent> event = eventOf(call.parameters);
  if (!event) {
    g_dbus_method_invocation_return_value(
        invocation, AppleEventBus::replyVariant({std::nullopt, -1700, "The event was not understood.", {}}));
    return;
  }
  BusCaller::identify(
      call.connection, call.sender,
      [handler, invocation, event = std::move(*event)](std::optional<BusCaller> caller) mutable {
        auto live = handler.lock();
        // A caller that could not be named, a handler that has gone and an empty handler all get
        // the same refusal.
        if (!caller || !live || !*live) return refuse(invocation, AppleEventBus::unnamedCaller);
        event.attributes[fourCharCode("spid")] = AEDescriptor::integer(caller->pid());
        // The reply is owed once: the invocation is freed when it returns.
        (*live)(std::move(event), std::move(*caller), [invocation](AppleEventReply reply) {
          g_dbus_method_invocation_return_value(invocation, AppleEventBus::replyVariant(reply));
        });
      });
}

}  // namespace

std::optional<AEDescriptor> AppleEventBus::descriptor(GVariant* value) {
  // The loop over a{sv} hands its values over already unboxed, so boxes turn up inside arrays such
  // as av; nested ones are opened until another type appears.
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
  // The width survives in the type code alone: "long", "comp" and "magn" all hold an int64_t, so
  // an unsigned 4294967295 stays positive.
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64))
    return AEDescriptor::integer(g_variant_get_int64(value), "comp");
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
    return AEDescriptor::integer(g_variant_get_uint32(value), "magn");
  if (g_variant_is_of_type(value, G_VARIANT_TYPE("(ss)"))) {
    const gchar* kind = nullptr;
    const gchar* path = nullptr;
    g_variant_get(value, "(&s&s)", &kind, &path);
    // Testing the first character requires an absolute path and also refuses an empty one, whose
    // first character is the terminator.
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
      // One unreadable item refuses the whole list instead of shifting the positions of those
      // after it; an empty array gives an empty list.
      if (!item) return std::nullopt;
      items.push_back(std::move(*item));
    }
    return AEDescriptor::list(std::move(items));
  }
  return std::nullopt;
}

// The result is a floating reference, which g_dbus_method_invocation_return_value consumes, so
// callers pass it on without an unref.
GVariant* AppleEventBus::replyVariant(const AppleEventReply& reply) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  if (reply.result)
    g_variant_builder_add(&builder, "{sv}", "----", g_variant_new_string(reply.result->c_str()));
  if (reply.errorNumber)
    g_variant_builder_add(&builder, "{sv}", "errn", g_variant_new_int64(*reply.errorNumber));
  if (reply.errorString)
    g_variant_builder_add(&builder, "{sv}", "errs", g_variant_new_string(reply.errorString->c_str()));
  // Further results under their own keywords, such as a launch's "crtd";
  // only plain values cross.
  for (const auto& [code, value] : reply.parameters) {
    // A value holds one alternative, so at most one test below matches. Lists, file references and
    // empty values leave this null and are dropped; integers leave as 64-bit whatever their type
    // code.
    GVariant* plain = nullptr;
    if (const auto* flag = std::get_if<bool>(&value.value)) plain = g_variant_new_boolean(*flag);
    if (const auto* number = std::get_if<int64_t>(&value.value)) plain = g_variant_new_int64(*number);
    if (const auto* text = std::get_if<std::string>(&value.value))
      plain = g_variant_new_string(text->c_str());
    if (plain != nullptr) g_variant_builder_add(&builder, "{sv}", fourCharText(code).c_str(), plain);
  }
  // This consumes the builder's contents, so no clear is needed.
  return g_variant_new("(a{sv})", &builder);
}

std::expected<std::unique_ptr<AppleEventBus>, std::string> AppleEventBus::registerOn(
    GDBusConnection* connection, Handler handler) {
  auto route =
      BusRoute<Handler>::registerOn(connection, objectPath, kIntrospection, std::move(handler), methodCall);
  // A failed registration passes the route's error on and creates no object.
  if (!route) return std::unexpected(route.error());
  return std::unique_ptr<AppleEventBus>(new AppleEventBus(std::move(*route)));
}

AppleEventBus::~AppleEventBus() = default;

}  // namespace orvane::platform
