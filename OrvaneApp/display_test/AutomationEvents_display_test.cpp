// The running application's event log, pictures and remembered answers as
// automation callers meet them: a follower in one terminal receives the
// event of a terminal that opens, and only its own terminal's once its
// standing answer is removed in settings, a one-shot read lists the log,
// a full log drops its oldest events and says so to a reader who missed
// some, the screenshot verb answers with a PNG of the pane, one of a long
// history within the height limit and saying it left rows out, and an answer
// that lasts until its program exits still holds for that process after
// Orvane restarts, while a new process is asked again.
#include <gio/gio.h>
#include <glib.h>

#include <future>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"

namespace orvane::testing {
namespace {

// A query event sent through the session bus by this test process, whose
// run stays the same across restarts of the application, with the
// terminal it names (none without one); the reply as GVariant text, or the
// error.
std::string sendFromHere(const std::string& eventID, const std::string& id) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::string message = error->message;
    g_error_free(error);
    return message;
  }
  GVariantBuilder parameters;
  g_variant_builder_init(&parameters, G_VARIANT_TYPE("a{sv}"));
  if (!id.empty()) g_variant_builder_add(&parameters, "{sv}", "----", g_variant_new_string(id.c_str()));
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "dev.orvane.Orvane", "/dev/orvane/Orvane/AppleEvents", "dev.orvane.Orvane.AppleEvents", "Send",
      g_variant_new("(ssa{sv})", "Orvn", eventID.c_str(), &parameters), nullptr, G_DBUS_CALL_FLAGS_NONE, 60000,
      nullptr, &error);
  g_object_unref(bus);
  if (reply == nullptr) {
    std::string message = error->message;
    g_error_free(error);
    return message;
  }
  gchar* text = g_variant_print(reply, FALSE);
  std::string out = text;
  g_free(text);
  g_variant_unref(reply);
  return out;
}

// The first terminal's ID in a list event's reply.
std::string firstTerminal(const std::string& list) {
  const size_t at = list.find(R"("id":")");
  return at == std::string::npos ? std::string() : list.substr(at + 6, 32);
}

uint32_t bigEndian(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
         uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

TEST_F(AutomationDisplay, AFollowerReceivesTheEventOfATerminalThatOpens) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  // Reading every pane's events is asked. Buttons from the left: Never,
  // Once, Until It Exits. The one-shot read after the stream is the same
  // run, so it is not asked again.
  x.type("$Q --frames=2 events follow=true newOnly=true types=pane.opened -- events types=pane.opened,bell "
         ">$HOME/events.txt &\n");
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << readFile(home / "events.txt");
  clickButton(app.pid(), *question, 2, 3);
  const std::vector<json> started = replies(home / "events.txt", 1);
  ASSERT_EQ(started.size(), 1u);
  ASSERT_TRUE(started[0].contains("stream")) << started[0].dump();
  const std::string run = started[0]["stream"]["run"];
  EXPECT_EQ(run.size(), 36u);
  EXPECT_EQ(started[0]["stream"]["missed"], false);

  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  const std::vector<json> lines = replies(home / "events.txt", 3);
  ASSERT_EQ(lines.size(), 3u) << readFile(home / "events.txt");
  const json opened = lines[1]["event"];
  ASSERT_TRUE(opened.is_object()) << lines[1].dump();
  EXPECT_EQ(opened["type"], "pane.opened");
  EXPECT_EQ(opened["run"], run);
  EXPECT_EQ(opened["actor"]["kind"], "app");
  EXPECT_EQ(opened["workspace"], "Workspace 1");
  EXPECT_EQ(opened["window"], 1);
  EXPECT_EQ(opened.value("pane", "").size(), 32u);

  // The one-shot read holds both terminals' openings, oldest first, and
  // the log's newest number.
  const json list = data(lines[2]);
  ASSERT_TRUE(list.is_object()) << lines[2].dump();
  EXPECT_EQ(list["version"], 3);
  EXPECT_EQ(list["run"], run);
  ASSERT_EQ(list["events"].size(), 2u) << list.dump();
  EXPECT_NE(list["events"][0]["pane"], list["events"][1]["pane"]);
  EXPECT_EQ(list["events"][1], opened);
  EXPECT_LT(list["events"][0]["seq"].get<uint64_t>(), opened["seq"].get<uint64_t>());
  EXPECT_GE(list["latest"].get<uint64_t>(), opened["seq"].get<uint64_t>());
}

// A task's state as a program reports it is logged once per change: the
// same state again adds nothing, a new one is logged with the task it is
// of.
TEST_F(AutomationDisplay, AFollowerReceivesEachNewStateOfAReportedTaskOnce) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(follow(
      app, window, "$Q --frames=3 events follow=true newOnly=true types=program.status >$HOME/events.txt &\n",
      home / "events.txt"));

  x.focus(window);
  std::ofstream(home / "job.sh") << "s() { printf '\\e]7501;state=%s:id=build:app=make\\a' \"$1\"; }\n"
                                    "s working; s working; s done\n";
  x.type("bash job.sh\n");
  const std::vector<json> lines = replies(home / "events.txt", 3);
  ASSERT_EQ(lines.size(), 3u) << readFile(home / "events.txt");
  std::vector<std::string> states;
  for (size_t i = 1; i < lines.size(); ++i) {
    const json event = lines[i]["event"];
    ASSERT_TRUE(event.is_object()) << lines[i].dump();
    EXPECT_EQ(event["type"], "program.status");
    EXPECT_EQ(event.value("task", ""), "build") << event.dump();
    states.push_back(event.value("state", ""));
  }
  EXPECT_EQ(states, (std::vector<std::string>{"working", "done"})) << readFile(home / "events.txt");
}

// The log keeps the latest ten thousand events: past them a reader whose
// next event was dropped is told it missed some, one whose next event is
// the oldest kept is not, and a read hands back the newest thousand.
TEST_F(AutomationDisplay, AFullLogDropsItsOldestEventsAndTellsAReaderWhoseNextOneWent) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // 10,002 changes of state, each one event; once the application has
  // taken them all, reads from the same script, so that no command of the
  // shell adds events between them. The oldest kept event is then the
  // latest - 9999.
  std::ofstream(home / "flood.sh")
      << "i=0; while [ $i -lt 5001 ]; do\n"
         "  printf '\\e]7501;state=working:id=t\\a\\e]7501;state=done:id=t\\a'; i=$((i + 1))\n"
         "done\n"
         "printf '\\e]2;flooded\\a'\n"
         "while [ ! -e \"$HOME/go\" ]; do sleep 0.1; done\n"
         "$Q events id=. types=program.status >\"$HOME/all.txt\"\n"
         "latest=$(python3 -c 'import json, sys; print(json.loads(json.load(open(sys.argv[1]))[\"data\"])[\"latest\"])' "
         "\"$HOME/all.txt\")\n"
         "$Q --frames=2 events id=. since=$((latest - 10001)) -- events id=. since=$((latest - 10000)) "
         ">\"$HOME/since.txt\"\n";
  x.type("bash flood.sh\n");
  ASSERT_TRUE(floodTaken()) << "the reports were never all taken";

  const std::vector<json> all = replies(home / "all.txt", 1);
  ASSERT_EQ(all.size(), 1u) << readFile(home / "all.txt");
  const json read = data(all[0]);
  ASSERT_TRUE(read.is_object()) << all[0].dump();
  EXPECT_EQ(read["missed"], true) << "the first event is gone";
  const uint64_t latest = read["latest"].get<uint64_t>();
  ASSERT_GT(latest, 10002u);
  ASSERT_EQ(read["events"].size(), 1000u) << "a read hands back the newest thousand";
  const uint64_t newest = read["events"].back()["seq"].get<uint64_t>();
  EXPECT_EQ(read["events"].front()["seq"].get<uint64_t>(), newest - 999);
  EXPECT_EQ(read["events"].back()["state"], "done");

  const std::vector<json> since = replies(home / "since.txt", 2);
  ASSERT_EQ(since.size(), 2u) << readFile(home / "since.txt");
  EXPECT_EQ(data(since[0])["missed"], true) << "event " << latest - 10000 << " was dropped";
  EXPECT_EQ(data(since[1])["missed"], false) << "event " << latest - 9999 << " is kept";
  EXPECT_EQ(data(since[1])["latest"].get<uint64_t>(), latest) << "the reads were not one after the other";
}

// What a user does in the window reaches a follower in the order it
// happened: a command's start, the notification and the bell it sent, its
// end with its status and duration, and the focus moving to a new pane and
// back by a click. The notification's words are the program's, so they
// stand apart as untrusted.
TEST_F(AutomationDisplay, AFollowerHearsACommandItsNotificationItsBellAndTheFocusInOrder) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(
      follow(app, window,
             "$Q --frames=7 events follow=true newOnly=true "
             "types=command.started,command.finished,program.request,bell,pane.focused >$HOME/events.txt &\n",
             home / "events.txt"));

  x.focus(window);
  x.type("printf '\\e]777;notify;Hello;World\\a'; printf '\\a'; sleep 1; false\n");
  std::vector<json> lines = replies(home / "events.txt", 5);
  ASSERT_EQ(lines.size(), 5u) << readFile(home / "events.txt");
  std::vector<std::string> types;
  for (size_t i = 1; i < lines.size(); ++i) types.push_back(lines[i]["event"].value("type", ""));
  EXPECT_EQ(types,
            (std::vector<std::string>{"command.started", "program.request", "bell", "command.finished"}))
      << readFile(home / "events.txt");
  const std::string first = lines[1]["event"].value("pane", "");
  ASSERT_EQ(first.size(), 32u) << lines[1].dump();
  for (size_t i = 1; i < lines.size(); ++i) {
    const json& event = lines[i]["event"];
    EXPECT_EQ(event.value("pane", ""), first) << event.dump();
    EXPECT_EQ(event["actor"], (json{{"kind", "pane"}, {"pane", first}})) << event.dump();
    EXPECT_EQ(event["untrusted"].value("directory", ""), home.string()) << event.dump();
  }
  const json request = lines[2]["event"];
  EXPECT_EQ(request["untrusted"].value("title", ""), "Hello") << request.dump();
  EXPECT_EQ(request["untrusted"].value("message", ""), "World") << request.dump();
  EXPECT_FALSE(request.contains("title") || request.contains("message")) << request.dump();
  const json finished = lines[4]["event"];
  EXPECT_EQ(finished.value("exit", 0), 1) << finished.dump();
  // Timed by the application as it hears the command start and end: a
  // busy main loop hears the start late, so only a wide bound holds.
  EXPECT_GE(finished.value("durationMs", 0), 500) << finished.dump();

  // A split takes the focus, and a click on the first pane takes it back.
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  lines = replies(home / "events.txt", 6);
  ASSERT_EQ(lines.size(), 6u) << readFile(home / "events.txt");
  const json split = lines[5]["event"];
  EXPECT_EQ(split.value("type", ""), "pane.focused") << split.dump();
  EXPECT_NE(split.value("pane", first), first) << split.dump();
  const XServer::Size size = x.sizeOf(window);
  x.click(window, size.width / 4, size.height / 2);
  lines = replies(home / "events.txt", 7);
  ASSERT_EQ(lines.size(), 7u) << readFile(home / "events.txt");
  const json back = lines[6]["event"];
  EXPECT_EQ(back.value("type", ""), "pane.focused") << back.dump();
  EXPECT_EQ(back.value("pane", ""), first) << back.dump();
  EXPECT_EQ(back["actor"]["kind"], "user") << back.dump();
}

// A workspace brought back by Undo Close is the one that closed: its
// opening and its panes' are reported under the identifier it had, which is
// also the one the workspace list gives, never one it held only while it
// was being rebuilt.
TEST_F(AutomationDisplay, AnUndoneWorkspaceOpensUnderTheIdentifierItClosedWith) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(follow(
      app, window,
      "$Q --frames=8 events follow=true newOnly=true types=workspace.opened,workspace.closed,pane.opened "
      ">$HOME/events.txt &\n",
      home / "events.txt"));

  // A second workspace of two columns, closed and brought back.
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_EQ(replies(home / "events.txt", 3).size(), 3u) << readFile(home / "events.txt");
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  ASSERT_EQ(replies(home / "events.txt", 4).size(), 4u) << readFile(home / "events.txt");
  // Closed at its prompt, so nothing asks first: once the application has
  // heard the command end, or it would ask about the command.
  const fs::path folder = freshFolder();
  x.type("cd " + folder.string() + " && touch $HOME/ready\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ready"); }))
      << "the new column's shell took no command";
  ASSERT_TRUE(commandEndedIn(folder)) << terminalList();
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_w);
  ASSERT_EQ(replies(home / "events.txt", 5).size(), 5u) << readFile(home / "events.txt");
  x.chord({XK_Control_L, XK_Shift_L}, XK_z);
  const std::vector<json> lines = replies(home / "events.txt", 8);
  ASSERT_EQ(lines.size(), 8u) << readFile(home / "events.txt");

  std::vector<std::string> types;
  for (size_t i = 1; i < lines.size(); ++i) types.push_back(lines[i]["event"].value("type", ""));
  EXPECT_EQ(types,
            (std::vector<std::string>{"workspace.opened", "pane.opened", "pane.opened", "workspace.closed",
                                      "workspace.opened", "pane.opened", "pane.opened"}));
  const std::string closed = lines[4]["event"].value("workspaceId", "");
  ASSERT_EQ(closed.size(), 32u) << lines[4].dump();
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(lines[i]["event"].value("workspaceId", ""), closed) << lines[i].dump();
  // The undone panes are the closed ones.
  EXPECT_EQ(lines[6]["event"]["pane"], lines[2]["event"]["pane"]);

  x.type("$Q list workspaces=true >$HOME/list.txt\n");
  const std::vector<json> listed = replies(home / "list.txt", 1);
  ASSERT_EQ(listed.size(), 1u);
  const json workspaces = data(listed[0]);
  ASSERT_TRUE(workspaces.is_object()) << listed[0].dump();
  ASSERT_EQ(workspaces["workspaces"].size(), 2u) << workspaces.dump();
  EXPECT_EQ(workspaces["workspaces"][1]["id"], closed) << workspaces.dump();
}

// A reader picks finished commands by how they exited, and a workspace's
// events by its ID, also once the workspace has closed; a terminal that
// has closed can no longer be named.
TEST_F(AutomationDisplay, EventsAreChosenByExitStatusAndByAWorkspaceEvenOnceItHasClosed) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto finish = [&](const std::string& command) {
    const fs::path folder = freshFolder();
    x.type("cd " + folder.string() + " && " + command + "\n");
    return commandEndedIn(folder);
  };
  for (const char* command : {"true", "false", "(exit 3)"}) ASSERT_TRUE(finish(command)) << command;
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitFor([&] {
    return terminalList().find("\"window\":1,\"workspace\":\"Workspace 2\"") != std::string::npos;
  })) << terminalList();
  // Which terminal it is, asked by a command that exits with 0.
  const std::string gone = focusedShell();
  ASSERT_EQ(gone.size(), 32u);
  ASSERT_TRUE(finish("(exit 7)"));
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return terminalList().find(gone) == std::string::npos; })) << terminalList();

  const auto exits = [](const json& reply) {
    std::vector<int> out;
    const json list = data(reply);
    if (list.is_object())
      for (const json& event : list["events"]) {
        EXPECT_EQ(event["type"], "command.finished") << event.dump();
        EXPECT_TRUE(event.contains("durationMs")) << event.dump();
        out.push_back(event.value("exit", -1));
      }
    return out;
  };
  // Buttons from the left: Never, Once, Until It Exits.
  const auto ask = [&](const std::string& line, const fs::path& file, size_t count) {
    x.focus(window);
    x.type(line + " >" + file.string() + "\n");
    const std::optional<::Window> question = dialog(app.pid(), window);
    if (!question) return std::vector<json>();
    clickButton(app.pid(), *question, 2, 3);
    return replies(file, count);
  };
  const std::vector<json> first = ask(
      "$Q events exit=nonzero -- events types=command.finished exit=zero -- events types=workspace.closed",
      home / "exits.txt", 3);
  ASSERT_EQ(first.size(), 3u) << readFile(home / "exits.txt");
  EXPECT_EQ(exits(first[0]), (std::vector<int>{1, 3, 7}));
  EXPECT_EQ(exits(first[1]), (std::vector<int>{0, 0}));
  const json closed = data(first[2]);
  ASSERT_TRUE(closed.is_object() && closed["events"].size() == 1) << first[2].dump();
  const std::string closedID = closed["events"][0].value("workspaceId", "");
  ASSERT_EQ(closedID.size(), 32u) << closed.dump();

  const std::string openID = data(first[0])["events"][0].value("workspaceId", "");
  ASSERT_EQ(openID.size(), 32u);
  ASSERT_NE(openID, closedID);
  const std::vector<json> second =
      ask("$Q events workspace=" + closedID.substr(0, 6) + " types=command.finished -- events workspace=" +
              openID.substr(0, 8) + " exit=nonzero -- events workspace=Workspace\\ 2 -- events id=" + gone,
          home / "workspaces.txt", 4);
  ASSERT_EQ(second.size(), 4u) << readFile(home / "workspaces.txt");
  EXPECT_EQ(exits(second[0]), (std::vector<int>{0, 7}));
  EXPECT_EQ(exits(second[1]), (std::vector<int>{1, 3}));
  // No open workspace has that name now: the events that bore it are the
  // closed one's.
  const json named = data(second[2]);
  ASSERT_TRUE(named.is_object()) << second[2].dump();
  EXPECT_GE(named["events"].size(), 4u) << named.dump();
  for (const json& event : named["events"])
    EXPECT_EQ(event.value("workspaceId", ""), closedID) << event.dump();
  EXPECT_EQ(second[3].value("code", 0), -1728) << second[3].dump();
  EXPECT_EQ(second[3].value("message", ""), "No live terminal matches " + gone + ".");
}

// A follower that does not start from now first hears the past events
// its filter keeps, after the stream's start, then the new ones; the
// exit filter holds for both.
TEST_F(AutomationDisplay, AFollowerHearsTheKeptPastBeforeTheNewEventsThroughItsFilter) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto finish = [&](const std::string& command) {
    const fs::path folder = freshFolder();
    x.type("cd " + folder.string() + " && " + command + "\n");
    return commandEndedIn(folder);
  };
  ASSERT_TRUE(finish("true"));
  ASSERT_TRUE(finish("(exit 5)"));
  // Its own pane's events: nothing is asked.
  x.type("$Q --frames=3 events follow=true id=. types=command.finished exit=nonzero >$HOME/events.txt &\n");
  ASSERT_EQ(replies(home / "events.txt", 2).size(), 2u) << readFile(home / "events.txt");
  ASSERT_TRUE(finish("true"));
  ASSERT_TRUE(finish("(exit 4)"));
  const std::vector<json> lines = replies(home / "events.txt", 3);
  ASSERT_EQ(lines.size(), 3u) << readFile(home / "events.txt");
  const json start = lines[0]["stream"];
  ASSERT_TRUE(start.is_object()) << lines[0].dump();
  EXPECT_EQ(start["missed"], false);
  const json past = lines[1]["event"], now = lines[2]["event"];
  EXPECT_EQ(past.value("exit", -1), 5) << past.dump();
  EXPECT_LE(past["seq"].get<uint64_t>(), start["latest"].get<uint64_t>()) << past.dump();
  EXPECT_EQ(now.value("exit", -1), 4) << now.dump();
  EXPECT_GT(now["seq"].get<uint64_t>(), start["latest"].get<uint64_t>()) << now.dump();
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a question was asked";
}

// A follower that stops reading is let go once what waits for it passes
// the stream's bound, rather than held in memory without end; the
// application goes on answering.
TEST_F(AutomationDisplay, AFollowerThatStopsReadingIsLetGoAndTheApplicationGoesOnAnswering) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // It follows its own pane's task reports, reads the stream's start, then
  // reports thousands of changes of state, each with a long message, while
  // reading nothing; afterwards it reads what was left for it.
  std::ofstream(home / "stall.py")
      << "import base64, json, os, socket, struct, time\n"
         "q = {'verb': 'events', 'id': '.', 'follow': True, 'newOnly': True, 'types': ['program.status'],\n"
         "     'lines': 10, 'scale': 1, 'at': 1}\n"
         "for flag in ('screen', 'ansi', 'full', 'force', 'shared', 'close', 'run', 'check', 'apply', 'all',\n"
         "             'workspaces'):\n"
         "    q[flag] = False\n"
         "body = json.dumps({'version': 2, 'query': q}).encode()\n"
         "s = socket.socket(socket.AF_UNIX)\n"
         "s.connect(os.environ['ORVANE_SOCKET'])\n"
         "s.sendall(struct.pack('>I', len(body)) + body)\n"
         "def exactly(n):\n"
         "    got = b''\n"
         "    while len(got) < n:\n"
         "        part = s.recv(n - len(got))\n"
         "        if not part: break\n"
         "        got += part\n"
         "    return got\n"
         "start = exactly(struct.unpack('>I', exactly(4))[0])\n"
         "message = base64.b64encode(b'x' * 2000).decode()\n"
         "with open('/dev/tty', 'w') as tty:\n"
         "    for i in range(6000):\n"
         "        state = 'working' if i % 2 == 0 else 'done'\n"
         "        tty.write('\\033]7501;state=%s:id=t:msg=%s\\007' % (state, message))\n"
         "    tty.write('\\033]2;flooded\\007')\n"
         "while not os.path.exists(os.path.expanduser('~/go')):\n"
         "    time.sleep(0.05)\n"
         "s.settimeout(60)\n"
         "total = 0\n"
         "try:\n"
         "    while True:\n"
         "        part = s.recv(65536)\n"
         "        if not part: break\n"
         "        total += len(part)\n"
         "    ended = 'ended'\n"
         "except socket.timeout:\n"
         "    ended = 'open'\n"
         "open(os.path.expanduser('~/stall.txt'), 'w').write('%s %d %s\\n' % (ended, total, start.decode()))\n";
  x.type("python3 stall.py\n");
  ASSERT_TRUE(floodTaken()) << "the reports were never all taken";
  ASSERT_TRUE(waitFor([&] { return readFile(home / "stall.txt").ends_with('\n'); }, 90s));
  std::istringstream said(readFile(home / "stall.txt"));
  std::string ended;
  size_t bytes = 0;
  said >> ended >> bytes;
  std::string start;
  std::getline(said >> std::ws, start);
  ASSERT_TRUE(json::parse(start, nullptr, false).contains("stream")) << start;
  EXPECT_EQ(ended, "ended") << "the stream was kept for a reader that reads nothing";
  EXPECT_LT(bytes, size_t(9) << 20);

  x.type("$Q list >$HOME/list.txt\n");
  const std::vector<json> listed = replies(home / "list.txt", 1);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].value("ok", false), true) << listed[0].dump();
}

// A follower hears a terminal close, whether the user closed it or its
// shell ended, with the pane it was.
TEST_F(AutomationDisplay, AFollowerHearsATerminalCloseByTheUserAndByItsShell) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(follow(app, window,
                     "$Q --frames=3 events follow=true newOnly=true types=pane.closed >$HOME/events.txt &\n",
                     home / "events.txt"));
  std::vector<std::string> splits;
  for (const std::string mark : {"closed", "ended"}) {
    x.focus(window);
    x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
    x.type(markPrompts(mark) + "echo $ORVANE_TERMINAL_ID >$HOME/" + mark + "\n");
    ASSERT_TRUE(waitFor([&] { return readFile(home / mark).ends_with('\n'); }) && commandEnded(mark));
    splits.push_back(readFile(home / mark).substr(0, 32));
    if (mark == "closed") {
      x.chord({XK_Control_L, XK_Shift_L}, XK_w);
    } else {
      x.type("exit\n");
    }
    ASSERT_TRUE(waitFor([&] { return terminalList().find(splits.back()) == std::string::npos; }))
        << mark << ": the pane stayed";
  }
  const std::vector<json> lines = replies(home / "events.txt", 3);
  ASSERT_EQ(lines.size(), 3u) << readFile(home / "events.txt");
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[i + 1]["event"].value("type", ""), "pane.closed") << lines[i + 1].dump();
    EXPECT_EQ(lines[i + 1]["event"].value("pane", ""), splits[i]) << lines[i + 1].dump();
  }
}

// Each Undo Close is reported as the kind of thing it brought back.
TEST_F(AutomationDisplay, AFollowerHearsWhatEachUndoCloseBroughtBack) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(follow(app, window,
                     "$Q --frames=3 events follow=true newOnly=true types=close.undone >$HOME/events.txt &\n",
                     home / "events.txt"));

  // A split pane closed and brought back, then a second workspace, each
  // closed once its shell is known to be at its prompt, so nothing asks.
  const auto ready = [&](const std::string& mark) {
    x.focus(window);
    x.type(markPrompts(mark) + "touch $HOME/" + mark + "\n");
    return waitFor([&] { return fs::exists(home / mark); }) && commandEnded(mark);
  };
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  ASSERT_TRUE(ready("split"));
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  x.chord({XK_Control_L, XK_Shift_L}, XK_z);
  ASSERT_EQ(replies(home / "events.txt", 2).size(), 2u) << readFile(home / "events.txt");
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(ready("workspace"));
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_w);
  x.chord({XK_Control_L, XK_Shift_L}, XK_z);
  const std::vector<json> lines = replies(home / "events.txt", 3);
  ASSERT_EQ(lines.size(), 3u) << readFile(home / "events.txt");
  EXPECT_EQ(lines[1]["event"].value("type", ""), "close.undone") << lines[1].dump();
  EXPECT_EQ(lines[1]["event"].value("what", ""), "terminal") << lines[1].dump();
  EXPECT_EQ(lines[2]["event"].value("what", ""), "workspace") << lines[2].dump();
}

// The workspaces of a saved session open as what they were saved as, the
// first of a window as well as the next: the log holds their openings under
// their own identifiers and titles.
TEST_F(AutomationDisplay, ARestoredSessionsWorkspacesOpenUnderTheirSavedIdentifiersAndTitles) {
  const auto workspace = [&](const char* title, const char* id) {
    const json terminal = {{"terminal", {{"directory", home.string()}}}};
    return json{{"canvas",
                 {{"viewportX", 0.0},
                  {"swipeToPan", false},
                  {"columns", json::array({{{"width", 500.0}, {"layout", terminal}}})}}},
                {"focusedPane", 0},
                {"title", title},
                {"id", id}};
  };
  const json workspaces = json::array({workspace("Notes", "0A1B2C3D-0000-4000-8000-00000000AAAA"),
                                       workspace("Build", "0A1B2C3D-0000-4000-8000-00000000BBBB")});
  saveSessionIn(home, {{"version", 2},
                       {"groups", json::array({{{"workspaces", workspaces}, {"selectedWorkspace", 1}}})},
                       {"activeGroup", 0}});

  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Reading the log is asked. Buttons from the left: Never, Once, Until It
  // Exits.
  x.type("$Q events types=workspace.opened >$HOME/events.txt\n");
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << readFile(home / "events.txt");
  clickButton(app.pid(), *question, 1, 3);
  const std::vector<json> lines = replies(home / "events.txt", 1);
  ASSERT_EQ(lines.size(), 1u);
  const json list = data(lines[0]);
  ASSERT_TRUE(list.is_object()) << lines[0].dump();
  std::vector<std::pair<std::string, std::string>> opened;
  for (const json& event : list["events"])
    opened.emplace_back(event.value("workspaceId", ""), event.value("workspace", ""));
  EXPECT_EQ(opened,
            (std::vector<std::pair<std::string, std::string>>{{"0a1b2c3d00004000800000000000aaaa", "Notes"},
                                                              {"0a1b2c3d00004000800000000000bbbb", "Build"}}))
      << list.dump();
}

TEST_F(AutomationDisplay, TheScreenshotVerbAnswersWithAPNGOfThePane) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  x.type("$Q screenshot id=. -- screenshot id=. scale=2 -- screenshot id=. scale=4 >$HOME/shot.txt\n");
  const std::vector<json> shots = replies(home / "shot.txt", 3);
  ASSERT_EQ(shots.size(), 3u) << readFile(home / "shot.txt");
  std::pair<uint32_t, uint32_t> sizes[2];
  for (int i = 0; i < 2; ++i) {
    const json shot = data(shots[i]);
    ASSERT_TRUE(shot.is_object()) << shots[i].dump().substr(0, 400);
    EXPECT_EQ(shot["version"], 1);
    EXPECT_EQ(shot["id"].get<std::string>().size(), 32u);
    const std::string png = base64Decoded(shot["png"]);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    sizes[i] = {bigEndian(png, 16), bigEndian(png, 20)};
    EXPECT_EQ(sizes[i].first, shot["width"].get<uint32_t>());
    EXPECT_EQ(sizes[i].second, shot["height"].get<uint32_t>());
    // The visible screen, not the pixels of the view: it is the
    // terminal's size at least.
    EXPECT_GT(sizes[i].first, 200u);
    EXPECT_GT(sizes[i].second, 100u);
  }
  EXPECT_EQ(sizes[1].first, sizes[0].first * 2);
  EXPECT_EQ(sizes[1].second, sizes[0].second * 2);
  EXPECT_EQ(shots[2].value("ok", true), false);
  EXPECT_EQ(shots[2].value("code", 0), -1700) << shots[2].dump();
}

// A picture of the whole history is kept within the height limit, and one
// of a history past it says that rows at the top were left out.
TEST_F(AutomationDisplay, AScreenshotOfALongHistoryStopsAtTheHeightLimitAndSaysSo) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Long lines, so that little of the output can wait in the terminal's
  // buffer once the loop has ended.
  x.type("$Q screenshot id=. full=true >$HOME/short.txt; for i in $(seq 3000); do "
         "echo \"line $i of the long history, wide enough to fill the buffer fast\"; done; "
         "$Q screenshot id=. full=true >$HOME/long.txt\n");
  const auto shot = [&](const char* name) {
    const std::vector<json> lines = replies(home / name, 1);
    return lines.size() == 1 ? data(lines[0]) : json();
  };
  const json brief = shot("short.txt");
  ASSERT_TRUE(brief.is_object()) << readFile(home / "short.txt").substr(0, 400);
  EXPECT_EQ(brief["truncated"], false);
  const json full = shot("long.txt");
  ASSERT_TRUE(full.is_object()) << readFile(home / "long.txt").substr(0, 400);
  EXPECT_EQ(full["truncated"], true);
  const uint32_t height = full["height"].get<uint32_t>();
  // As many rows as fit under 16000 points with the margins: short of the
  // limit by less than one row.
  EXPECT_LE(height, 16000u);
  EXPECT_GT(height, 15900u);
  const std::string png = base64Decoded(full["png"]);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(bigEndian(png, 20), height);
  EXPECT_LT(brief["height"].get<uint32_t>(), height);
}

TEST_F(AutomationDisplay, AnAnswerUntilExitHoldsAcrossARestartForTheSameProcessOnly) {
  // The window, with a mark printed, and its terminal as this process
  // lists it.
  const auto launch = [&](App& app, const std::string& mark) {
    const ::Window window = start(app);
    if (window != 0) x.type("echo " + mark + "-$((6*7))\n");
    return std::pair{window, firstTerminal(sendFromHere("LsTr", ""))};
  };
  std::string id;
  {
    App app(home, environment());
    const auto [window, listed] = launch(app, "mark");
    ASSERT_NE(window, 0u);
    id = listed;
    ASSERT_EQ(id.size(), 32u);
    // Buttons from the left: Never, Once, Until It Exits.
    auto read = std::async(std::launch::async, [&] { return sendFromHere("CaTr", id); });
    std::optional<::Window> question = dialog(app.pid(), window);
    ASSERT_TRUE(question) << "no question was asked: " << read.get();
    clickButton(app.pid(), *question, 2, 3);
    EXPECT_NE(read.get().find("mark-42"), std::string::npos);
    closeIdle(window);
    ASSERT_EQ(app.waitForExit(), 0);
  }

  App app(home, environment());
  const auto [window, listed] = launch(app, "again");
  ASSERT_NE(window, 0u);
  id = listed;
  ASSERT_EQ(id.size(), 32u);
  std::string text;
  ASSERT_TRUE(waitFor([&] { return (text = sendFromHere("CaTr", id)).find("again-42") != std::string::npos; }))
      << text;
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "the same process was asked again";

  // Another process of the same program is another run: this test
  // binary again, sending one read.
  auto other = std::async(std::launch::async, [&] {
    const std::string command = "ORVANE_TEST_READ=" + id +
                                " /proc/" + std::to_string(::getpid()) +
                                "/exe --gtest_also_run_disabled_tests "
                                "--gtest_filter=AutomationEventsHelper.DISABLED_SendsOneRead 2>&1";
    return output(command);
  });
  std::optional<::Window> question = dialog(app.pid(), window, 60s);
  ASSERT_TRUE(question) << "a new process was not asked: " << other.get();
  clickButton(app.pid(), *question, 0, 3);
  const std::string refused = other.get();
  EXPECT_NE(refused.find("-10005"), std::string::npos) << refused;
  EXPECT_NE(refused.find("did not allow orvane_display_test to read panes"), std::string::npos) << refused;
}

constexpr const char* kNoPrograms = "No program has been allowed or refused yet.";

TEST_F(AutomationSettingsDisplay, TheSettingsListAnAllowedProgramAndRemovingItAsksAgain) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string id = firstTerminal(sendFromHere("LsTr", ""));
  ASSERT_EQ(id.size(), 32u);
  // Buttons from the left: Never, Once, Until It Exits.
  auto read = std::async(std::launch::async, [&] { return sendFromHere("CaTr", id); });
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << read.get();
  clickButton(app.pid(), *question, 2, 3);
  EXPECT_EQ(read.get().find("-10005"), std::string::npos);

  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  std::optional<::Window> settings;
  ASSERT_TRUE(waitFor([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); }));
  ASSERT_TRUE(press(app, "Automation")) << "no Automation page";
  ASSERT_TRUE(press(app, "Remove orvane_display_test")) << "the program is not listed";
  // The press reaches the button later; the pane then lists nothing.
  ASSERT_TRUE(waitFor([&] { return atspi("tree " + std::to_string(app.pid())).find(kNoPrograms) != std::string::npos; }));
  x.closeWindow(*settings);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }));
  // The log says the user removed it, what it had, and under the name it
  // gave, which stands apart as the program's. Read by the user, at the
  // prompt, so nothing asks.
  x.focus(window);
  x.type(
      "gdbus call --session --timeout 60 --dest dev.orvane.Orvane --object-path "
      "/dev/orvane/Orvane/AppleEvents "
      "--method dev.orvane.Orvane.AppleEvents.Send Orvn EvTr \"{'evty': <['access.removed']>}\" "
      ">$HOME/removed.part && mv $HOME/removed.part $HOME/removed.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "removed.txt"); }, 60s));
  const std::string removed = readFile(home / "removed.txt");
  for (const char* part : {R"("type":"access.removed","actor":{"kind":"user"})",
                           R"("untrusted":{"title":"orvane_display_test"},"what":"read-panes")"})
    EXPECT_NE(removed.find(part), std::string::npos) << part << " is not in " << removed;

  // Forgotten, the same process is asked again.
  auto again = std::async(std::launch::async, [&] { return sendFromHere("CaTr", id); });
  question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the removed program was not asked again: " << again.get();
  clickButton(app.pid(), *question, 0, 3);
  EXPECT_NE(again.get().find("-10005"), std::string::npos);
}

TEST_F(AutomationSettingsDisplay, AStreamLosesOtherPanesEventsWithItsStandingAnswerAndKeepsItsOwnPanes) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Its own pane's alias is set later by another run, when the test says.
  x.type("(while [ ! -e ~/go ]; do sleep 0.1; done; $Q alias id=. alias=first >$HOME/first.txt) &\n");
  ASSERT_TRUE(follow(
      app, window,
      "$Q --frames=3 events follow=true newOnly=true types=pane.opened,pane.alias >$HOME/events.txt &\n",
      home / "events.txt"));

  // Allowed to read every pane, it sees another pane open.
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  std::vector<json> lines = replies(home / "events.txt", 2);
  ASSERT_EQ(lines.size(), 2u) << readFile(home / "events.txt");
  EXPECT_EQ(lines[1]["event"]["type"], "pane.opened") << lines[1].dump();
  const std::string other = lines[1]["event"].value("pane", "");

  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  std::optional<::Window> settings;
  ASSERT_TRUE(waitFor([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); }));
  ASSERT_TRUE(press(app, "Automation")) << "no Automation page";
  ASSERT_TRUE(press(app, "Remove orvane_query_client")) << "the program is not listed";
  ASSERT_TRUE(waitFor([&] { return atspi("tree " + std::to_string(app.pid())).find(kNoPrograms) != std::string::npos; }));
  x.closeWindow(*settings);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }));

  // Forgotten, it no longer sees the other pane's alias, set there by a
  // run of its own; its own pane's, set after, it still does.
  x.focus(window);
  x.type("$Q alias id=. alias=second >$HOME/second.txt\n");
  ASSERT_EQ(replies(home / "second.txt", 1).size(), 1u);
  std::ofstream(home / "go").close();
  ASSERT_EQ(replies(home / "first.txt", 1).size(), 1u);
  lines = replies(home / "events.txt", 3);
  ASSERT_EQ(lines.size(), 3u) << readFile(home / "events.txt");
  const json alias = lines[2]["event"];
  EXPECT_EQ(alias["type"], "pane.alias") << alias.dump();
  EXPECT_EQ(alias["alias"], "first") << alias.dump();
  EXPECT_NE(alias.value("pane", ""), other);
}

// A follower hears a shell change folder as one event carrying the folder,
// and a change made in the settings window as one event naming the field.
TEST_F(AutomationSettingsDisplay, AFollowerHearsAFolderChangeAndASettingChangedInTheSettingsWindow) {
  fs::create_directories(home / "project");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(follow(app, window,
                     "$Q --frames=5 events follow=true newOnly=true types=pane.directory,settings.changed "
                     ">$HOME/events.txt &\n",
                     home / "events.txt"));

  x.focus(window);
  x.type("cd ~/project\n");
  std::vector<json> lines = replies(home / "events.txt", 2);
  ASSERT_EQ(lines.size(), 2u) << readFile(home / "events.txt");
  const json moved = lines[1]["event"];
  EXPECT_EQ(moved["type"], "pane.directory") << moved.dump();
  EXPECT_EQ(moved["untrusted"].value("directory", ""), (home / "project").string()) << moved.dump();
  EXPECT_EQ(moved["actor"]["kind"], "pane") << moved.dump();
  EXPECT_EQ(moved["actor"].value("pane", ""), moved.value("pane", "")) << moved.dump();

  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  std::optional<::Window> settings;
  ASSERT_TRUE(waitFor([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); }));
  ASSERT_TRUE(press(app, "Text & Cursor")) << "no Text & Cursor page";
  ASSERT_TRUE(press(app, "Hollow block")) << "no cursor style to choose";
  lines = replies(home / "events.txt", 3);
  ASSERT_EQ(lines.size(), 3u) << readFile(home / "events.txt");
  const json changed = lines[2]["event"];
  EXPECT_EQ(changed["type"], "settings.changed") << changed.dump();
  EXPECT_EQ(changed["keys"], json::array({"cursor-style"})) << changed.dump();
  EXPECT_EQ(changed["source"], "settings") << changed.dump();
  EXPECT_EQ(changed["actor"]["kind"], "user") << changed.dump();

  // An import by a query while the window is open is one event, the
  // command's: the window's own tracking does not report it again, and
  // its next change is the next event.
  x.focus(window);
  x.type("$Q settingsImport 'text=font-size = 15' >$HOME/imported.txt\n");
  // Changing settings is asked, beside the settings window.
  std::optional<::Window> asked;
  ASSERT_TRUE(waitFor([&] {
    for (::Window w : x.windowsOf(app.pid()))
      if (w != window && w != *settings) asked = w;
    return asked && buttonsDrawn(*asked);
  })) << "no question was asked: " << readFile(home / "imported.txt");
  clickButton(app.pid(), *asked, 2, 3);
  ASSERT_EQ(replies(home / "imported.txt", 1).size(), 1u);
  ASSERT_TRUE(press(app, "Block")) << "no cursor style to choose";
  lines = replies(home / "events.txt", 5);
  ASSERT_EQ(lines.size(), 5u) << readFile(home / "events.txt");
  EXPECT_EQ(lines[3]["event"]["keys"], json::array({"font-size"})) << lines[3].dump();
  EXPECT_EQ(lines[3]["event"]["source"], "command") << lines[3].dump();
  EXPECT_EQ(lines[4]["event"]["keys"], json::array({"cursor-style"})) << lines[4].dump();
  EXPECT_EQ(lines[4]["event"]["source"], "settings") << lines[4].dump();
}

// A setting that decides what reaches the disk is asked about on its own,
// after the program may change settings at all, and again at each import
// until it is refused; the question says what would change, and a refusal
// still imports the rest of the file.
TEST_F(AutomationSettingsDisplay, AProtectedSettingIsAskedAboutAtEachImportWithWhatWouldChange) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q --delay=1 settingsImport " + cursorAndOutput("underline", "always") + " -- settingsImport " +
         cursorAndOutput("block", "never") + " -- settingsExport >$HOME/imported.txt &\n");
  // Buttons from the left: Never, Once, Until It Exits.
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << readFile(home / "imported.txt");
  clickButton(app.pid(), *question, 2, 3);
  // Then the protected setting, whose buttons are Never and Once.
  question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the protected setting was not asked about: " << readFile(home / "imported.txt");
  EXPECT_TRUE(treeShows(app, "terminal.restore-output: ask \u2192 always"));
  clickButton(app.pid(), *question, 1, 2);
  question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the second import did not ask again: " << readFile(home / "imported.txt");
  EXPECT_TRUE(treeShows(app, "terminal.restore-output: always \u2192 never"));
  clickButton(app.pid(), *question, 0, 2);

  const std::vector<json> lines = replies(home / "imported.txt", 3);
  ASSERT_EQ(lines.size(), 3u) << readFile(home / "imported.txt");
  const json allowed = data(lines[0]);
  ASSERT_TRUE(allowed.is_object()) << lines[0].dump();
  EXPECT_EQ(allowed["keys"], json::array({"cursor-style", "terminal.restore-output"})) << allowed.dump();
  EXPECT_EQ(allowed["skipped"], json::array()) << allowed.dump();
  const json refused = data(lines[1]);
  ASSERT_TRUE(refused.is_object()) << lines[1].dump();
  EXPECT_EQ(refused["applied"], true) << refused.dump();
  EXPECT_EQ(refused["keys"], json::array({"cursor-style"})) << refused.dump();
  EXPECT_EQ(refused["skipped"], json::array({"terminal.restore-output"})) << refused.dump();
  const std::string exported = data(lines[2]).dump();
  EXPECT_NE(exported.find(R"({"key":"terminal.restore-output","value":"always"})"), std::string::npos)
      << exported;
  EXPECT_NE(exported.find(R"({"key":"cursor-style","value":"block"})"), std::string::npos) << exported;
}

// Run by the restart test as a process of its own.
TEST(AutomationEventsHelper, DISABLED_SendsOneRead) {
  const char* id = std::getenv("ORVANE_TEST_READ");
  ASSERT_NE(id, nullptr);
  std::printf("reply: %s\n", sendFromHere("CaTr", id).c_str());
}

}  // namespace
}  // namespace orvane::testing
