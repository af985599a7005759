/*
 * Sends Apple events over a real session bus and checks what the handler receives and what comes
 * back. Both ends live in this process on separate connections, so the bus reports the test's own
 * process as the caller. A send only completes while the main loop turns, and its reply is a tuple
 * holding one dictionary, from which the checks pick single members. Without a session bus the
 * tests are skipped.
 */
#include "platform/appleevents/AppleEventBus.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>

#include "OrvaneApp/automation/PermissionsController_test_util.h"
#include "OrvaneApp/automation/QueryTransport_test_util.h"
#include "OrvaneApp/automation/TerminalQueryAppleEvent.h"

namespace orvane::controller_test {
namespace {

using platform::AppleEventBus;
using transport_test::runMainUntil;

// Two connections to the session bus: the application's and a sender's.
struct Bus {
  GDBusConnection* application = nullptr;
  GDBusConnection* sender = nullptr;
  Bus() {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // Both connections stay null, which the tests take as the sign to skip.
    if (!address) return;
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    // Opened by address because g_bus_get_sync would hand out one shared connection for both ends.
    // The message bus flag makes each one register with the bus and get the unique name that
    // send() addresses.
    application = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, nullptr);
    sender = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, nullptr);
    g_free(address);
  }
  ~Bus() {
    if (application) g_object_unref(application);
    if (sender) g_object_unref(sender);
  }
  // Calls Send and turns the main loop until the reply arrives.
  GVariant* send(const char* eventClass, const char* eventID, GVariant* parameters) {
    struct Out {
      GVariant* reply = nullptr;
      bool done = false;
    } out;
    // Asynchronous, so this thread is free to turn the main loop while the reply is pending. `out`
    // lives in this stack frame, so the wait must not end before the callback has run.
    g_dbus_connection_call(
        sender, g_dbus_connection_get_unique_name(application),
        std::string(AppleEventBus::objectPath).c_str(), std::string(AppleEventBus::interfaceName).c_str(),
        "Send", g_variant_new("(ss@a{sv})", eventClass, eventID, parameters), G_VARIANT_TYPE("(a{sv})"),
        G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* out = static_cast<Out*>(data);
          // An error, a reply of another type or the 10 second timeout gives null; otherwise the
          // caller owns the reply and must release it.
          out->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
          out->done = true;
        },
        &out);
    runMainUntil([&] { return out.done; });
    return out.reply;
  }
};

GVariant* parameters(std::initializer_list<std::pair<const char*, GVariant*>> items) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  // The builder takes over values that are freshly made, so callers release nothing.
  for (auto [key, value] : items) g_variant_builder_add(&builder, "{sv}", key, value);
  return g_variant_builder_end(&builder);
}

std::optional<std::string> member(GVariant* reply, const char* key) {
  if (!reply) return std::nullopt;
  GVariant* dict = g_variant_get_child_value(reply, 0);
  const gchar* text = nullptr;
  std::optional<std::string> out;
  // "&s" points into the dictionary, so the text is copied before the dictionary is released. A
  // missing key or a value that is not a string gives nothing.
  if (g_variant_lookup(dict, key, "&s", &text)) out = text;
  g_variant_unref(dict);
  return out;
}

TEST(AppleEventBus, CarriesEventsWithTheSendersProcessFromTheBus) {
  Bus bus;
  if (!bus.application || !bus.sender) GTEST_SKIP() << "no session bus";
  // Declared before the registration, whose handler holds a reference to it, so it is destroyed
  // later.
  std::vector<platform::AppleEvent> seen;
  auto registered = AppleEventBus::registerOn(
      bus.application,
      [&](platform::AppleEvent event, platform::BusCaller caller, AppleEventBus::Reply reply) {
        EXPECT_EQ(caller.pid(), ::getpid());
        EXPECT_TRUE(caller.alive());
        seen.push_back(event);
        reply({std::string("ok"), std::nullopt, std::nullopt, {}});
      });
  ASSERT_TRUE(registered) << registered.error();
  // Three forms of parameter: a plain string, a list inside a further variant, and a pair of type
  // and value that is read back as a file path.
  GVariant* reply = bus.send(
      "Orvn", "CaTr",
      parameters(
          {{"----", g_variant_new_string("abcd")},
           {"fils", g_variant_new_variant(g_variant_new_strv(std::array<const char*, 1>{"a"}.data(), 1))},
           {"dest", g_variant_new("(ss)", "furl", "/tmp/x")}}));
  EXPECT_EQ(member(reply, "----"), "ok");
  if (reply) g_variant_unref(reply);
  ASSERT_EQ(seen.size(), 1u);
  // No parameter sent here names the sender, so the process id was added on the receiving side.
  EXPECT_EQ(TerminalQueryAppleEvent::sender(seen[0]), ::getpid());
  EXPECT_EQ(seen[0].parameter("----")->stringValue(), "abcd");
  EXPECT_EQ(seen[0].parameter("fils")->count(), 1u);
  EXPECT_EQ(seen[0].parameter("dest")->filePath(), "/tmp/x");

  // A class of two characters instead of four is answered with a normal reply carrying "errs", not
  // with a D-Bus error, which would make `bad` null.
  GVariant* bad = bus.send("Or", "CaTr", parameters({}));
  EXPECT_EQ(member(bad, "errs"), "The event was not understood.");
  if (bad) g_variant_unref(bad);
}

TEST(AppleEventBus, QueryEventsRunThroughTheController) {
  Bus bus;
  if (!bus.application || !bus.sender) GTEST_SKIP() << "no session bus";
  Fixture f;
  auto registered =
      AppleEventBus::registerOn(bus.application, TerminalQueryScriptCommand::busHandler(f.controller));
  ASSERT_TRUE(registered) << registered.error();
  GVariant* reply = bus.send("Orvn", "WhTr", parameters({}));
  // A missing answer is read as an empty object, so the parser still gets valid JSON.
  auto info = CallerInfo::fromJSON(*QueryCodec::parse(member(reply, "----").value_or("{}")));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->caller, "outside");
  if (reply) g_variant_unref(reply);
}

}  // namespace
}  // namespace orvane::controller_test
