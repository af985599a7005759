// +new-window, +new-tab and +toggle-quick-terminal as the tool runs them:
// argument errors first, then the request on a session bus of the test's
// own, with no instance on it or with one that answers.
#include "engine/cli/cli_new_window.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/cli/cli_test_util.h"

namespace plinket::cli {
namespace {

constexpr std::string_view kNoInstance =
    "no running instance of dev.orvane.Orvane is on the session bus; start Orvane first.\n";

// A session bus daemon of the test's own.
struct PrivateBus {
  // Stays -1 until the daemon's second output line has been read.
  pid_t pid = -1;
  std::string address;
  // --fork lets the command end while the daemon runs on, so pclose does not wait for the daemon's
  // whole life. When the command cannot be started, address stays empty and the tests stop on
  // that.
  PrivateBus() {
    FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    if (out == nullptr) return;
    char line[512] = {};
    // The address is taken from the first line and the pid from the second. strcspn cuts the line
    // feed, which would otherwise end up in the environment variable.
    if (std::fgets(line, sizeof line, out) != nullptr) address = std::string(line, std::strcspn(line, "\n"));
    if (std::fgets(line, sizeof line, out) != nullptr) pid = std::atoi(line);
    ::pclose(out);
  }
  ~PrivateBus() {
    // kill with 0 or -1 would signal a whole set of processes and not one daemon, so an unread pid
    // (-1) or one atoi could not parse (0) sends nothing.
    if (pid > 0) ::kill(pid, SIGTERM);
  }
  std::string variable() const { return "DBUS_SESSION_BUS_ADDRESS=" + address; }
};

// An instance on the bus, on a thread of its own: it records each request
// and opens windows, but refuses tabs.
class FakeInstance {
 public:
  struct Seen {
    std::string method;
    std::vector<std::string> arguments;
    // Stays 0 for NewWindow, which carries no surface.
    uint64_t surface = 0;
  };

  // Waits until run has set started_, so loop_ and owned_ are already written when the constructor
  // returns. The predicate covers a notify that comes before the wait.
  explicit FakeInstance(const std::string& address) {
    thread_ = std::thread([this, address] { run(address); });
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return started_; });
  }
  ~FakeInstance() {
    g_main_loop_quit(loop_);
    // A std::thread destroyed while joinable ends the program; the join also keeps the members
    // alive until run is done with them.
    thread_.join();
  }
  bool owned() const { return owned_; }
  // Returns a copy made under the lock, since the bus thread may append while the test reads.
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void run(const std::string& address) {
    GMainContext* context = g_main_context_new();
    // GDBus calls an object's handlers on the context that was the thread's default when the
    // object was registered; pushing this one first brings them to this thread's loop.
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GDBusConnection* bus =
        g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr);
    // GDBus checks a call's signature against this description before the handler runs, so the
    // handler may read an 'as' and, for NewTab, a 't' without checking types.
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        "<node><interface name='dev.orvane.Orvane.Windows'>"
        "<method name='NewWindow'><arg type='as' direction='in'/></method>"
        "<method name='NewTab'><arg type='as' direction='in'/><arg type='t' direction='in'/></method>"
        "</interface></node>",
        nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
          auto* self = static_cast<FakeInstance*>(data);
          Seen seen{method, {}, 0};
          GVariant* list = g_variant_get_child_value(parameters, 0);
          gsize count = 0;
          // The array is the caller's to free but its strings belong to list, so they are copied
          // into arguments before list is released.
          const gchar** words = g_variant_get_strv(list, &count);
          seen.arguments.assign(words, words + count);
          g_free(words);
          g_variant_unref(list);
          if (seen.method == "NewTab") g_variant_get_child(parameters, 1, "t", &seen.surface);
          {
            // Recorded before the reply goes out, so a request is in seen_ by the time the tool
            // has its answer and exits.
            std::lock_guard lock(self->mutex_);
            self->seen_.push_back(seen);
          }
          if (seen.method == "NewTab")
            g_dbus_method_invocation_return_dbus_error(invocation, "dev.orvane.Orvane.Error.Refused",
                                                       "The user did not allow tool to open terminals.");
          else
            g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr,
        nullptr,
        {}};
    // With no connection or no description owned_ stays false, yet started_ is still set below:
    // the constructor returns and the test fails on owned() instead of hanging.
    if (bus != nullptr && node != nullptr) {
      // Registered before the name is requested, so a caller who can reach the name also finds the
      // object behind it.
      g_dbus_connection_register_object(bus, "/dev/orvane/Orvane/Windows", node->interfaces[0], &vtable, this,
                                        nullptr, nullptr);
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "dev.orvane.Orvane", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
          nullptr, nullptr);
      owned_ = reply != nullptr;
      if (reply != nullptr) g_variant_unref(reply);
    }
    {
      std::lock_guard lock(mutex_);
      started_ = true;
    }
    ready_.notify_one();
    g_main_loop_run(loop_);
    if (node != nullptr) g_dbus_node_info_unref(node);
    if (bus != nullptr) g_object_unref(bus);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  bool owned_ = false;
  std::mutex mutex_;
  std::condition_variable ready_;
  bool started_ = false;
  std::vector<Seen> seen_;
};

// The cases run with a bus but no instance on it, so "no running instance" shows that the
// arguments got through. What follows -e is not checked as an option, --class is trimmed,
// +new-window does not mind a bad --surface-id, and 18446744073709551616 is 2^64, one past the
// largest id.
TEST(CliNewWindow, ArgumentsAreCheckedBeforeTheRequestIsSent) {
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"+toggle-quick-terminal", "--help", "--class=x"},
       "+toggle-quick-terminal: Orvane has no quick terminal; +new-window and +new-tab open terminals in the "
       "running instance.\n"},
      {{"+new-window", "--help"}, "+new-window: " + std::string(kNoInstance)},
      {{"+new-window", "--working-directory=/nonexistent-plinket-dir"},
       "Error parsing args: error.FileNotFound\n"},
      {{"+new-window", "--working-directory= home "}, "+new-window: " + std::string(kNoInstance)},
      {{"+new-window", "-e", "--working-directory=/nonexistent-plinket-dir"},
       "+new-window: " + std::string(kNoInstance)},
      {{"+new-window", "--class= my.class ", "--surface-id=zz"},
       "+new-window: no running instance of my.class is on the session bus; start Orvane first.\n"},
      {{"+new-window", "--class=no class"},
       "+new-window: no class is not an application class that can be reached on the session bus.\n"},
      {{"+new-tab", "--surface-id=0x1_0"}, "+new-tab: " + std::string(kNoInstance)},
      {{"+new-tab", "--surface-id=_1"}, "Error parsing args: error.InvalidCharacter\n"},
      {{"+new-tab", "--surface-id="}, "Error parsing args: error.InvalidCharacter\n"},
      {{"+new-tab", "--surface-id=18446744073709551616"}, "Error parsing args: error.Overflow\n"},
  };
  PrivateBus bus;
  ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
  test::TestHome home;
  for (const Case& c : cases) {
    test::ToolRun run = test::run_tool(c.arguments, home.environment({bus.variable()}));
    // arguments[1] labels a failure, so each case needs at least two arguments.
    EXPECT_EQ(run.status, 1) << c.arguments[1];
    EXPECT_EQ(run.out, "") << c.arguments[1];
    EXPECT_EQ(run.err, c.err) << c.arguments[1];
  }
  test::ToolRun unreachable = test::run_tool(
      {"+new-window"}, home.environment({"DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"}));
  EXPECT_EQ(unreachable.status, 1);
  EXPECT_TRUE(unreachable.err.starts_with("+new-window: the session bus cannot be reached: "))
      << unreachable.err;
}

TEST(CliNewWindow, TheRunningInstanceGetsThePreparedArgumentsAndItsRefusalIsPrinted) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
  // Declared after bus and so destroyed before it: the instance lets go of its connection while
  // the daemon still runs.
  FakeInstance instance(bus.address);
  ASSERT_TRUE(instance.owned());
  test::TestHome home;
  test::ToolRun window =
      test::run_tool({"+new-window", "--class=dev.orvane.Orvane", "--title=t", "-e", "top", "-d"},
                     home.environment({bus.variable()}));
  EXPECT_EQ(window.status, 0) << window.err;
  EXPECT_EQ(window.err, "");
  // 0x2a is 2 * 16 + 10 = 42, the surface expected below. The id travels as the call's second
  // argument and not among the strings.
  test::ToolRun tab = test::run_tool({"+new-tab", "--surface-id=0x2a", "--working-directory=home"},
                                     home.environment({bus.variable()}));
  EXPECT_EQ(tab.status, 1);
  EXPECT_EQ(tab.err, "+new-tab: The user did not allow tool to open terminals.\n");

  const std::vector<FakeInstance::Seen> seen = instance.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "NewWindow");
  // The added --working-directory and the four arguments left without --class: 1 + 4 = 5, with -e
  // and what follows it in the order typed.
  ASSERT_EQ(seen[0].arguments.size(), 5u);
  // The current folder comes first when none was given; the class stays here.
  EXPECT_TRUE(seen[0].arguments[0].starts_with("--working-directory=/")) << seen[0].arguments[0];
  EXPECT_EQ(std::vector<std::string>(seen[0].arguments.begin() + 1, seen[0].arguments.end()),
            (std::vector<std::string>{"--title=t", "-e", "top", "-d"}));
  EXPECT_EQ(seen[1].method, "NewTab");
  // "home" is passed on as typed, after the current folder it overrides.
  ASSERT_EQ(seen[1].arguments.size(), 2u);
  EXPECT_TRUE(seen[1].arguments[0].starts_with("--working-directory=/")) << seen[1].arguments[0];
  EXPECT_EQ(seen[1].arguments[1], "--working-directory=home");
  EXPECT_EQ(seen[1].surface, 42u);
}

// "0XfF" is 15 * 16 + 15 = 255, and a 1 with sixteen hexadecimal zeros is 2^64, one more than
// UINT64_MAX. A sign is refused in either form, "+1" as well as "-1".
TEST(CliNewWindow, SurfaceIdBasesAndSeparators) {
  struct Case {
    std::string_view text;
    Result<uint64_t> value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"0x1_0", 16},
      {"0XfF", 255},
      {"0o17", 15},
      {"0b101", 5},
      {"18446744073709551615", UINT64_MAX},
      {"0x", fail(Error::InvalidCharacter)},
      {"0b2", fail(Error::InvalidCharacter)},
      {"1_", fail(Error::InvalidCharacter)},
      {"-1", fail(Error::InvalidCharacter)},
      {"+1", fail(Error::InvalidCharacter)},
      {"0x1_0000_0000_0000_0000", fail(Error::Overflow)},
  };
  for (const Case& c : cases) EXPECT_EQ(cli_parse_surface_id(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace plinket::cli
