// The D-Bus method that carries the orvane command's queries for programs
// outside the application's terminals: the bus names the calling process,
// and that caller meets the same permission questions as the socket's.
#include <future>

#include "OrvaneApp/display_test/Automation_test_util.h"

namespace orvane::testing {
namespace {

TEST_F(AutomationDisplay, TheDBusMethodNamesItsCallerAndAsksLikeTheSocket) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  x.type("echo mark-$((6*7))\n");

  // A program outside every terminal lists them unasked.
  const std::string who = send("WhTr", "{}");
  EXPECT_NE(who.find(R"("caller":"outside")"), std::string::npos) << who;
  const std::string list = send("LsTr", "{}");
  const size_t at = list.find(R"("id":")");
  ASSERT_NE(at, std::string::npos) << list;
  const std::string id = list.substr(at + 6, 32);

  // Reading a pane is asked, each run of the program on its own. Buttons
  // from the left: Never, Once, Until It Exits.
  const std::string read = "{'----': <'" + id + "'>}";
  auto refused = std::async(std::launch::async, [&] { return send("CaTr", read); });
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << refused.get();
  clickButton(app.pid(), *question, 0, 3);
  const std::string denied = refused.get();
  EXPECT_NE(denied.find("-10005"), std::string::npos) << denied;
  EXPECT_NE(denied.find("did not allow gdbus to read panes"), std::string::npos) << denied;

  auto allowed = std::async(std::launch::async, [&] { return send("CaTr", read); });
  question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the next run was not asked: " << allowed.get();
  clickButton(app.pid(), *question, 1, 3);
  const std::string text = allowed.get();
  EXPECT_NE(text.find("\\nmark-42\\n"), std::string::npos) << text;
}

// A query event whose parameters are of the wrong form is refused with the
// sentence for it before anyone is asked.
TEST_F(AutomationDisplay, AQueryEventOfTheWrongFormIsRefusedWithItsSentence) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const struct Case {
    const char* event;
    const char* parameters;
    const char* message;
  } cases[] = {
      {"TlTr", "{'rows': <0>}", "Row count must be a positive integer."},
      {"TlTr", "{'scop': <'Screen'>}", "Scope must be screen or scrollback."},
      {"TlTr", "{'styl': <'yes'>}", "Styled must be a boolean."},
      {"EvTr", "{'evsc': <int64 -1>}", "Since must not be negative."},
      {"EvTr", "{'evsc': <'3'>}", "Since must be a positive integer."},
      {"EvTr", "{'evty': <[1]>}", "Types must be a list of event types."},
      {"EvTr", "{'evty': <['bell', 'bell']>}", "Give each event type once."},
      {"CaTr", "{'----': <1>}", "Query parameters must have the declared types."},
  };
  for (const Case& c : cases) {
    const std::string reply = send(c.event, c.parameters);
    EXPECT_NE(reply.find("-1700"), std::string::npos) << c.event << " " << c.parameters << ": " << reply;
    EXPECT_NE(reply.find(c.message), std::string::npos) << c.event << " " << c.parameters << ": " << reply;
  }
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a refused query asked a question";
}

// gdbus typed at a prompt speaks for the user there; the same call made by
// gdbus exec'd in the place of a program that has reached Orvane, through
// the socket or by joining the bus, is refused and asks nothing.
TEST_F(AutomationDisplay, GdbusAtAPromptIsTheUserAndInAProgramsPlaceIsRefused) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string whoami =
      "gdbus call --session --timeout 60 --dest dev.orvane.Orvane --object-path "
      "/dev/orvane/Orvane/AppleEvents "
      "--method dev.orvane.Orvane.AppleEvents.Send Orvn WhTr '{}'";
  const auto said = [&](const std::string& file, const std::string& text) {
    return waitFor([&] { return readFile(home / file).find(text) != std::string::npos; }, 40s);
  };

  // The reply's text holds a quote, so gdbus writes it escaped.
  const std::string user = R"(\"caller\":\"user\")";
  x.type(whoami + " >$HOME/user.txt\n");
  EXPECT_TRUE(said("user.txt", user)) << readFile(home / "user.txt");

  x.type("$Q whoami --exec " + whoami + " >$HOME/socket.txt\n");
  EXPECT_TRUE(said("socket.txt", "-10005")) << readFile(home / "socket.txt");
  EXPECT_NE(readFile(home / "socket.txt").find("has been replaced by another"), std::string::npos);

  x.type("$Q --bus-then-exec --exec " + whoami + " >$HOME/bus.txt\n");
  EXPECT_TRUE(said("bus.txt", "-10005")) << readFile(home / "bus.txt");
  EXPECT_EQ(readFile(home / "bus.txt").find(user), std::string::npos);
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a question was asked";
}

// A program typed at a prompt that execs a bus tool in its place is that
// tool, asked before it reads another pane and named in the question; the
// tool typed at the prompt itself, as the shell integration reports it, is
// the user's and reads unasked.
TEST_F(AutomationSettingsDisplay, ABusToolExecdByAProgramIsAskedAndReadsNothingUntilAllowed) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "exec.py") << "import os, sys\nos.execvp(sys.argv[1], sys.argv[1:])\n";
  x.type("echo mark-$((6*7)); echo $ORVANE_TERMINAL_ID >$HOME/first.id\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "first.id").size() > 1; }));
  // A second pane, once the keys reach it.
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  ASSERT_TRUE(waitFor([&] {
    fs::remove(home / "second.id");
    x.type("echo $ORVANE_TERMINAL_ID >$HOME/second.id\n");
    waitFor([&] { return fs::exists(home / "second.id"); }, 3s);
    const std::string second = readFile(home / "second.id");
    return second.size() > 1 && second != readFile(home / "first.id");
  })) << "the keys did not reach a second pane";
  const std::string gdbus =
      "gdbus call --session --timeout 60 --dest dev.orvane.Orvane --object-path /dev/orvane/Orvane/AppleEvents "
      "--method dev.orvane.Orvane.AppleEvents.Send Orvn CaTr \"{'----': <'$(cat ~/first.id)'>}\"";
  const std::string busctl =
      "busctl --user --timeout=60 -- call dev.orvane.Orvane /dev/orvane/Orvane/AppleEvents "
      "dev.orvane.Orvane.AppleEvents Send 'ssa{sv}' Orvn CaTr 1 ---- s \"$(cat ~/first.id)\"";
  const auto holds = [&](const std::string& file, const std::string& text) {
    return waitFor([&] { return readFile(home / file).find(text) != std::string::npos; }, 40s);
  };
  const auto asks = [&](const std::string& name) {
    return waitFor([&] {
      return atspi("tree " + std::to_string(app.pid())).find("Allow " + name + " to control Orvane?") !=
             std::string::npos;
    });
  };

  x.type(gdbus + " >$HOME/typed.txt\n");
  EXPECT_TRUE(holds("typed.txt", "mark-42")) << readFile(home / "typed.txt");
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "the user was asked";

  // Buttons from the left: Never, Once, Until It Exits.
  x.type("python3 ~/exec.py " + gdbus + " >$HOME/gdbus.txt\n");
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "gdbus in a program's place was not asked: " << readFile(home / "gdbus.txt");
  EXPECT_TRUE(asks("gdbus")) << atspi("tree " + std::to_string(app.pid()));
  EXPECT_EQ(readFile(home / "gdbus.txt"), "") << "read before it was allowed";
  clickButton(app.pid(), *question, 1, 3);
  EXPECT_TRUE(holds("gdbus.txt", "mark-42")) << readFile(home / "gdbus.txt");

  x.type("python3 ~/exec.py " + busctl + " >$HOME/busctl.txt 2>&1\n");
  question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "busctl in a program's place was not asked: " << readFile(home / "busctl.txt");
  EXPECT_TRUE(asks("busctl")) << atspi("tree " + std::to_string(app.pid()));
  EXPECT_EQ(readFile(home / "busctl.txt"), "") << "read before it was allowed";
  clickButton(app.pid(), *question, 0, 3);
  EXPECT_TRUE(holds("busctl.txt", "did not allow busctl to read panes")) << readFile(home / "busctl.txt");
  EXPECT_EQ(readFile(home / "busctl.txt").find("mark-42"), std::string::npos);
}

// Each verb's own event reaches that verb: a download sent over the bus
// copies the files of a terminal's idle shell into the folder it names.
TEST_F(AutomationDisplay, ADownloadSentOverTheBusCopiesFromTheTerminalsFolder) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  fs::create_directory(home / "out");
  x.type(markPrompts("idle") + "echo kept-$((6*7)) >notes.txt\n");
  ASSERT_TRUE(commandEnded("idle")) << "the shell is not idle at its prompt";
  const std::string list = send("LsTr", "{}");
  const size_t at = list.find(R"("id":")");
  ASSERT_NE(at, std::string::npos) << list;
  const std::string id = list.substr(at + 6, 32);

  // Typing files out of a pane is asked. Buttons from the left: Never,
  // Once, Until It Exits.
  const std::string download = "{'----': <'" + id + "'>, 'fils': <['notes.txt']>, 'dest': <'" +
                               (home / "out").string() + "'>}";
  auto copied = std::async(std::launch::async, [&] { return send("DnTr", download); });
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << copied.get();
  clickButton(app.pid(), *question, 1, 3);
  const std::string reply = copied.get();
  EXPECT_NE(reply.find((home / "out" / "notes.txt").string()), std::string::npos) << reply;
  EXPECT_EQ(readFile(home / "out" / "notes.txt"), "kept-42\n") << reply;
}

// "." names the caller's own terminal on the bus too: the one gdbus is
// typed in, or the one a caller from outside names as its source.
TEST_F(AutomationDisplay, HereOverTheBusIsTheCallersOwnTerminal) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("echo mark-$((6*7)); echo $ORVANE_TERMINAL_ID >$HOME/id.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "id.txt").size() > 1; }));
  std::string id = readFile(home / "id.txt");
  id.pop_back();

  x.type("gdbus call --session --timeout 60 --dest dev.orvane.Orvane --object-path /dev/orvane/Orvane/AppleEvents "
         "--method dev.orvane.Orvane.AppleEvents.Send Orvn TlTr \"{'----': <'.'>}\" >$HOME/typed.txt 2>&1\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "typed.txt").find("\\nmark-42\\n") != std::string::npos; }, 40s))
      << readFile(home / "typed.txt");

  // Reading a pane from outside is asked. Buttons from the left: Never,
  // Once, Until It Exits.
  const std::string read = "{'----': <'.'>, 'srce': <'" + id + "'>}";
  auto outside = std::async(std::launch::async, [&] { return send("TlTr", read); });
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << outside.get();
  clickButton(app.pid(), *question, 1, 3);
  const std::string text = outside.get();
  EXPECT_NE(text.find("\\nmark-42\\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace orvane::testing
