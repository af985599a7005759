// The running application's query socket as a program in one of its
// terminals meets it: a client that speaks the socket's frames lists the
// terminals, reads a pane's text, types into it, and is asked by a dialog
// before it may run commands; the user's answer holds for that run of the
// program only. A remote shell's report shows in the terminal's record.
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>
#include <regex>
#include <span>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"

namespace orvane::testing {
namespace {

std::string frame(const std::string& body) {
  const uint32_t length = htonl(static_cast<uint32_t>(body.size()));
  return std::string(reinterpret_cast<const char*>(&length), 4) + body;
}

// A query with every key a query must carry.
json query(const std::string& verb) {
  json q = {{"verb", verb}, {"lines", 10}, {"scale", 1}, {"at", 1}};
  for (const char* flag : {"screen", "ansi", "full", "force", "shared", "close", "run", "check", "apply", "follow",
                           "newOnly", "all", "workspaces"})
    q[flag] = false;
  return q;
}

// A connection to the application's socket from outside its terminals.
class Peer {
 public:
  explicit Peer(const fs::path& socket) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Peer() {
    if (fd_ >= 0) ::close(fd_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool connected() const { return connected_; }
  bool send(const std::string& bytes) { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size()); }

  // The first reply's body; none when the application closed the
  // connection first or the time ran out (then `closed` tells which).
  std::optional<std::string> reply(std::chrono::seconds limit = 15s) {
    std::string buffer;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      char chunk[65536];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        closed = true;
        return std::nullopt;
      }
      if (n > 0) buffer.append(chunk, static_cast<size_t>(n));
      if (buffer.size() >= 4) {
        uint32_t length = 0;
        std::memcpy(&length, buffer.data(), 4);
        length = ntohl(length);
        if (buffer.size() >= 4 + length) return buffer.substr(4, length);
      }
    }
    return std::nullopt;
  }
  bool closed = false;

 private:
  int fd_ = -1;
  bool connected_ = false;
};

size_t openDescriptors(pid_t pid) {
  size_t count = 0;
  std::error_code error;
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
       !error && it != fs::directory_iterator(); it.increment(error))
    ++count;
  return count;
}

TEST_F(AutomationDisplay, AClientInATerminalListsReadsAndTypesIntoIt) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  // The socket is the user's own, in the private runtime folder.
  const fs::path folder = home / "run/orvane";
  struct stat folderStat{}, socketStat{};
  ASSERT_EQ(lstat(folder.c_str(), &folderStat), 0);
  EXPECT_EQ(folderStat.st_mode & 07777, 0700u);
  ASSERT_EQ(lstat((folder / (std::to_string(app.pid()) + ".sock")).c_str(), &socketStat), 0);
  EXPECT_TRUE(S_ISSOCK(socketStat.st_mode));
  EXPECT_EQ(socketStat.st_mode & 0777, 0600u);

  x.type("echo mark-$((6*7)); $Q list -- cat id=. >$HOME/read.txt\n");
  const std::vector<json> read = replies(home / "read.txt", 2);
  ASSERT_EQ(read.size(), 2u) << readFile(home / "read.txt");
  const json list = data(read[0]);
  ASSERT_TRUE(list.is_object()) << read[0].dump();
  EXPECT_EQ(list["version"], 3);
  ASSERT_EQ(list["terminals"].size(), 1u);
  const std::string id = list["terminals"][0]["id"];
  EXPECT_EQ(id.size(), 32u);
  // A read's data is the pane's text itself.
  EXPECT_EQ(read[1]["ok"], true);
  EXPECT_NE(read[1].value("data", "").find("\nmark-42\n"), std::string::npos) << read[1].dump();

  // Typed into its own pane while the shell waits at its prompt: the
  // program owns that pane, so nothing is asked.
  x.type("$Q --delay=1 insert id=" + id.substr(0, 8) + " 'text=echo typed-$((3*4)); : >$HOME/typed.txt' >$HOME/insert.txt &\n");
  const std::vector<json> inserted = replies(home / "insert.txt", 1);
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(inserted[0]["ok"], true) << inserted[0].dump();
  x.type("\n");
  // Keys typed while the command runs would be echoed into its output.
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "typed.txt"); }));
  x.type("$Q tail id=. lines=20 >$HOME/tail.txt\n");
  const std::vector<json> tail = replies(home / "tail.txt", 1);
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_NE(tail[0].value("data", "").find("\ntyped-12\n"), std::string::npos) << tail[0].dump();
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "no question was asked";
}

// A runtime folder too deep for a socket's address leaves the socket in the
// temporary folder, under a name of the user's own; one that is missing or
// another user's is passed over, left as it is, for the user's data folder,
// and standard error says so. Programs still reach the application through
// the socket.
TEST_F(AutomationDisplay, ARuntimeFolderThatCannotHoldTheSocketIsPassedOver) {
  std::error_code error;
  const fs::path temporary =
      fs::temp_directory_path(error) / ("orvane-sockets-" + std::to_string(getuid()));
  const fs::path dataFolder = home / ".local/share/Orvane/Sockets";
  const fs::path deep = home / "run" / std::string(90, 'r');
  fs::create_directories(deep);
  fs::permissions(deep, fs::perms::owner_all, fs::perm_options::replace);
  const fs::path others = home / "others";
  fs::create_directories(others);
  // Only root can give a folder to another user, and only where the user
  // exists in its namespace.
  const bool othersOwn = ::geteuid() == 0 && ::chown(others.c_str(), 4242, 4242) == 0;
  const struct Case {
    const char* what;
    fs::path runtime;
    fs::path socketFolder;
    bool said;
  } cases[] = {
      {"too deep", deep, temporary, false},
      {"missing", home / "no-run", dataFolder, true},
      {"another user's", others, dataFolder, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.runtime == others && !othersOwn) continue;
    auto env = environment();
    env["XDG_RUNTIME_DIR"] = c.runtime.string();
    const fs::path log = home / "runtime.log";
    fs::remove(log);
    App app(home, AppOptions{.output = log, .environment = env});
    ASSERT_NE(start(app), 0u);
    fs::remove(home / "list.txt");
    x.type("echo $ORVANE_SOCKET >$HOME/socket.txt; $Q list >$HOME/list.txt\n");
    const std::vector<json> list = replies(home / "list.txt", 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(data(list[0])["terminals"].size(), 1u) << list[0].dump();
    EXPECT_EQ(readFile(home / "socket.txt"), (c.socketFolder / (std::to_string(app.pid()) + ".sock")).string() + "\n");
    const std::string said = "XDG_RUNTIME_DIR names " + c.runtime.string() + ", which is not a folder of this user's";
    EXPECT_EQ(readFile(log).find(said) != std::string::npos, c.said) << readFile(log);
    EXPECT_FALSE(fs::exists(home / "no-run")) << "the missing runtime folder was made";
    EXPECT_FALSE(fs::exists(others / "orvane")) << "another user's folder was written in";
  }
}

// Two lines inserted at a prompt whose shell takes bracketed paste arrive
// as one paste: the carriage return a space, the line feed kept, nothing
// run before Return. While a program runs, nothing is typed.
TEST_F(AutomationDisplay, InsertedLinesArriveAsOnePasteAndABusyTerminalTakesNone) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  x.type("$Q --delay=1 insert id=. 'text=echo one'$'\\r''two >~/first.txt'$'\\n''echo three >~/second.txt' "
         ">$HOME/insert.txt &\n");
  const std::vector<json> inserted = replies(home / "insert.txt", 1);
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(inserted[0]["ok"], true) << inserted[0].dump();
  EXPECT_FALSE(fs::exists(home / "first.txt")) << "a line ran before Return";
  x.type("\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "second.txt") == "three\n"; })) << readFile(home / "second.txt");
  EXPECT_EQ(readFile(home / "first.txt"), "one two\n");

  x.type("$Q --delay=1 insert id=. text=typed >$HOME/busy.txt & sleep 4; : >$HOME/slept\n");
  const std::vector<json> busy = replies(home / "busy.txt", 1);
  ASSERT_EQ(busy.size(), 1u);
  EXPECT_EQ(busy[0]["ok"], false) << busy[0].dump();
  EXPECT_EQ(busy[0]["code"], -1708) << busy[0].dump();
  EXPECT_NE(busy[0].value("message", "").find(" is not at a shell prompt."), std::string::npos) << busy[0].dump();
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "slept"); }));
  x.type("echo $PWD >$HOME/after.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "after.txt").ends_with('\n'); }));
  EXPECT_EQ(readFile(home / "after.txt"), home.string() + "\n") << "something was typed before the command";
}

// A shell that has turned bracketed paste off would run each inserted line
// as it arrived: two lines are refused and nothing is typed, while one line
// arrives with its escape character as a space.
TEST_F(AutomationDisplay, InsertedLinesAreRefusedWhereBracketedPasteIsOff) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("bind 'set enable-bracketed-paste off'\n");
  x.type("$Q --delay=1 insert id=. 'text=echo one >~/first.txt'$'\\n''echo two >~/second.txt' >$HOME/lines.txt &\n");
  const std::vector<json> lines = replies(home / "lines.txt", 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].value("code", 0), -1708) << lines[0].dump();
  EXPECT_NE(lines[0].value("message", "").find("'s shell has not enabled bracketed paste, so multi-line text would run. "
                                               "Insert one line."),
            std::string::npos)
      << lines[0].dump();

  // Escape and b would move the shell's cursor back a word.
  x.type("$Q --delay=1 insert id=. 'text=echo \"a'$'\\e''b\" >~/one.txt' >$HOME/one.json &\n");
  const std::vector<json> one = replies(home / "one.json", 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].value("ok", false), true) << one[0].dump();
  x.type("\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "one.txt") == "a b\n"; })) << readFile(home / "one.txt");
  EXPECT_FALSE(fs::exists(home / "first.txt"));
  EXPECT_FALSE(fs::exists(home / "second.txt"));
}

// An idle local shell is one end of a copy: names are taken in its folder,
// a folder already holding the name is refused until forced, and a shell
// running a program copies nothing.
TEST_F(AutomationDisplay, AnIdleLocalShellsFilesCopyByNameInItsFolder) {
  fs::create_directories(home / "work" / "inbox");
  fs::create_directories(home / "got");
  std::ofstream(home / "work" / "notes.txt") << "kept\n";
  std::ofstream(home / "from.txt") << "sent\n";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Sent from the background, so that the shell is back at its prompt.
  const auto copied = [&](const std::string& options, const std::string& name) {
    x.type("$Q --delay=1 " + options + " >$HOME/" + name + " &\n");
    const std::vector<json> reply = replies(home / name, 1);
    return reply.empty() ? json() : reply[0];
  };
  x.type("cd $HOME/work\n");

  const json down = copied("download id=. files=notes.txt destination=$HOME/got", "down.txt");
  EXPECT_EQ(data(down), json::parse(R"({"version":1,"paths":[")" + (home / "got/notes.txt").string() + R"("]})"))
      << down.dump();
  EXPECT_EQ(readFile(home / "got/notes.txt"), "kept\n");

  const json up = copied("upload id=. files=$HOME/from.txt destination=inbox", "up.txt");
  EXPECT_EQ(data(up), json::parse(R"({"version":1,"paths":[")" + (home / "work/inbox/from.txt").string() + R"("]})"))
      << up.dump();
  EXPECT_EQ(readFile(home / "work/inbox/from.txt"), "sent\n");

  std::ofstream(home / "from.txt") << "newer\n";
  const json again = copied("upload id=. files=$HOME/from.txt destination=inbox", "again.txt");
  EXPECT_EQ(again.value("code", 0), -1708) << again.dump();
  EXPECT_EQ(again.value("message", ""),
            "from.txt already exists in " + (home / "work/inbox").string() + "; use --force to replace it.")
      << again.dump();
  EXPECT_EQ(readFile(home / "work/inbox/from.txt"), "sent\n");
  const json forced = copied("upload id=. files=$HOME/from.txt destination=inbox force=true", "forced.txt");
  EXPECT_EQ(forced.value("ok", false), true) << forced.dump();
  EXPECT_EQ(readFile(home / "work/inbox/from.txt"), "newer\n");

  const json temporary = copied("upload id=. files=$HOME/from.txt", "tmp.txt");
  EXPECT_EQ(temporary.value("code", 0), -1708) << temporary.dump();
  EXPECT_EQ(temporary.value("message", ""), "--tmp applies only to a terminal's orvane ssh session.")
      << temporary.dump();

  x.type("$Q --delay=1 download id=. files=notes.txt destination=$HOME/work/inbox >$HOME/busy.txt & sleep 4; "
         ": >$HOME/slept\n");
  const std::vector<json> busy = replies(home / "busy.txt", 1);
  ASSERT_EQ(busy.size(), 1u);
  EXPECT_EQ(busy[0].value("code", 0), -1708) << busy[0].dump();
  EXPECT_NE(busy[0].value("message", "").find("'s shell is not at a prompt."), std::string::npos) << busy[0].dump();
  EXPECT_FALSE(fs::exists(home / "work/inbox/notes.txt"));
}

// The settings a program reads: the exported fields with the values in
// force beside them, the keys it may write, and the themes to choose from.
TEST_F(AutomationDisplay, AProgramReadsTheSettingsWithTheValuesInForceTheirKeysAndTheThemes) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q settingsExport -- settingsKeys -- themeList >$HOME/settings.txt\n");
  const std::vector<json> lines = replies(home / "settings.txt", 3);
  ASSERT_EQ(lines.size(), 3u) << readFile(home / "settings.txt");
  const json exported = data(lines[0]);
  ASSERT_TRUE(exported.is_object()) << lines[0].dump();
  EXPECT_EQ(exported["version"], 1);
  EXPECT_FALSE(exported["fields"].empty()) << exported.dump();
  std::map<std::string, std::string> resolved;
  for (const json& field : exported["resolved"]) resolved[field.value("key", "")] = field.value("value", "");
  // The desktop here is light, and nothing chose a theme.
  EXPECT_EQ(resolved["appearance"], "light") << exported["resolved"].dump();
  EXPECT_EQ(resolved["theme"], "System Light") << exported["resolved"].dump();
  EXPECT_EQ(resolved["window-appearance"], "light") << exported["resolved"].dump();
  EXPECT_TRUE(std::regex_match(resolved["background"], std::regex("#[0-9a-f]{6}", std::regex::icase)))
      << exported["resolved"].dump();
  EXPECT_TRUE(resolved.contains("layout.chrome-color")) << exported["resolved"].dump();

  const json keys = data(lines[1]);
  ASSERT_TRUE(keys.is_object()) << lines[1].dump();
  EXPECT_TRUE(std::any_of(keys["keys"].begin(), keys["keys"].end(),
                          [](const json& key) { return key.value("key", "") == "font-size"; }))
      << keys.dump();
  const json themes = data(lines[2]);
  ASSERT_TRUE(themes.is_object()) << lines[2].dump();
  EXPECT_TRUE(std::any_of(themes["themes"].begin(), themes["themes"].end(),
                          [](const json& theme) { return theme.value("name", "") == "System Light"; }))
      << themes.dump();
}

// A program is told whether it may change settings: not before the user
// lets it, nor after an import allowed once; a dry run is not asked, lists
// what would change and changes nothing; once its run is allowed it may.
TEST_F(AutomationDisplay, AProgramIsToldItMayChangeSettingsOnlyOnceItsRunIsAllowed) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto allowed = [](const json& reply) { return data(reply).value("changeAllowed", true); };
  const auto fontSize = [](const json& reply) {
    const json exported = data(reply);
    for (const json& field : exported["fields"])
      if (field.value("key", "") == "font-size") return field.value("value", "");
    return std::string();
  };
  // Buttons from the left: Never, Once, Until It Exits.
  const auto run = [&](const std::string& requests, size_t button, const fs::path& file, size_t count) {
    x.type("$Q " + requests + " >" + file.string() + "\n");
    const std::optional<::Window> question = dialog(app.pid(), window);
    if (!question) return std::vector<json>();
    clickButton(app.pid(), *question, button, 3);
    return replies(file, count);
  };

  const std::vector<json> once = run(
      "settingsExport -- settingsImport check=true $'text=font-size = 17\\ncli.change-settings = true' -- "
      "settingsExport -- settingsImport 'text=font-size = 17' -- settingsExport",
      1, home / "once.txt", 5);
  ASSERT_EQ(once.size(), 5u) << readFile(home / "once.txt");
  EXPECT_FALSE(allowed(once[0])) << once[0].dump().substr(0, 300);
  const json checked = data(once[1]);
  ASSERT_TRUE(checked.is_object()) << once[1].dump();
  EXPECT_EQ(checked["applied"], false);
  EXPECT_EQ(checked["keys"], json::array({"font-size"})) << checked.dump();
  EXPECT_EQ(checked["changes"],
            json::array({{{"key", "font-size"}, {"from", fontSize(once[0])}, {"to", "17"}}}))
      << checked.dump();
  EXPECT_EQ(checked["ignored"], json::array({"cli.change-settings"})) << checked.dump();
  EXPECT_EQ(checked["skipped"], json::array()) << checked.dump();
  EXPECT_EQ(fontSize(once[2]), fontSize(once[0])) << "the dry run changed the setting";
  EXPECT_EQ(data(once[3])["applied"], true) << once[3].dump();
  EXPECT_EQ(fontSize(once[4]), "17");
  EXPECT_FALSE(allowed(once[4])) << "an answer for once was kept";

  const std::vector<json> kept =
      run("settingsImport 'text=font-size = 19' -- settingsExport -- settingsKeys", 2, home / "kept.txt", 3);
  ASSERT_EQ(kept.size(), 3u) << readFile(home / "kept.txt");
  EXPECT_EQ(data(kept[0])["applied"], true) << kept[0].dump();
  EXPECT_EQ(fontSize(kept[1]), "19");
  EXPECT_TRUE(allowed(kept[1]));
  EXPECT_TRUE(allowed(kept[2]));
}

// A full-screen program shows its own screen: a read while it runs gives
// that screen, not the shell's lines below it.
TEST_F(AutomationDisplay, AReadWhileAFullScreenProgramRunsGivesItsScreen) {
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  x.type("echo shell-$((6*7)); printf '\\e[?1049h\\e[Hfull-%s' screen; $Q cat id=. >$HOME/read.txt; "
         "printf '\\e[?1049l'\n");
  const std::vector<json> read = replies(home / "read.txt", 1);
  ASSERT_EQ(read.size(), 1u) << readFile(home / "read.txt");
  const std::string text = read[0].value("data", "");
  EXPECT_NE(text.find("full-screen"), std::string::npos) << read[0].dump();
  EXPECT_EQ(text.find("shell-42"), std::string::npos) << read[0].dump();
}

// What the list says runs is what the shell reports, not what a close
// would ask: a program that moves the cursor back onto its prompt's line
// still runs.
TEST_F(AutomationDisplay, AProgramOnItsPromptsLineIsListedAsRunning) {
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  x.type(markPrompts("idle") + ": idle\n");
  EXPECT_TRUE(commandEnded("idle")) << "an idle shell is listed as running a command";
  x.type("printf '\\e[A'; sleep 300\n");
  EXPECT_TRUE(commandStarted()) << "a running program is not listed as running";
}

// A remote shell's report, as the integration on another host sends it,
// makes the terminal's record name that host, its user, directory and
// machine kind, lower-cased; its end takes the host away again. The
// reports come while a command runs, as they do from an SSH session (the
// local shell's next prompt ends whatever ran above it), and the command
// lists the terminals until it is told to go on.
TEST_F(AutomationDisplay, ARemoteShellsReportGivesTheTerminalsRecordItsHost) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string report = "printf '\\e]3008;%s\\e\\\\' ";
  const std::string shell = "orvane1-r-0123456789abcdef0123456789abcdef";
  std::ofstream(home / "session.sh")
      << "list() { while [ ! -e \"$HOME/$1\" ]; do \"$Q\" list >\"$HOME/list.tmp\"; "
         "mv \"$HOME/list.tmp\" \"$HOME/list.txt\"; sleep 0.1; done; }\n"
      << "list start; " << report << "'start=" << shell
      << ";type=shell;user=ada;hostname=box;cwd=/srv;orvanekind=MacBook'\n"
      << "list end; " << report << "'end=" << shell << "'\nlist done; read line\n";
  x.type("bash session.sh\n");
  const auto remote = [&] {
    const std::vector<json> lists = replies(home / "list.txt", 1);
    const json listed = lists.empty() ? json() : data(lists[0]);
    if (!listed.is_object() || listed["terminals"].size() != 1) return json("no list");
    return listed["terminals"][0].value("remote", json());
  };
  json seen;
  ASSERT_TRUE(waitFor([&] { return (seen = remote()).is_null(); })) << seen.dump();

  std::ofstream(home / "start");
  const json host = {{"host", "box"}, {"user", "ada"}, {"workingDirectory", "/srv"}, {"kind", "macbook"}};
  EXPECT_TRUE(waitFor([&] { return (seen = remote()) == host; })) << seen.dump();

  std::ofstream(home / "end");
  EXPECT_TRUE(waitFor([&] { return (seen = remote()).is_null(); })) << seen.dump();
  std::ofstream(home / "done");
}

// Options that do not fit their verb are refused before anything is done,
// each with the sentence that says what to change, "." standing for the
// terminal the command runs in; the application goes on answering.
TEST_F(AutomationDisplay, OptionsThatDoNotFitTheVerbAreRefusedWithWhatToChange) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q tail -- settingsExport id=. -- events newOnly=true -- context id=. at=10001 -- upload id=. files=notes.txt "
         "-- list >$HOME/refused.txt\n");
  const std::vector<json> replied = replies(home / "refused.txt", 6);
  ASSERT_EQ(replied.size(), 6u) << readFile(home / "refused.txt");
  const std::string refusals[] = {
      "A terminal ID or @alias is required.",
      "Settings commands take no terminal.",
      "Only a follower can start from now.",
      "At counts from 1, the newest command, up to 10000.",
      "Upload paths must be absolute, without NUL or newlines: \"notes.txt\"",
  };
  for (size_t i = 0; i < std::size(refusals); ++i) {
    EXPECT_EQ(replied[i].value("ok", true), false) << replied[i].dump();
    EXPECT_EQ(replied[i].value("code", 0), -1700) << replied[i].dump();
    EXPECT_EQ(replied[i].value("message", ""), refusals[i]);
  }
  EXPECT_EQ(replied[5].value("ok", false), true) << replied[5].dump();
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a refused request asked a question";
}

// A refusal a reply should be, in order.
struct Refusal {
  int64_t code;
  std::string message;
};

void expectRefusals(const std::vector<json>& replied, std::span<const Refusal> refusals) {
  ASSERT_GE(replied.size(), refusals.size());
  for (size_t i = 0; i < refusals.size(); ++i) {
    EXPECT_EQ(replied[i].value("ok", true), false) << replied[i].dump();
    EXPECT_EQ(replied[i].value("code", 0), refusals[i].code) << replied[i].dump();
    EXPECT_EQ(replied[i].value("message", ""), refusals[i].message) << replied[i].dump();
  }
}

// A reference that names no live pane is refused before anything is
// asked: an alias whose terminal has closed matches nothing, a malformed
// reference is repeated in quotes, and "." from outside every terminal
// says it names none.
TEST_F(AutomationDisplay, AReferenceToAClosedOrNoTerminalIsRefusedWithItsSentence) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  x.type(markPrompts("named") + "$Q alias id=. alias=gone >$HOME/named.txt\n");
  const std::vector<json> named = replies(home / "named.txt", 1);
  ASSERT_EQ(named.size(), 1u);
  ASSERT_EQ(named[0].value("ok", false), true) << named[0].dump();
  ASSERT_TRUE(commandEnded("named"));
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return terminalList().find("\"alias\":\"gone\"") == std::string::npos; }))
      << terminalList();

  x.focus(window);
  x.type("$Q cat id=@gone -- tail id=@ -- cat id=abc -- list alias=gone >$HOME/refused.txt\n");
  const std::vector<json> replied = replies(home / "refused.txt", 4);
  ASSERT_EQ(replied.size(), 4u) << readFile(home / "refused.txt");
  const Refusal refusals[] = {
      {-1728, "No live terminal matches @gone."},
      {-1700,
       "Invalid terminal reference \"@\": use an ID (4\u201332 hex digits) or @alias. Find them with 'orvane "
       "ls'."},
      {-1700,
       "Invalid terminal reference \"abc\": use an ID (4\u201332 hex digits) or @alias. Find them with "
       "'orvane ls'."},
  };
  expectRefusals(replied, refusals);
  const json listed = data(replied[3]);
  ASSERT_TRUE(listed.is_object()) << replied[3].dump();
  EXPECT_EQ(listed["terminals"], json::array()) << listed.dump();

  const std::string here = send("CaTr", "{'----': <'.'>}");
  EXPECT_NE(here.find("-1700"), std::string::npos) << here;
  EXPECT_NE(here.find("'.' means the terminal the command runs in, and this one runs in none."),
            std::string::npos)
      << here;
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a refused request asked a question";
}

// Two restored terminals whose IDs share their first digits: a prefix of
// both is refused with each candidate, a full ID in any case and with
// dashes names one, and an alias matches only as written and only once.
TEST_F(AutomationDisplay, AReferenceNamesOneTerminalOrSaysWhichItCouldMean) {
  const auto terminal = [&](const char* id, const char* alias) {
    const json shell = {{"directory", home.string()}, {"id", id}, {"name", alias}};
    return json{{"width", 500.0}, {"layout", {{"terminal", shell}}}};
  };
  const json workspace = {
      {"canvas",
       {{"viewportX", 0.0},
        {"swipeToPan", false},
        {"columns", json::array({terminal("ABCD1234-0000-4000-8000-00000000000A", "api"),
                                 terminal("ABCD1234-0000-4000-8000-00000000000B", "web")})}}},
      {"focusedPane", 0},
      {"title", "Notes"},
      {"id", "0A1B2C3D-0000-4000-8000-00000000AAAA"}};
  saveSessionIn(
      home, {{"version", 2},
             {"groups", json::array({{{"workspaces", json::array({workspace})}, {"selectedWorkspace", 0}}})},
             {"activeGroup", 0}});

  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string api = "abcd123400004000800000000000000a", web = "abcd123400004000800000000000000b";
  ASSERT_EQ(focusedShell(), api);
  x.type("$Q cat id=abcd1234 -- list id=ABCD1234-0000-4000-8000-00000000000B "
         "-- list id=abcd-1234-0000-4000-8000 -- list id=@API -- list id=FF-FF -- list id=@web "
         "-- alias id=. alias=web -- alias id=. 'alias= api' >$HOME/refs.txt\n");
  const std::vector<json> got = replies(home / "refs.txt", 8);
  ASSERT_EQ(got.size(), 8u) << readFile(home / "refs.txt");
  const std::string ambiguous = "Terminal ID prefix is ambiguous; use more digits:\n  " + api +
                                "  \"Notes/@api\" (window 1)\n  " + web + "  \"Notes/@web\" (window 1)";
  const auto listed = [&](size_t i) {
    std::vector<std::string> ids;
    const json list = data(got[i]);
    if (list.is_object())
      for (const json& record : list["terminals"]) ids.push_back(record.value("id", ""));
    return ids;
  };
  EXPECT_EQ(got[0].value("code", 0), -10002) << got[0].dump();
  EXPECT_EQ(got[0].value("message", ""), ambiguous);
  EXPECT_EQ(listed(1), std::vector<std::string>{web}) << got[1].dump();
  EXPECT_EQ(got[2].value("code", 0), -10002) << got[2].dump();
  const Refusal refusals[] = {{-1728, "No live terminal matches @API."},
                              {-1728, "No live terminal matches ffff."}};
  expectRefusals(std::vector<json>(got.begin() + 3, got.begin() + 5), refusals);
  EXPECT_EQ(listed(5), std::vector<std::string>{web}) << got[5].dump();
  EXPECT_EQ(got[6].value("code", 0), -1708) << got[6].dump();
  EXPECT_EQ(got[6].value("message", ""), "@web is already in use. Aliases are unique.");
  EXPECT_EQ(got[7].value("code", 0), -1700) << got[7].dump();
  EXPECT_EQ(
      got[7].value("message", ""),
      "An alias must be 1\u2013128 UTF-8 bytes, without slashes, control characters, surrounding whitespace, "
      "or a leading @.");
  const std::string after = terminalList();
  EXPECT_NE(after.find("\"alias\":\"api\""), std::string::npos) << after;
}

// An agent channel is registered only from inside the terminal it names:
// naming another terminal, a malformed token, a host without a token and a
// terminal that has closed are refused with their sentences, and nothing
// is asked.
TEST_F(AutomationDisplay, AnAgentChannelForAnotherOrAClosedTerminalIsRefused) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const auto ownPane = [&](const std::string& file) {
    const std::vector<json> who = replies(home / file, 1);
    return who.empty() ? std::string() : data(who[0]).value("pane", "");
  };
  x.type("$Q whoami >$HOME/a.txt\n");
  const std::string first = ownPane("a.txt");
  ASSERT_EQ(first.size(), 32u);
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  x.type(markPrompts("second") + "$Q whoami >$HOME/b.txt\n");
  const std::string second = ownPane("b.txt");
  ASSERT_EQ(second.size(), 32u);
  ASSERT_NE(second, first);
  ASSERT_TRUE(commandEnded("second"));

  const std::string token = "0123456789abcdef0123456789abcdef";
  const std::string session = " socket=/tmp/orvane-test-cm pid=$$ ";
  x.type("$Q sshSession id=" + first + session + "agentToken=" + token + " host=loop -- sshSession id=." +
         session + "agentToken=0123456789ABCDEF0123456789ABCDEF host=loop -- sshSession id=." + session +
         "host=loop >$HOME/refused.txt\n");
  const std::vector<json> refused = replies(home / "refused.txt", 3);
  ASSERT_EQ(refused.size(), 3u) << readFile(home / "refused.txt");
  const Refusal refusals[] = {
      {-10005, "An agent channel is registered by the orvane ssh that runs in its own terminal."},
      {-1700, "An agent channel needs a token of 32 hexadecimal digits and a host name."},
      {-1700, "Only an agent channel takes a host."},
  };
  expectRefusals(refused, refusals);

  // Closed at its prompt, so nothing asks first.
  ASSERT_TRUE(commandEnded("second"));
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  ASSERT_TRUE(waitFor([&] { return terminalList().find(second) == std::string::npos; })) << terminalList();
  x.focus(window);
  x.type("$Q sshSession id=" + second + session + "agentToken=" + token + " host=loop >$HOME/closed.txt\n");
  const std::vector<json> closed = replies(home / "closed.txt", 1);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].value("code", 0), -1728) << closed[0].dump();
  EXPECT_EQ(closed[0].value("message", ""), "No live terminal matches " + second + ".");
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a refused registration asked a question";
}

TEST_F(AutomationDisplay, RunningCommandsIsAskedAndTheAnswerLastsForTheRun) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  // Buttons from the left: Never, Once, Until It Exits.
  x.type("$Q --delay=1 insert id=. 'text=echo one >$HOME/one.txt' run=true >$HOME/denied.txt &\n");
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << readFile(home / "denied.txt");
  clickButton(app.pid(), *question, 0, 3);
  const std::vector<json> denied = replies(home / "denied.txt", 1);
  ASSERT_EQ(denied.size(), 1u);
  EXPECT_EQ(denied[0]["ok"], false);
  EXPECT_EQ(denied[0]["code"], -10005);
  EXPECT_NE(denied[0].value("message", "").find("did not allow orvane_query_client to run commands"),
            std::string::npos)
      << denied[0].dump();

  // One run asks once: its second request goes through unasked.
  x.type("$Q --delay=1 insert id=. 'text=echo two >$HOME/two.txt' run=true -- insert id=. "
         "'text=echo three >$HOME/three.txt' run=true >$HOME/allowed.txt &\n");
  question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the new run was not asked";
  clickButton(app.pid(), *question, 2, 3);
  const std::vector<json> allowed = replies(home / "allowed.txt", 2);
  ASSERT_EQ(allowed.size(), 2u) << readFile(home / "allowed.txt");
  EXPECT_EQ(allowed[0]["ok"], true) << allowed[0].dump();
  EXPECT_EQ(allowed[1]["ok"], true) << allowed[1].dump();
  EXPECT_TRUE(waitFor([&] { return readFile(home / "three.txt") == "three\n"; }, 20s));
  EXPECT_EQ(readFile(home / "two.txt"), "two\n");
  EXPECT_FALSE(fs::exists(home / "one.txt")) << "the refused command ran";

  // The answer went with the run that got it.
  x.type("$Q --delay=1 insert id=. 'text=echo four' run=true >$HOME/again.txt &\n");
  question = dialog(app.pid(), window);
  EXPECT_TRUE(question) << "a later run was not asked again";
  if (question) clickButton(app.pid(), *question, 0, 3);
  EXPECT_EQ(replies(home / "again.txt", 1).size(), 1u);
}

// A pane that a program's query opened is that run's own from then on: it
// reads the pane, reloads it and opens a page in it again without being
// asked, while the terminal beside it, which the user opened, is asked
// about. The one answer given was for once and is kept nowhere, so only
// the ownership of the pane lets the later queries through.
TEST_F(AutomationDisplay, APaneAProgramOpenedIsItsOwnAndTheTerminalBesideItIsAskedAbout) {
  std::ofstream(home / "page.html") << "<!doctype html><title>Mine</title><body>own words";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string beside = splitBesideFocused();
  ASSERT_EQ(beside.size(), 32u) << "no terminal split off beside the first";

  x.type("$Q webOpen url=file://$HOME/page.html alias=mine -- cat id=@mine -- webReload id=@mine -- webOpen "
         "url=file://$HOME/page.html alias=mine -- cat id=" +
         beside + " >$HOME/own.txt\n");
  // Buttons from the left: Never, Once, Until It Exits.
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "opening a page was not asked: " << readFile(home / "own.txt");
  clickButton(app.pid(), *question, 1, 3);
  std::vector<json> own = replies(home / "own.txt", 4);
  ASSERT_EQ(own.size(), 4u) << "a query on the pane the run opened waited: " << readFile(home / "own.txt");
  for (const json& reply : own) EXPECT_EQ(reply.value("ok", false), true) << reply.dump();
  EXPECT_NE(own[1].value("data", "").find("own words"), std::string::npos) << own[1].dump();
  const json again = data(own[3]);
  ASSERT_TRUE(again.is_object()) << own[3].dump();
  EXPECT_EQ(again.value("created", true), false) << again.dump();

  question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "reading the user's terminal was not asked: " << readFile(home / "own.txt");
  clickButton(app.pid(), *question, 0, 3);
  own = replies(home / "own.txt", 5);
  ASSERT_EQ(own.size(), 5u) << readFile(home / "own.txt");
  EXPECT_EQ(own[4].value("code", 0), -10005) << own[4].dump();
  EXPECT_EQ(own[4].value("message", ""),
            "The user did not allow orvane_query_client to read panes. Ask the user what to do; do not look for "
            "another way.");
}

// Two requests of one run for the same permission, sent while neither is
// answered, wait on one question: one click answers both.
TEST_F(AutomationDisplay, TwoRequestsOfOneRunWaitOnOneQuestion) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string beside = splitBesideFocused();
  ASSERT_EQ(beside.size(), 32u) << "no terminal split off beside the first";

  x.type("$Q --together tail id=" + beside + " lines=3 -- tail id=" + beside + " lines=3 >$HOME/both.txt\n");
  // Buttons from the left: Never, Once, Until It Exits.
  const std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << readFile(home / "both.txt");
  clickButton(app.pid(), *question, 1, 3);
  const std::vector<json> both = replies(home / "both.txt", 2);
  ASSERT_EQ(both.size(), 2u) << "one request waited on a question of its own: " << readFile(home / "both.txt");
  for (const json& reply : both) EXPECT_EQ(reply.value("ok", false), true) << reply.dump();
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a second question was asked";
}

// A question closed by the window manager, with no button clicked, is
// unanswered: its asker is told so, nothing runs, and the next request of
// the same run is asked again.
TEST_F(AutomationDisplay, AQuestionClosedWithoutAnAnswerLeavesItsAskerUnanswered) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type(
      "$Q --delay=1 insert id=. 'text=echo one >$HOME/one.txt' run=true -- insert id=. "
      "'text=echo two >$HOME/two.txt' run=true >$HOME/asked.txt &\n");
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << readFile(home / "asked.txt");
  x.closeWindow(*question);
  std::vector<json> asked = replies(home / "asked.txt", 1);
  ASSERT_EQ(asked.size(), 1u) << readFile(home / "asked.txt");
  EXPECT_EQ(asked[0].value("code", 0), -10005) << asked[0].dump();
  EXPECT_EQ(
      asked[0].value("message", ""),
      "The user has not answered whether orvane_query_client may run commands. The question stays open in "
      "Orvane; try again once they have.");
  question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the second request was not asked: " << readFile(home / "asked.txt");
  clickButton(app.pid(), *question, 1, 3);
  asked = replies(home / "asked.txt", 2);
  ASSERT_EQ(asked.size(), 2u) << readFile(home / "asked.txt");
  EXPECT_EQ(asked[1].value("ok", false), true) << asked[1].dump();
  EXPECT_TRUE(waitFor([&] { return readFile(home / "two.txt") == "two\n"; }, 20s));
  EXPECT_FALSE(fs::exists(home / "one.txt")) << "the unanswered command ran";
}

// Whether process `pid` holds a socket, as a client does once it has
// connected.
bool holdsSocket(const std::string& pid) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + pid + "/fd", error))
    if (fs::read_symlink(fd.path(), error).string().starts_with("socket:")) return true;
  return false;
}

// A process of another user that reaches the socket (here its folders are
// opened to everyone) is closed without a word, while a process of the
// user's own outside every terminal is answered that it is outside.
TEST_F(AutomationDisplay, APeerOfAnotherUserIsClosedWithoutAReply) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("echo $ORVANE_SOCKET >$HOME/socket.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "socket.txt").ends_with('\n'); }));
  std::string socket = readFile(home / "socket.txt");
  socket.pop_back();
  ASSERT_TRUE(socket.starts_with(home.string() + "/")) << socket;
  for (fs::path folder = fs::path(socket).parent_path(); folder != home.parent_path(); folder = folder.parent_path())
    ASSERT_EQ(::chmod(folder.c_str(), 0711), 0) << folder;
  ASSERT_EQ(::chmod(socket.c_str(), 0666), 0);
  // The other user runs a copy in the opened home: the build's folder may
  // lie where only its owner can enter, as a home of mode 700 does.
  const fs::path client = home / "client";
  fs::copy_file(ORVANE_QUERY_CLIENT, client);
  fs::permissions(client, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::replace);
  const std::string ask = "env ORVANE_SOCKET='" + socket + "' " + client.string() + " list";
  EXPECT_EQ(output("setpriv --reuid=65534 --regid=65534 --clear-groups " + ask + " 2>&1"),
            "{\"client\":\"no reply\"}\n");
  const json own = json::parse(output(ask), nullptr, false);
  EXPECT_EQ(own.value("code", 0), -10007) << own.dump();
}

// Two programs that ask while the user has a prompt open wait behind it,
// then are asked one at a time, each answer going to its own asker.
TEST_F(AutomationDisplay, TwoQuestionsWaitForAnOpenPromptThenComeOneAtATime) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("echo $ORVANE_SOCKET >$HOME/socket.txt; until [ -e $HOME/go ]; do sleep 0.1; done; "
         "$Q insert id=. 'text=echo a >$HOME/a.txt' run=true >$HOME/ra.txt & echo $! >$HOME/pa; "
         "$Q insert id=. 'text=echo b >$HOME/b.txt' run=true >$HOME/rb.txt & echo $! >$HOME/pb\n");
  x.chord({XK_Control_L, XK_Shift_L}, XK_i);
  std::optional<::Window> prompt;
  ASSERT_TRUE(waitFor([&] {
    for (::Window shown : x.windowsOf(app.pid()))
      if (shown != window) prompt = shown;
    return prompt && x.settle(*prompt);
  })) << "Set Title asked nothing";
  std::ofstream(home / "go").flush();
  ASSERT_TRUE(waitFor([&] {
    const std::string a = readFile(home / "pa"), b = readFile(home / "pb");
    return a.ends_with('\n') && b.ends_with('\n') && holdsSocket(a.substr(0, a.size() - 1)) &&
           holdsSocket(b.substr(0, b.size() - 1));
  })) << "the askers did not connect: " << readFile(home / "ra.txt") << readFile(home / "rb.txt");
  // A request after theirs has been answered, so theirs have been read.
  std::string socket = readFile(home / "socket.txt");
  ASSERT_TRUE(socket.ends_with('\n'));
  socket.pop_back();
  EXPECT_NE(output("ORVANE_SOCKET='" + socket + "' " + ORVANE_QUERY_CLIENT + " list"), "");
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 2u) << "a question came up over the open prompt";
  x.focus(*prompt);
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] {
    const std::vector<::Window> shown = x.windowsOf(app.pid());
    return std::find(shown.begin(), shown.end(), *prompt) == shown.end();
  })) << "Escape left the prompt open";

  // Buttons from the left: Never, Once, Until It Exits.
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question came once the prompt closed: " << readFile(home / "ra.txt") << readFile(home / "rb.txt") << x.windowsOf(app.pid()).size();
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 2u) << "both questions show at once";
  clickButton(app.pid(), *question, 0, 3);
  question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the second asker was not asked";
  clickButton(app.pid(), *question, 1, 3);

  const json a = replies(home / "ra.txt", 1).at(0), b = replies(home / "rb.txt", 1).at(0);
  ASSERT_NE(a.value("ok", false), b.value("ok", false)) << a.dump() << "\n" << b.dump();
  const bool aRan = a.value("ok", false);
  EXPECT_EQ((aRan ? b : a).value("code", 0), -10005);
  EXPECT_TRUE(waitFor([&] { return readFile(home / (aRan ? "a.txt" : "b.txt")) == (aRan ? "a\n" : "b\n"); }, 20s));
  EXPECT_FALSE(fs::exists(home / (aRan ? "b.txt" : "a.txt"))) << "the refused command ran";
}

// The question says who asks, for what, in which pane (by its alias) and
// what would run, and why it cannot be allowed always; its buttons are the
// durations such a program can be given.
TEST_F(AutomationSettingsDisplay, AQuestionNamesTheProgramThePaneAndTheCommand) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q alias id=. alias=work -- whoami -- insert id=. 'text=echo one' run=true >$HOME/asked.txt &\n");
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << readFile(home / "asked.txt");
  const std::vector<json> before = replies(home / "asked.txt", 2);
  ASSERT_EQ(before.size(), 2u) << readFile(home / "asked.txt");
  const std::string pane = data(before[1]).value("pane", "");
  ASSERT_EQ(pane.size(), 32u) << before[1].dump();
  treeWith(app, {"label\tAllow orvane_query_client to control Orvane?",
                 // The client prints each line feed as a space.
                 "label\tIt wants to run commands. It runs in @work.  In " + pane +
                     ": echo one  Orvane asks this even in terminals the program opened. Orvane cannot "
                     "recognize this program once it exits, so it cannot be allowed always.",
                 "push button\tNever", "push button\tOnce", "push button\tUntil It Exits"});
  EXPECT_EQ(atspi("tree " + std::to_string(app.pid())).find("\tAlways\t"), std::string::npos);
  clickButton(app.pid(), *question, 0, 3);
  EXPECT_EQ(replies(home / "asked.txt", 3).size(), 3u);
}

// Keys typed on while a question comes up neither answer it nor close it:
// only a click does.
TEST_F(AutomationDisplay, KeysNeitherAnswerNorCloseAQuestionOnlyAClickDoes) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q --delay=1 insert id=. 'text=echo one >$HOME/one.txt' run=true >$HOME/asked.txt &\n");
  const std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << readFile(home / "asked.txt");
  x.focus(*question);
  for (const KeySym key : {XK_Return, XK_space, XK_KP_Enter, XK_Escape, XK_Tab, XK_Return}) x.key(key, false);
  // The keys have reached the question once a click on it is seen.
  clickButton(app.pid(), *question, 1, 3);
  const std::vector<json> asked = replies(home / "asked.txt", 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["ok"], true) << "a key answered the question: " << asked[0].dump();
  EXPECT_TRUE(waitFor([&] { return readFile(home / "one.txt") == "one\n"; }, 20s));
}

// A question whose program has ended goes away by itself, its waiting
// request gone with the program.
TEST_F(AutomationDisplay, AQuestionGoesWhenItsProgramEnds) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("$Q --delay=1 insert id=. 'text=echo one >$HOME/one.txt' run=true & echo $! >$HOME/asker.txt\n");
  const std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked";
  std::string asker = readFile(home / "asker.txt");
  ASSERT_FALSE(asker.empty());
  ::kill(std::stoi(asker), SIGKILL);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 45s)) << "the question stayed";
  EXPECT_FALSE(fs::exists(home / "one.txt"));
}

// A question over a window that its shell ends goes with it, and its asker hears
// the refusal then, not when the question would have timed out.
TEST_F(AutomationDisplay, AQuestionOverAWindowItsShellEndsRefusesItsAskerAtOnce) {
  App app(home, environment());
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  const ::Window second = openWindow(app);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(x.settle(second));
  x.focus(second);
  // Deaf to the hangup, the asker outlives the shell, which ends its
  // window once the question shows.
  x.type("nohup $Q --delay=1 insert id=. 'text=echo one >$HOME/one.txt' run=true >$HOME/closed.txt 2>/dev/null & "
         "until [ -e $HOME/shown ]; do sleep 0.1; done; exit\n");
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 3; }))
      << "no question was asked: " << readFile(home / "closed.txt");
  std::ofstream(home / "shown").flush();
  const std::vector<json> closed = replies(home / "closed.txt", 1);
  ASSERT_EQ(closed.size(), 1u) << "the asker heard nothing; windows: " << x.windowsOf(app.pid()).size();
  EXPECT_EQ(closed[0]["ok"], false) << closed[0].dump();
  EXPECT_EQ(closed[0]["code"], -10005) << closed[0].dump();
  EXPECT_EQ(x.windowsOf(app.pid()), std::vector<::Window>{first});
  EXPECT_FALSE(fs::exists(home / "one.txt")) << "the closed question let the command run";
}

// Each answer the user gives is logged with the permission and how long
// it holds, as the program's in its pane.
TEST_F(AutomationDisplay, TheUsersAnswersAreLoggedAsAccessEvents) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Buttons from the left: Never, Once, Until It Exits.
  x.type("$Q --delay=1 insert id=. text=true run=true -- insert id=. text=true run=true >$HOME/a.txt &\n");
  for (const size_t button : {size_t(1), size_t(0)}) {
    const std::optional<::Window> question = dialog(app.pid(), window);
    ASSERT_TRUE(question) << "no question was asked: " << readFile(home / "a.txt");
    clickButton(app.pid(), *question, button, 3);
  }
  ASSERT_EQ(replies(home / "a.txt", 2).size(), 2u) << readFile(home / "a.txt");
  x.type("$Q list -- events id=. types=access.allowed,access.refused >$HOME/events.txt\n");
  const std::vector<json> read = replies(home / "events.txt", 2);
  ASSERT_EQ(read.size(), 2u) << readFile(home / "events.txt");
  const std::string pane = data(read[0])["terminals"][0].value("id", "");
  const json log = data(read[1]);
  ASSERT_TRUE(log.is_object()) << read[1].dump();
  ASSERT_EQ(log["events"].size(), 2u) << log.dump();
  const struct {
    std::string type, what, state;
  } expected[] = {{"access.allowed", "run-commands", "once"}, {"access.refused", "run-commands", "never"}};
  for (size_t i = 0; i < 2; ++i) {
    const json& event = log["events"][i];
    EXPECT_EQ(event["type"], expected[i].type) << event.dump();
    EXPECT_EQ(event["what"], expected[i].what) << event.dump();
    EXPECT_EQ(event["state"], expected[i].state) << event.dump();
    EXPECT_EQ(event.value("pane", ""), pane) << event.dump();
    EXPECT_EQ(event["actor"], json({{"kind", "program"}, {"pane", pane}, {"program", "orvane_query_client"}}))
        << event.dump();
  }
}

// A program lists every pane, but a terminal it may not read shows only
// where it is: no title, no folder. Once the user lets that run read
// panes, the same listing shows it whole; a run the user refused is
// refused again at once, asked nothing more, and still sees it withheld.
TEST_F(AutomationDisplay, APaneAProgramMayNotReadIsListedWithheldUntilTheUserLetsItRead) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const fs::path folder = freshFolder();
  x.type(markPrompts("kept-title") + "cd " + folder.string() + "\n");
  ASSERT_TRUE(commandEndedIn(folder));
  const std::string other = splitBesideFocused();
  ASSERT_EQ(other.size(), 32u);
  const std::string own = focusedShell();
  ASSERT_EQ(own.size(), 32u);
  const auto recordOf = [](const json& reply, const std::string& id) {
    const json list = data(reply);
    if (list.is_object())
      for (const json& record : list["terminals"])
        if (record.value("id", "") == id) return record;
    return json();
  };

  // Buttons from the left: Never, Once, Until It Exits.
  x.type("$Q list -- cat id=" + other.substr(0, 8) + " -- list >$HOME/allowed.txt &\n");
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << readFile(home / "allowed.txt");
  clickButton(app.pid(), *question, 2, 3);
  const std::vector<json> allowed = replies(home / "allowed.txt", 3);
  ASSERT_EQ(allowed.size(), 3u) << readFile(home / "allowed.txt");
  const json hidden = recordOf(allowed[0], other);
  ASSERT_TRUE(hidden.is_object()) << allowed[0].dump();
  EXPECT_EQ(hidden["withheld"], true) << hidden.dump();
  EXPECT_EQ(hidden["title"], "") << hidden.dump();
  EXPECT_FALSE(hidden.contains("workingDirectory")) << hidden.dump();
  EXPECT_EQ(hidden["kind"], "terminal");
  EXPECT_EQ(hidden["workspace"], "Workspace 1");
  EXPECT_EQ(hidden["focused"], false);
  const json mine = recordOf(allowed[0], own);
  EXPECT_FALSE(mine.contains("withheld")) << mine.dump();
  EXPECT_EQ(mine["focused"], true) << mine.dump();
  EXPECT_EQ(allowed[1].value("ok", false), true) << allowed[1].dump();
  const json shown = recordOf(allowed[2], other);
  EXPECT_FALSE(shown.contains("withheld")) << shown.dump();
  EXPECT_EQ(shown["title"], "kept-title") << shown.dump();
  EXPECT_EQ(shown.value("workingDirectory", ""), folder.string()) << shown.dump();

  // A new run, refused: its second read is refused without a question.
  x.type("$Q list -- cat id=" + other.substr(0, 8) + " -- tail id=" + other.substr(0, 8) +
         " -- whoami -- list >$HOME/refused.txt &\n");
  question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the new run was not asked: " << readFile(home / "refused.txt");
  clickButton(app.pid(), *question, 0, 3);
  const std::vector<json> refused = replies(home / "refused.txt", 5);
  ASSERT_EQ(refused.size(), 5u) << readFile(home / "refused.txt");
  EXPECT_EQ(recordOf(refused[0], other)["withheld"], true) << refused[0].dump();
  const std::string denial =
      "The user did not allow orvane_query_client to read panes. Ask the user what to do; do not look for "
      "another "
      "way.";
  for (size_t i : {1, 2}) {
    EXPECT_EQ(refused[i].value("code", 0), -10005) << refused[i].dump();
    EXPECT_EQ(refused[i].value("message", ""), denial) << refused[i].dump();
  }
  const json standing = data(refused[3]);
  ASSERT_TRUE(standing.is_object()) << refused[3].dump();
  EXPECT_EQ(standing["permissions"][0],
            json({{"permission", "read-panes"}, {"answer", "refused"}, {"until", "until-exit"}}))
      << standing.dump();
  EXPECT_EQ(recordOf(refused[4], other)["withheld"], true) << refused[4].dump();
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "the refused run was asked again";
}

// What the caller of a whoami reply is ("user", "program", ...), or the
// reply as text when it is not a successful one.
std::string callerOf(const json& reply) {
  const json info = reply.is_object() && reply.value("ok", false) && reply.contains("data")
                        ? json::parse(reply["data"].get<std::string>(), nullptr, false)
                        : json();
  return info.is_object() ? info.value("caller", "") + info.value("program", "") : reply.dump();
}

constexpr std::string_view kReplaced = "has been replaced by another since it reached Orvane";
const std::string kExecdShell = "/bin/bash -c 'cat <&4 >&3; tail -c +5 <&3; echo'";

// A program connects, then a shell takes its place and sends on the
// connection it opened: read as it is then, the shell would be looked
// through to the prompt behind it and taken for the user.
TEST_F(AutomationDisplay, AShellExecdOnAProgramsConnectionIsRefusedNeverTakenForTheUser) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  x.type("$Q --connect-then-exec whoami --exec " + kExecdShell + " >$HOME/execd.txt\n");
  const std::vector<json> execd = replies(home / "execd.txt", 1);
  ASSERT_EQ(execd.size(), 1u) << readFile(home / "execd.txt");
  EXPECT_EQ(execd[0].value("code", 0), -10005) << execd[0].dump();
  EXPECT_NE(execd[0].value("message", "").find(kReplaced), std::string::npos) << execd[0].dump();

  // The program asking for itself is the program it is.
  x.type("$Q whoami >$HOME/direct.txt\n");
  const std::vector<json> direct = replies(home / "direct.txt", 1);
  ASSERT_EQ(direct.size(), 1u);
  EXPECT_EQ(callerOf(direct[0]), "programorvane_query_client");
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a question was asked";
}

// The staged install tree again, with the test's client as its companion:
// the executable as a link of the stage's, so that it finds its tree where
// it is started from.
fs::path stageWithTheClientAsCompanion(const fs::path& root) {
  const fs::path stage = ORVANE_STAGE_DIR;
  fs::create_directories(root / "bin");
  fs::create_directories(root / "libexec" / "orvane");
  for (const auto& [from, to] : {std::pair{stage / "bin" / "orvane", root / "bin" / "orvane"},
                                 std::pair{fs::path(ORVANE_QUERY_CLIENT), root / "libexec" / "orvane" / "orvane"}}) {
    std::error_code linked;
    fs::create_hard_link(from, to, linked);
    if (linked) fs::copy_file(from, to);
  }
  fs::create_directory_symlink(stage / "share", root / "share");
  return root / "bin" / "orvane";
}

// The staged application with the test's client as its companion, whose
// path the environment's C holds.
AppOptions withTheClientAsCompanion(const fs::path& home, std::map<std::string, std::string> environment) {
  const fs::path tree = home / "tree";
  environment["C"] = (tree / "libexec" / "orvane" / "orvane").string();
  return AppOptions{.program = stageWithTheClientAsCompanion(tree), .environment = std::move(environment)};
}

// At most 32 follow the events at once: of 33 companions that one script
// starts once the user has let it read, one is told so and the others
// stream; once they have had their event and gone, a new follower is taken
// again.
TEST_F(AutomationDisplay, TheThirtyThirdFollowerIsRefusedUntilTheOthersHaveGone) {
  const AppOptions options = withTheClientAsCompanion(home, environment());
  const std::string companion = options.environment.at("C");
  App app(home, options);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  constexpr int kFollowers = 33;
  const auto output = [&](int i) { return home / ("f" + std::to_string(i) + ".txt"); };
  // The script's first read is asked; the answer holds for the followers
  // it starts after it.
  std::ofstream(home / "follow.sh") << "\"$C\" events >\"$HOME/asked.txt\"; for i in $(seq 0 " << kFollowers - 1
                                    << "); do \"$C\" --frames=2 events follow=true newOnly=true "
                                       "types=pane.opened >\"$HOME/f$i.txt\" & done; wait; touch \"$HOME/done\"\n";
  x.type("bash $HOME/follow.sh\n");
  // Buttons from the left: Never, Once, Until It Exits.
  const std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked";
  clickButton(app.pid(), *question, 2, 3);

  int streaming = 0;
  std::vector<std::string> refusals;
  for (int i = 0; i < kFollowers; ++i) {
    const std::vector<json> lines = replies(output(i), 1);
    ASSERT_EQ(lines.size(), 1u) << "follower " << i << ": " << readFile(output(i));
    if (lines[0].contains("stream")) {
      ++streaming;
      continue;
    }
    EXPECT_EQ(lines[0].value("code", 0), -1708) << lines[0].dump();
    refusals.push_back(lines[0].value("message", ""));
  }
  EXPECT_EQ(streaming, 32);
  EXPECT_EQ(refusals, std::vector<std::string>{"Orvane has 32 followers already."});
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; })) << "a follower asked again";

  // A new pane is the event they wait for; then they leave.
  x.focus(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "done"); })) << "the followers did not end";
  // Typed at the prompt, the companion is the user's, who is asked nothing.
  x.type(companion + " --frames=1 events follow=true newOnly=true >$HOME/again.txt\n");
  const std::vector<json> again = replies(home / "again.txt", 1);
  ASSERT_EQ(again.size(), 1u) << readFile(home / "again.txt");
  EXPECT_TRUE(again[0].contains("stream")) << again[0].dump();
}

// The companion typed at a prompt is the user, who is asked nothing; run
// in a program's place, after that program reached Orvane, or with a
// shell in its own place, it is no user.
TEST_F(AutomationDisplay, TheCompanionAtAPromptIsTheUserButNeverInAProgramsPlace) {
  const AppOptions options = withTheClientAsCompanion(home, this->environment());
  std::map<std::string, std::string> environment = options.environment;
  App app(home, options);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  // Typed as the command the prompt runs, by its path.
  x.type(environment["C"] + " whoami >$HOME/user.txt\n");
  const std::vector<json> user = replies(home / "user.txt", 1);
  ASSERT_EQ(user.size(), 1u);
  EXPECT_EQ(callerOf(user[0]), "user");

  x.type("$Q whoami --exec $C whoami >$HOME/program.txt\n");
  const std::vector<json> program = replies(home / "program.txt", 2);
  ASSERT_EQ(program.size(), 2u) << readFile(home / "program.txt");
  EXPECT_EQ(callerOf(program[0]), "programorvane_query_client");
  EXPECT_EQ(program[1].value("code", 0), -10005) << program[1].dump();
  EXPECT_NE(program[1].value("message", "").find(kReplaced), std::string::npos) << program[1].dump();

  x.type("$C --connect-then-exec whoami --exec " + kExecdShell + " >$HOME/shell.txt\n");
  const std::vector<json> shell = replies(home / "shell.txt", 1);
  ASSERT_EQ(shell.size(), 1u) << readFile(home / "shell.txt");
  EXPECT_EQ(shell[0].value("code", 0), -10005) << shell[0].dump();
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a question was asked";
}

// The user's own settings import is asked about only for the settings that
// run commands or protect what is typed, at each import, by a question of
// its own with Change and Don't Change; Change writes them, Don't Change
// imports the rest, and both answers are logged as the user's in the pane.
TEST_F(AutomationSettingsDisplay, TheUsersImportAsksOnlyToChangeProtectedSettings) {
  const AppOptions options = withTheClientAsCompanion(home, environment());
  App app(home, options);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string pane = focusedShell();
  ASSERT_EQ(pane.size(), 32u) << pane;
  // Typed as the command the prompt runs, by its path.
  x.type(options.environment.at("C") + " settingsImport " + cursorAndOutput("underline", "always") +
         " -- settingsImport " + cursorAndOutput("block", "never") +
         " -- settingsExport -- events types=access.allowed,access.refused >$HOME/mine.txt\n");
  // Buttons from the left: Don't Change, Change. The tree shows each line
  // break as a space.
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the protected setting was not asked about: " << readFile(home / "mine.txt");
  treeWith(app, {"label\tChange protected settings?", "push button\tDon't Change", "push button\tChange"});
  EXPECT_TRUE(treeShows(app,
                        "A orvane settings command you ran would change these settings, which run commands or "
                        "protect what you type. It runs in " +
                            pane.substr(0, 7) + ".  terminal.restore-output: ask \u2192 always"));
  clickButton(app.pid(), *question, 1, 2);
  question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the second import did not ask again: " << readFile(home / "mine.txt");
  EXPECT_TRUE(treeShows(app, "terminal.restore-output: always \u2192 never"));
  clickButton(app.pid(), *question, 0, 2);

  const std::vector<json> lines = replies(home / "mine.txt", 4);
  ASSERT_EQ(lines.size(), 4u) << readFile(home / "mine.txt");
  EXPECT_EQ(data(lines[0])["keys"], json::array({"cursor-style", "terminal.restore-output"})) << lines[0].dump();
  const json refused = data(lines[1]);
  EXPECT_EQ(refused["keys"], json::array({"cursor-style"})) << lines[1].dump();
  EXPECT_EQ(refused["skipped"], json::array({"terminal.restore-output"})) << lines[1].dump();
  const std::string exported = data(lines[2]).dump();
  EXPECT_NE(exported.find(R"({"key":"terminal.restore-output","value":"always"})"), std::string::npos)
      << exported;
  EXPECT_NE(exported.find(R"({"key":"cursor-style","value":"block"})"), std::string::npos) << exported;

  const json events = data(lines[3])["events"];
  ASSERT_EQ(events.size(), 2u) << lines[3].dump();
  const struct {
    const char* type;
    const char* state;
  } expected[] = {{"access.allowed", "once"}, {"access.refused", "never"}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(events[i]["type"], expected[i].type) << events[i].dump();
    EXPECT_EQ(events[i]["what"], "change-protected-settings") << events[i].dump();
    EXPECT_EQ(events[i]["state"], expected[i].state) << events[i].dump();
    EXPECT_EQ(events[i]["actor"], json({{"kind", "user"}, {"pane", pane}})) << events[i].dump();
  }
}

// The companion updated while it runs (its file replaced by a new one) is
// still the companion it started as: typed at the prompt, it is the user.
TEST_F(AutomationDisplay, TheCompanionUpdatedWhileItRunsIsStillTheCompanion) {
  const AppOptions options = withTheClientAsCompanion(home, this->environment());
  const fs::path companion = options.environment.at("C");
  App app(home, options);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Typed as the command the prompt runs, by its path.
  x.type(companion.string() + " --delay=3 whoami >$HOME/user.txt\n");
  // Replaced once it runs, before it asks.
  ASSERT_TRUE(waitFor([&] {
    std::error_code error;
    for (auto it = fs::directory_iterator("/proc", error); !error && it != fs::directory_iterator();
         it.increment(error)) {
      std::error_code unreadable;
      if (fs::read_symlink(it->path() / "exe", unreadable) == companion) return true;
    }
    return false;
  })) << "the companion did not start";
  fs::remove(companion);
  fs::copy_file(ORVANE_QUERY_CLIENT, companion);
  const std::vector<json> user = replies(home / "user.txt", 1);
  ASSERT_EQ(user.size(), 1u);
  EXPECT_EQ(callerOf(user[0]), "user");
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "a question was asked";
}

// The companion run by a script is that script's, named after the shell
// or interpreter and the script file; through a wrapper at the prompt, or
// by inline code, it is the user's or the interpreter's.
TEST_F(AutomationDisplay, TheCompanionRunByAScriptIsNamedAfterTheScript) {
  const AppOptions options = withTheClientAsCompanion(home, this->environment());
  std::map<std::string, std::string> environment = options.environment;
  App app(home, options);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "build.sh") << "\"$C\" whoami\n";
  std::ofstream(home / "tool.py") << "import os, subprocess\nsubprocess.run([os.environ['C'], 'whoami'])\n";
  const struct {
    std::string line, caller;
  } cases[] = {
      {"bash " + (home / "build.sh").string(), "programbash build.sh"},
      {"python3 -u " + (home / "tool.py").string(), "programpython3 tool.py"},
      {"python3 -c 'import os, subprocess; subprocess.run([os.environ[\"C\"], \"whoami\"])'", "programpython3"},
      {"env " + environment["C"] + " whoami", "user"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const fs::path out = home / ("caller" + std::to_string(i) + ".txt");
    x.type(cases[i].line + " >" + out.string() + "\n");
    const std::vector<json> got = replies(out, 1);
    ASSERT_EQ(got.size(), 1u) << cases[i].line << ": " << readFile(out);
    EXPECT_EQ(callerOf(got[0]), cases[i].caller) << cases[i].line;
  }
}

// Two windows, the companion at the second's prompt: the listing numbers
// each terminal's window and only the key window's terminal is focused;
// a command inserted into the first window's terminal runs there and
// leaves the keys where they were; focusing that terminal brings its
// window forward with the keys.
TEST_F(AutomationDisplay, TheCompanionNamesEachTerminalsWindowAndActsOnTheOthers) {
  // Under a window manager, which decides what the keys reach.
  WindowManager manager(x, home);
  if (!manager.running()) GTEST_SKIP() << "needs openbox (scripts/setup installs it)";
  const AppOptions options = withTheClientAsCompanion(home, this->environment());
  const std::string companion = options.environment.at("C");
  App app(home, options);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  x.type("echo $ORVANE_TERMINAL_ID >$HOME/first.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "first.txt").size() == 33; })) << readFile(home / "first.txt");
  const std::string firstID = readFile(home / "first.txt").substr(0, 32);
  const ::Window second = openWindow(app, 20s);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(second); })) << "the new window has not the keys";

  const auto listed = [&](const std::string& file) {
    x.type(companion + " list >$HOME/" + file + "\n");
    const std::vector<json> got = replies(home / file, 1);
    return got.size() == 1 ? data(got[0]) : json();
  };
  const json list = listed("list.txt");
  ASSERT_TRUE(list.is_object()) << readFile(home / "list.txt");
  ASSERT_EQ(list["terminals"].size(), 2u) << list.dump();
  for (const json& terminal : list["terminals"]) {
    const bool ofFirst = terminal["id"] == firstID;
    EXPECT_EQ(terminal["window"], ofFirst ? 1 : 2) << terminal.dump();
    EXPECT_EQ(terminal["focused"], !ofFirst) << terminal.dump();
  }

  x.type(companion + " insert id=" + firstID.substr(0, 8) +
         " 'text=echo $ORVANE_TERMINAL_ID >$HOME/ran.txt' run=true >$HOME/insert.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "ran.txt") == firstID + "\n"; }))
      << "ran in " << readFile(home / "ran.txt") << "; " << readFile(home / "insert.txt");
  EXPECT_TRUE(x.focusIsIn(second)) << "the insertion took the keys";

  x.type(companion + " focus id=" + firstID.substr(0, 8) + " >$HOME/focus.txt\n");
  const std::vector<json> focused = replies(home / "focus.txt", 1);
  ASSERT_EQ(focused.size(), 1u);
  EXPECT_EQ(focused[0]["ok"], true) << focused[0].dump();
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(first); })) << "the first window did not come forward";
  const json after = listed("after.txt");
  ASSERT_TRUE(after.is_object()) << readFile(home / "after.txt");
  for (const json& terminal : after["terminals"])
    EXPECT_EQ(terminal["focused"], terminal["id"] == firstID) << terminal.dump();
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 2u) << "a question was asked";
}

TEST_F(AutomationDisplay, BadRequestsGetTheirErrorsAndTheApplicationGoesOnAnswering) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const fs::path socket = home / "run/orvane" / (std::to_string(app.pid()) + ".sock");
  const size_t descriptors = openDescriptors(app.pid());

  // Connects and says nothing: the application hangs up on it.
  Peer silent(socket);
  ASSERT_TRUE(silent.connected());
  const auto silentSince = std::chrono::steady_clock::now();
  // Asks and never reads its answer.
  Peer deaf(socket);
  ASSERT_TRUE(deaf.send(frame(json{{"version", 2}, {"query", query("list")}}.dump())));

  json wrongType = query("tail");
  wrongType["lines"] = "ten";
  const struct Case {
    const char* what;
    std::string bytes;
    int64_t code;
    std::string message;
  } cases[] = {
      {"a frame over the limit", std::string("\x00\x40\x00\x01", 4), -1700,
       "A frame of 4194305 bytes is over the limit."},
      {"a body that is not JSON", frame("not json"), -1700, "The request was not understood."},
      {"JSON that is no request", frame("[1,2]"), -1700, "The request was not understood."},
      {"another version", frame(R"({"version":1,"query":{}})"), -10008,
       "This Orvane does not speak version 1 of the orvane command's protocol."},
      {"an unknown verb", frame(json{{"version", 2}, {"query", query("ls")}}.dump()), -1700,
       "The request was not understood."},
      {"a wrong type", frame(json{{"version", 2}, {"query", wrongType}}.dump()), -1700,
       "The request was not understood."},
      {"a caller outside every terminal", frame(json{{"version", 2}, {"query", query("list")}}.dump()), -10007,
       "This command does not run in a Orvane terminal; it asks through D-Bus instead."},
  };
  for (const Case& c : cases) {
    Peer peer(socket);
    ASSERT_TRUE(peer.connected()) << c.what;
    ASSERT_TRUE(peer.send(c.bytes)) << c.what;
    const std::optional<std::string> body = peer.reply();
    ASSERT_TRUE(body) << c.what;
    const json reply = json::parse(*body, nullptr, false);
    EXPECT_EQ(reply.value("ok", true), false) << c.what;
    EXPECT_EQ(reply.value("code", 0), c.code) << c.what;
    EXPECT_EQ(reply.value("message", ""), c.message) << c.what;
    if (c.code == -10008) {
      EXPECT_EQ(reply["versions"], json::array({2}));
    }
  }

  // Two hundred at once: each is answered or dropped, nothing else.
  std::vector<std::unique_ptr<Peer>> crowd;
  for (int i = 0; i < 200; ++i) {
    crowd.push_back(std::make_unique<Peer>(socket));
    if (crowd.back()->connected()) crowd.back()->send(frame(json{{"version", 2}, {"query", query("list")}}.dump()));
  }
  size_t answered = 0;
  for (auto& peer : crowd) {
    if (!peer->connected()) continue;
    const std::optional<std::string> body = peer->reply();
    if (body) {
      ++answered;
      EXPECT_EQ(json::parse(*body, nullptr, false).value("code", 0), -10007);
    } else {
      EXPECT_TRUE(peer->closed) << "neither answered nor dropped";
    }
  }
  EXPECT_GT(answered, 0u);
  crowd.clear();

  // A program in a terminal still gets its answers, errors included.
  x.type("$Q cat id=ffffffff -- list >$HOME/after.txt\n");
  const std::vector<json> after = replies(home / "after.txt", 2);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].value("code", 0), -1728);
  EXPECT_EQ(after[0].value("message", ""), "No live terminal matches ffffffff.");
  EXPECT_EQ(after[1].value("ok", false), true);

  EXPECT_FALSE(silent.reply(20s)) << "the silent client got an answer";
  EXPECT_TRUE(silent.closed);
  EXPECT_GE(std::chrono::steady_clock::now() - silentSince, 9s);
  EXPECT_TRUE(waitFor([&] { return openDescriptors(app.pid()) <= descriptors; }, 20s))
      << openDescriptors(app.pid()) << " descriptors open, " << descriptors << " before";

  // Under the sanitizers a leak would end the process with a failure.
  x.closeWindow(window);
  EXPECT_EQ(app.waitForExit(), 0);
}

// At most 64 connections are held at once: a 65th caller is not heard
// while 64 silent ones are, and is answered as soon as one of them hangs
// up, well before the silent ones would have timed out.
TEST_F(AutomationDisplay, TheSixtyFifthCallerIsHeardOnlyOnceOneOfSixtyFourHangsUp) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const fs::path socket = home / "run/orvane" / (std::to_string(app.pid()) + ".sock");
  const std::string list = frame(json{{"version", 2}, {"query", query("list")}}.dump());

  // A connect finds the kernel's queue full while the application is still
  // taking the ones before it; it is tried again.
  const auto connect = [&] {
    std::unique_ptr<Peer> peer;
    waitFor([&] {
      peer = std::make_unique<Peer>(socket);
      return peer->connected();
    }, 10s);
    return peer;
  };
  std::vector<std::unique_ptr<Peer>> silent;
  const auto heldSince = std::chrono::steady_clock::now();
  for (int i = 0; i < 64; ++i) {
    silent.push_back(connect());
    ASSERT_TRUE(silent.back()->connected()) << "connection " << i;
  }
  const std::unique_ptr<Peer> last = connect();
  ASSERT_TRUE(last->connected());
  ASSERT_TRUE(last->send(list));
  EXPECT_FALSE(last->reply(1s)) << "the 65th was answered while 64 were held";
  EXPECT_FALSE(last->closed) << "the 65th was hung up on";

  silent.front().reset();
  const std::optional<std::string> body = last->reply(5s);
  ASSERT_TRUE(body) << "the 65th was not heard once one hung up";
  EXPECT_EQ(json::parse(*body, nullptr, false).value("code", 0), -10007) << *body;
  // Held connections time out after ten seconds and would let it in anyway.
  EXPECT_LT(std::chrono::steady_clock::now() - heldSince, 10s);
}

// A larger font leaves fewer columns and a smaller one more: the output,
// its history included, is wrapped again each time, so a line longer than
// the terminal is never cut and reads back whole.
TEST_F(AutomationDisplay, FewerAndMoreColumnsWrapTheOutputAgainWithoutLosingAny) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string longLine = std::string(150, 'A') + "B\n";
  x.type("clear; for i in $(seq 1 90); do echo line-$i; done; printf 'A%.0s' $(seq 1 150); echo B; "
         "stty size >$HOME/size0\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "size0").ends_with('\n'); }));
  const std::string before = readFile(home / "size0");
  // The shell learns the new size at its next command.
  const auto sizeOnceChanged = [&](const std::string& name) {
    std::string size;
    EXPECT_TRUE(waitFor([&] {
      fs::remove(home / name);
      x.type("stty size >$HOME/" + name + "\n");
      waitFor([&] { return readFile(home / name).ends_with('\n'); }, 10s);
      size = readFile(home / name);
      return !size.empty() && size != before;
    }));
    return size;
  };
  const auto expectAllOutput = [&](const std::string& read, const std::string& when) {
    const std::string text = "\n" + read;
    for (int i = 1; i <= 90; ++i) EXPECT_NE(text.find("\nline-" + std::to_string(i) + "\n"), std::string::npos) << when << i;
    EXPECT_NE(text.find("\n" + longLine), std::string::npos) << when << text;
  };

  x.focus(window);
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  const std::string narrow = sizeOnceChanged("size1");
  x.type("$Q cat id=. >$HOME/narrow.txt\n");
  const std::vector<json> narrowRead = replies(home / "narrow.txt", 1);
  ASSERT_EQ(narrowRead.size(), 1u) << narrow;
  expectAllOutput(narrowRead[0].value("data", ""), "narrower (" + narrow + "): ");

  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_minus);
  ASSERT_TRUE(waitFor([&] {
    fs::remove(home / "size2");
    x.type("stty size >$HOME/size2\n");
    waitFor([&] { return readFile(home / "size2").ends_with('\n'); }, 10s);
    return readFile(home / "size2") == before;
  })) << readFile(home / "size2") << " after " << before;
  x.type("$Q cat id=. >$HOME/wide.txt\n");
  const std::vector<json> wideRead = replies(home / "wide.txt", 1);
  ASSERT_EQ(wideRead.size(), 1u);
  expectAllOutput(wideRead[0].value("data", ""), "wide again: ");
}

// The text of the terminal's scrollback and screen, with a line feed at
// both ends, once a command line typed into its shell has run; empty when
// the read failed.
class TerminalTextDisplay : public AutomationDisplay {
 protected:
  std::string textAfter(const std::string& command) {
    fs::remove(home / "read.txt");
    x.type(command + "; $Q cat id=. >$HOME/read.txt\n");
    return readIn("read.txt");
  }

  // A terminal cursor that does not blink, for scrolledBackThen: a blink
  // would pass for the rows moving, and the read would come before them.
  void stillTerminalCursor() {
    presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--cursor-style-blink=false\"]"})");
  }

  // Prints 300 numbered rows, scrolls the pane back to the first of them,
  // and then runs `afterwards` in the background (after stillTerminalCursor).
  void scrolledBackThen(::Window window, const std::string& afterwards) {
    x.type("clear; seq -f 'row-%g' 300; : >$HOME/printed; (until [ -e $HOME/go ]; do sleep 0.1; done; " +
           afterwards + ") &\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "printed") && x.settle(window); }));
    const std::vector<unsigned long> bottom = x.pixels(window);
    x.chord({XK_Control_L, XK_Shift_L}, XK_Home);
    ASSERT_TRUE(waitFor([&] { return x.pixels(window) != bottom && x.settle(window); })) << "the pane did not scroll";
    std::ofstream(home / "go");
  }

  // A tmux server on a socket in the home folder, ended with the test.
  struct TmuxServer {
    fs::path socket;
    ~TmuxServer() { (void)std::system(("tmux -S '" + socket.string() + "' kill-server 2>/dev/null").c_str()); }
    bool kill() const { return std::system(("tmux -S '" + socket.string() + "' kill-server").c_str()) == 0; }
  };
  // The engine's log, where the tmux viewer says what it asks.
  fs::path log() const { return home / "output.log"; }
  AppOptions logging() const {
    auto env = environment();
    env["PLINKET_LOG"] = "stderr";
    return AppOptions{.output = log(), .environment = env};
  }
  // How often the viewer has asked tmux `command`.
  size_t tmuxAsked(const std::string& command) const {
    const std::string asked = "tmux viewer action=terminal.tmux.viewer.Viewer.Action{ .command = \"" + command;
    const std::string text = readFile(log());
    size_t n = 0;
    for (size_t at = text.find(asked); at != std::string::npos; at = text.find(asked, at + 1)) ++n;
    return n;
  }

  // The text a `$Q cat` wrote to `file`, between line feeds.
  std::string readIn(const std::string& file) {
    const std::vector<json> read = replies(home / file, 1);
    EXPECT_EQ(read.size(), 1u) << readFile(home / file);
    return read.size() == 1 ? "\n" + read[0].value("data", "") + "\n" : "";
  }
};

// The scrollback memory that the user sets bounds what a terminal keeps:
// at the smallest, the oldest of five thousand lines are gone and the
// newest stay; with the standard memory every line stays.
TEST_F(TerminalTextDisplay, TheScrollbackMemorySetBoundsTheLinesATerminalKeeps) {
  for (const bool smallest : {true, false}) {
    SCOPED_TRACE(smallest ? "smallest" : "standard");
    fs::remove(defaultsFile(home));
    if (smallest)
      presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--scrollback-limit=0\"]"})");
    App app(home, environment());
    ASSERT_NE(start(app), 0u);
    const std::string text = textAfter("seq -f 'line-%g' 5000");
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("\nline-5000\n"), std::string::npos)
        << text.substr(text.size() - std::min<size_t>(text.size(), 500));
    EXPECT_EQ(text.find("\nline-1\n") == std::string::npos, smallest);
  }
}

// What a process has handed back for the system to take when it needs it
// (MADV_FREE), in KiB: where a terminal's history goes once compressed.
long lentKiB(pid_t pid) {
  std::istringstream lines(readFile("/proc/" + std::to_string(pid) + "/smaps_rollup"));
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("LazyFree:")) return std::stol(line.substr(std::string_view("LazyFree:").size()));
  return -1;
}

// A long history left alone is compressed and its memory handed back to
// the system; scrolled to its top it shows its first line again, and read
// whole it holds every line in order.
TEST_F(TerminalTextDisplay, AnIdleHistoryIsCompressedAndComesBackWholeWhenShownAndRead) {
  stillTerminalCursor();
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const long before = lentKiB(app.pid());
  ASSERT_GE(before, 0) << "the kernel does not say what a process has handed back";
  constexpr int kLines = 30000;
  x.type("clear; seq -f 'kept-%g' " + std::to_string(kLines) +
         "; : >$HOME/printed; (until [ -e $HOME/go ]; do sleep 0.1; done; $Q cat id=. screen=true "
         ">$HOME/shown.txt) &\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "printed"); }));
  // Some forty pages of history, each compressed to a small part of it.
  EXPECT_TRUE(waitFor([&] { return lentKiB(app.pid()) > before + 8 * 1024; }))
      << "handed back " << lentKiB(app.pid()) - before << " KiB";
  ASSERT_TRUE(x.settle(window));
  const std::vector<unsigned long> bottom = x.pixels(window);
  x.chord({XK_Control_L, XK_Shift_L}, XK_Home);
  ASSERT_TRUE(waitFor([&] { return x.pixels(window) != bottom && x.settle(window); })) << "the pane did not scroll";
  std::ofstream(home / "go");
  const std::string shown = readIn("shown.txt");
  EXPECT_NE(shown.find("\nkept-1\nkept-2\n"), std::string::npos) << shown;

  std::string every = "\n";
  for (int i = 1; i <= kLines; ++i) every += "kept-" + std::to_string(i) + "\n";
  const std::string text = textAfter(":");
  EXPECT_NE(text.find(every), std::string::npos) << text.substr(0, 300);
}

// One write of twenty million bytes, wrapped over many rows, reaches the
// screen whole: the line after it shows, as do the write's last bytes.
TEST_F(TerminalTextDisplay, OneHugeWriteReachesTheScreenAndTheLineAfterItShows) {
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  const std::string text =
      textAfter("python3 -c 'import os; os.write(1, b\"y\" * 19999990 + b\"huge-tail\\n\")'; echo after-$((1+1))");
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("yhuge-tail\nafter-2\n"), std::string::npos) << text.substr(text.size() - std::min<size_t>(text.size(), 500));
}

// A screen cleared while a prompt is its lowest text goes into the
// scrollback; one cleared below a program's output is erased.
TEST_F(TerminalTextDisplay, AScreenClearedAtAPromptGoesIntoTheScrollback) {
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  const std::string text =
      textAfter("printf 'kept-%s\\n\\e]133;A\\a$ \\e[2J' 42; printf 'gone-%s\\n' 42; printf '\\e[2J'");
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("\nkept-42\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\ngone-42\n"), std::string::npos) << text;
}

// The character sets that programs designate draw what they stand for: the
// line drawing of DEC Special Graphics through G0, a shift to G1 and a
// single shift of G2, and the pound sign of the British set shifted in.
TEST_F(TerminalTextDisplay, DesignatedCharacterSetsDrawLinesAndThePoundSign) {
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  const std::string text =
      textAfter("printf 'a:\\e(0lqqk\\e(B\\nb:\\e)0\\016lqk\\017q\\nc:\\e*0\\eNqq\\nd:\\e*A\\en#\\017#\\n'");
  ASSERT_FALSE(text.empty());
  const std::vector<std::string> drawn = {"a:\u250c\u2500\u2500\u2510", "b:\u250c\u2500\u2510q", "c:\u2500q",
                                          "d:\u00a3#"};
  for (const std::string& line : drawn)
    EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line << " in" << text;
}

// What a program's editing sequences leave on a cleared screen: each is
// printed by a script of its own, and the screen's text must then hold the
// line given.
TEST_F(TerminalTextDisplay, EditingSequencesLeaveTheScreenAsTheProgramAsked) {
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  struct Case {
    std::string name, sequence, line;
  };
  const std::vector<Case> cases = {
      {"insert mode", R"(i:abcdef\r\e[2C\e[4hXY\e[4l\n)", "i:XYabcdef"},
      {"no wraparound", R"(w:\e[?7l%0300dZ\e[?7h\n)", "w:" + std::string(77, '0') + "Z"},
      {"repeat", R"(r:x\e[4b\n)", "r:xxxxx"},
      {"erase characters", R"(e:abcdef\e[4D\e[2X\n)", "e:ab  ef"},
      {"delete characters", R"(d:abcdef\e[4D\e[2P\n)", "d:abef"},
      {"insert characters", R"(h:abcdef\e[4D\e[2@\n)", "h:ab  cdef"},
      {"tab stops cleared and set", R"(t:\e[3g\e[6G\eH\rt:\tX\e[?5W\n)", "t:   X"},
      {"selective erase spares protected cells", R"(s:ab\e[1"qcd\e[0"q\e[4D\e[?2K\n)", "    cd"},
      {"protected area spared by an erase", R"(q:ab\eVcd\eW\e[4D\e[2K\n)", "    cd"},
      {"side margins wrap", R"(m:start\e[?69h\e[3;6s\e[1;3Habcdefgh\e[?69l\e[4;1H)", "m:abcdt\n  efgh"},
      {"characters inserted within side margins", R"(n:abcdef\e[?69h\e[1;4s\e[1G\e[2@\e[?69l\n)", "  n:cdef"},
      {"column inserted within side margins", R"(o:abcdef\e[?69h\e[3;6s\e[1;3H\e[\x27}\e[?69l\n)", "o: abcef"},
      {"back index at the left margin", R"(y:abcdef\e[?69h\e[3;6s\e[1;3H\e6Z\e[?69l\e[3;1H)", "y:Zabcef"},
      {"forward index at the right margin", R"(x:abcdef\e[?69h\e[3;6s\e[1;6H\e9Z\e[?69l\e[3;1H)", "x:bcdZef"},
      {"nothing printed on the status line", R"(l:\e[1$}hidden\e[0$}shown\n)", "l:shown"},
      {"cursor back from the alternate screen", R"(a:12345\e[3D\e[?1049h\e[Hxyz\e[?1049lQ\n)", "a:12Q45"},
      {"cursor saved around the alternate screen", R"(b:12345\e[3D\e[?1048h\e[?1047h\e[Hxyz\e[?1047l\e[?1048lQ\n)",
       "b:12Q45"},
      {"backspace wraps back over a wrapped row", R"(\e[?45hv:%078dbc\b\b\bZ\e[?45l\n)",
       "v:" + std::string(77, '0') + "Zbc"},
      {"backspace stops at the start of a line", R"(\e[?45hu:\nab\b\b\bZ\e[?45l\n)", "Zb"},
      {"backspace wraps back over any row", R"(\e[?1045hx:\nab\b\b\bZ\e[?1045l\n)",
       "x:" + std::string(77, ' ') + "Z"},
      {"tab back", R"(k:\e[20GX\e[2ZY\n)", "k:      Y          X"},
      {"column and row relative", R"(\e[2a\e[1ej:\e[3aQ\n)", "  j:   Q"},
      {"next and previous line", R"(f:1\e[2Eg:2\e[Fh:3\n\n)", "h:3"},
      {"column absolute", R"(c:\e[6`C\n)", "c:   C"},
      {"columns deleted", R"(z:abcdef\e[1;3H\e[2\x27~\e[3;1H)", "z:cdef"},
      {"legacy alternate screen keeps its text",
       R"(\e[?47h\e[2J\e[Hkept-47\e[?47l\e[?47h\e[5;1H)", "kept-47"},
  };
  for (const auto& [name, sequence, line] : cases) {
    std::ofstream(home / "case.sh") << "printf '" << sequence << "'\n";
    const std::string text = textAfter("clear; printf '\\e[3J'; bash $HOME/case.sh");
    EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << name << ":" << text;
    // Back on the shell's screen for the next case.
    x.type("printf '\\e[?47l'\n");
  }
}

// A styled read spells a palette colour as the colour the terminal shows
// now: the user's, then the one a program set in its place.
TEST_F(TerminalTextDisplay, AStyledReadSpellsPaletteColoursAsTheTerminalShowsThem) {
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--palette=1=#aa0011\"]"})");
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  const auto styled = [&](const std::string& command, const std::string& file) {
    x.type(command + "; $Q cat id=. ansi=true >$HOME/" + file + "\n");
    const std::vector<json> read = replies(home / file, 1);
    EXPECT_EQ(read.size(), 1u) << readFile(home / file);
    return read.size() == 1 ? read[0].value("data", "") : "";
  };
  const std::string user = styled("clear; printf '\\e[31mred-%s\\e[m\\n' one", "user.txt");
  EXPECT_NE(user.find("\x1b[38;2;170;0;17mred-one"), std::string::npos) << user;
  const std::string set = styled("clear; printf '\\e]4;1;#112233\\a\\e[31mred-%s\\e[m\\n' two", "set.txt");
  EXPECT_NE(set.find("\x1b[38;2;17;34;51mred-two"), std::string::npos) << set;
}

// The last lines read count a line soft-wrapped over three rows as one,
// given whole and joined.
TEST_F(TerminalTextDisplay, TheLastLinesReadCountAWrappedLineAsOne) {
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  x.type("clear; tput cols >$HOME/cols.txt; echo above; printf 'w%.0s' $(seq 1 $(( $(tput cols) * 2 + 5 ))); echo; "
         "$Q tail id=. lines=1 >$HOME/tail.txt\n");
  const std::vector<json> read = replies(home / "tail.txt", 1);
  ASSERT_EQ(read.size(), 1u) << readFile(home / "tail.txt");
  std::string text = read[0].value("data", "");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const int columns = std::atoi(readFile(home / "cols.txt").c_str());
  ASSERT_GT(columns, 0);
  EXPECT_EQ(text, std::string(size_t(columns) * 2 + 5, 'w'));
}

// A read of the screen while the user has scrolled back gives the rows the
// pane shows, not those at the bottom.
TEST_F(TerminalTextDisplay, AReadOfTheScreenWhileScrolledBackGivesTheRowsShown) {
  stillTerminalCursor();
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_NO_FATAL_FAILURE(scrolledBackThen(window, "$Q cat id=. screen=true >$HOME/shown.txt"));
  const std::string text = readIn("shown.txt");
  EXPECT_EQ(text.find("\nrow-300\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nrow-1\n"), std::string::npos) << text;
}

// Output that arrives while the user reads back through the history leaves
// the rows shown where they are; a key typed brings the newest rows back.
TEST_F(TerminalTextDisplay, OutputWhileScrolledBackKeepsTheRowsShownUntilAKeyIsTyped) {
  stillTerminalCursor();
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_NO_FATAL_FAILURE(
      scrolledBackThen(window, "seq -f 'late-%g' 50; $Q cat id=. screen=true >$HOME/shown.txt"));
  std::string text = readIn("shown.txt");
  EXPECT_NE(text.find("\nrow-1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("late-"), std::string::npos) << text;
  x.type(": >$HOME/typed; $Q cat id=. screen=true >$HOME/typed.txt\n");
  text = readIn("typed.txt");
  EXPECT_NE(text.find("\nlate-50\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\nrow-1\n"), std::string::npos) << text;
}

// tmux in control mode talks to the terminal through one control stream:
// the terminal asks it for its version, its windows and its panes' text,
// none of which shows on the screen, and once tmux has ended the shell's
// screen and keys are back.
TEST_F(TerminalTextDisplay, ATmuxControlSessionIsAskedAboutItsPanesAndShowsNothing) {
  if (std::system("command -v tmux >/dev/null") != 0) GTEST_SKIP() << "needs tmux";
  App app(home, logging());
  ASSERT_NE(start(app), 0u);
  const TmuxServer tmux{home / "tmux"};
  x.type("tmux -CC -f /dev/null -S $HOME/tmux new-session 'echo pane-$((6*7)); exec sleep 600'\n");
  for (const std::string command : {"display-message -p", "list-windows -F", "capture-pane -p -e -q", "list-panes"})
    EXPECT_TRUE(waitFor([&] { return tmuxAsked(command) > 0; })) << command << " was not asked:\n" << readFile(log());
  ASSERT_TRUE(commandRunningIs(true));
  ASSERT_TRUE(tmux.kill());
  // Keys typed before the client has gone would be its own.
  ASSERT_TRUE(commandRunningIs(false));
  const std::string text = textAfter("echo back-$((2*3))");
  EXPECT_NE(text.find("\nback-6\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("pane-42"), std::string::npos) << text;
}

// A tmux session whose pane holds coloured text is asked for it, and tmux
// answers with the text's escapes as they stand, inside its control
// stream; the session then floods and grows a second pane, a second window
// and a zoomed pane while the terminal mirrors it. None of it shows on the
// screen, and the terminal comes back once tmux ends.
TEST_F(TerminalTextDisplay, ATmuxSessionWithColouredTextThatGrowsAndFloodsIsMirroredAndShowsNothing) {
  if (std::system("command -v tmux >/dev/null") != 0) GTEST_SKIP() << "needs tmux";
  App app(home, logging());
  ASSERT_NE(start(app), 0u);
  const TmuxServer tmux{home / "tmux"};
  // The test starts the server: its panes have the test's own home.
  std::ofstream(home / "grow.sh") << "cd '" << home.string() << "'\n"
                                     "printf '\\303\\251\\033[31mred\\033[0m\\n'\n"
                                     "while [ ! -e go ]; do sleep 0.1; done; seq 40000\n"
                                     "tmux split-window 'seq 3000; exec sleep 600'\n"
                                     "tmux new-window 'printf \"\\033[?1049h\\033[2J\\033[5;5Hfull\"; exec sleep 600'\n"
                                     "tmux resize-pane -Z -t :0.1\n"
                                     "tmux select-window -t :0; : >grown; exec sleep 600\n";
  // The coloured text is on the pane before the control client comes.
  ASSERT_EQ(std::system(("tmux -f /dev/null -S '" + tmux.socket.string() +
                         "' new-session -d -x 80 -y 24 \"bash '" + (home / "grow.sh").string() + "'\"")
                            .c_str()),
            0);
  ASSERT_TRUE(waitFor([&] {
    return std::system(("tmux -S '" + tmux.socket.string() + "' capture-pane -p | grep -q red").c_str()) == 0;
  }));
  x.type("tmux -CC -S $HOME/tmux attach\n");
  // Asked for the panes once their text has come.
  ASSERT_TRUE(waitFor([&] { return tmuxAsked("list-panes") >= 1; })) << readFile(log());
  std::ofstream(home / "go");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "grown"); }, 120s)) << readFile(log());
  // The second window's listing shows the viewer learnt of it.
  EXPECT_TRUE(waitFor([&] { return tmuxAsked("list-windows") >= 2; })) << readFile(log());
  ASSERT_TRUE(commandRunningIs(true));
  ASSERT_TRUE(tmux.kill());
  ASSERT_TRUE(commandRunningIs(false));
  const std::string text = textAfter("echo back-$((2*3))");
  EXPECT_NE(text.find("\nback-6\n"), std::string::npos) << text;
  for (const std::string shown : {"%output", "%end", "red", "40000"})
    EXPECT_EQ(text.find(shown), std::string::npos) << shown << " shows:\n" << text;
}

// A title a program sets is taken up to 255 bytes; a longer one, or one
// that is no UTF-8 text, leaves the title as it was.
TEST_F(TerminalTextDisplay, ATitleAProgramSetsIsTakenWithinItsLimitAndOnlyAsText) {
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  fs::create_directories(home / "read");
  std::string list;
  const auto listed = [&](const std::string& title, const std::string& directory) {
    return waitFor([&] {
      list = terminalList();
      return list.find("\"title\":\"" + title + "\"") != std::string::npos &&
             list.find("\"workingDirectory\":\"" + directory + "\"") != std::string::npos;
    });
  };
  const std::string longest = std::string(254, 'a') + "z";
  x.type("printf '\\e]2;" + longest + "\\a'; read\n");
  EXPECT_TRUE(listed(longest, home.string())) << list;
  x.type("\n");
  // The refused titles, then a folder report that comes after them.
  x.type("printf '\\e]2;before\\a\\e]2;" + std::string(256, 'b') + "\\a\\e]2;bad\\xff\\xfe\\a\\e]7;file://localhost" +
         (home / "read").string() + "\\a'; read\n");
  EXPECT_TRUE(listed("before", (home / "read").string())) << list;
  x.type("\n");
}

// A question that comes up while the application is busy, with a flood of
// output in the terminal and many connections arriving on its socket,
// takes the user's first click.
TEST_F(AutomationDisplay, AQuestionShownWhileTheApplicationIsBusyTakesTheFirstClick) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "busy.sh") << "for i in $(seq 32); do \"$Q\" list >/dev/null & done\n"
                                     "head -c 4000000 /dev/urandom | base64 &\n"
                                     "\"$Q\" insert id=. 'text=echo one >$HOME/one.txt' run=true >$HOME/denied.txt\n"
                                     "wait; touch $HOME/done\n";
  x.type("bash $HOME/busy.sh\n");
  const std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << readFile(home / "denied.txt");
  // Buttons from the left: Never, Once, Until It Exits.
  clickButton(app.pid(), *question, 0, 3);
  const std::vector<json> denied = replies(home / "denied.txt", 1);
  ASSERT_EQ(denied.size(), 1u);
  EXPECT_EQ(denied[0]["code"], -10005) << denied[0].dump();
  EXPECT_TRUE(waitFor([&] { return fs::exists(home / "done"); }));
}

// What a program draws with the editing sequences is what the screen
// holds: the alignment pattern, a scroll inside the top and bottom
// margins, characters deleted, inserted and lines inserted inside the side
// margins, the line-drawing set through each way of choosing it, a tab
// stop set after all were cleared, and a repeat that draws through the
// character set in force.
TEST_F(TerminalTextDisplay, TheScreenHoldsWhatTheEditingSequencesDraw) {
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  std::ofstream(home / "draw.sh")
      << "printf '\\e#8\\e[2;1H\\e[J'\n"
         "printf '\\e[2;1HA1\\e[3;1HA2\\e[4;1HA3\\e[5;1HA4\\e[6;1HA5\\e[3;5r\\e[5;1H\\nN5\\e[r'\n"
         "printf '\\e[7;1H\\e(0lqk\\e(B \\e)0\\016x\\017x \\e*0\\eNj.'\n"
         "printf '\\e[8;1Habcdefgh\\e[?69h\\e[3;6s\\e[8;3H\\e[2P\\e[1@\\e[?69l'\n"
         "printf '\\e[9;1H123456\\e[10;1Habcdef\\e[11;1HABCDEF\\e[?69h\\e[2;4s\\e[9;11r\\e[9;2H\\e[L\\e[r\\e[?69l'\n"
         "printf '\\e[12;1HZ\\e[3g\\e[12;5H\\eH\\e[12;1H\\tT'\n"
         "printf '\\e[13;1H\\e(0q\\e[4b\\e(Bq\\e[2b\\e[14;1H'\n"
         "\"$Q\" cat id=. screen=true >\"$HOME/screen.txt\"\n"
         "exec sleep 600\n";
  x.type("bash $HOME/draw.sh\n");
  std::istringstream screen(readIn("screen.txt").substr(1));
  std::vector<std::string> rows;
  for (std::string row; std::getline(screen, row);) rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
  ASSERT_GE(rows.size(), 13u) << screen.str();
  EXPECT_GE(rows[0].size(), 20u);
  EXPECT_EQ(rows[0].find_first_not_of('E'), std::string::npos) << rows[0];
  const std::vector<std::string> drawn(rows.begin() + 1, rows.begin() + 13);
  EXPECT_EQ(drawn, (std::vector<std::string>{"A1", "A3", "A4", "N5", "A5", "┌─┐ │x ┘.", "ab ef gh", "1   56",
                                              "a234ef", "AbcdEF", "Z   T", "─────qqq"}));
}

// A program that empties its title leaves the terminal named after the
// working directory last reported.
TEST_F(TerminalTextDisplay, AnEmptiedTitleNamesTheTerminalAfterItsWorkingDirectory) {
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  fs::create_directories(home / "titled");
  const auto titled = [&](const std::string& title) {
    std::string list;
    const bool seen = waitFor([&] {
      list = terminalList();
      return list.find("\"title\":\"" + title + "\"") != std::string::npos;
    });
    EXPECT_TRUE(seen) << "no title " << title << " in " << list;
  };
  x.type("printf '\\e]2;Named\\a'; read\n");
  titled("Named");
  x.type("\n");
  x.type("printf '\\e]7;file://localhost" + home.string() + "/titled\\a\\e]2;\\a'; read\n");
  titled(home.string() + "/titled");
  x.type("\n");
}

// A working-directory report is taken only as a file URL of this machine,
// its path percent-decoded; any other report, and one whose path decodes to
// a NUL byte, leaves the terminal's folder as the shell last reported it.
TEST_F(TerminalTextDisplay, AWorkingDirectoryReportIsTakenOnlyAsALocalFileUrl) {
  App app(home, environment());
  ASSERT_NE(start(app), 0u);
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  const std::string h = home.string();
  for (const char* folder : {"refused", "a b", "a%20b?x", "e"}) fs::create_directories(home / folder);
  struct Case {
    std::string url, directory;
  };
  const Case cases[] = {
      {"file://" + h + "/refused", h},
      {"FILE://localhost" + h + "/refused", h},
      {"file://elsewhere.example" + h + "/refused", h},
      {"file://localhost:99999" + h + "/refused", h},
      {"file://localhost" + h + "/e%00f", h},
      {"file://" + std::string(host) + h + "/refused", h + "/refused"},
      {"file://user@%6cocalhost:22" + h + "/a%20b?x#y", h + "/a b"},
      {"kitty-shell-cwd://localhost" + h + "/a%20b?x", h + "/a%20b?x"},
  };
  int mark = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // printf's own format takes each percent sign twice; the title after
    // the report marks that it has been read.
    std::string typed;
    for (char ch : c.url) typed += ch == '%' ? std::string("%%") : std::string(1, ch);
    const std::string title = "read-" + std::to_string(++mark);
    x.type("printf '\\e]7;" + typed + "\\a\\e]2;" + title + "\\a'; read\n");
    std::string list;
    EXPECT_TRUE(waitFor([&] {
      list = terminalList();
      return list.find("\"title\":\"" + title + "\"") != std::string::npos;
    })) << list;
    EXPECT_NE(list.find("\"workingDirectory\":\"" + c.directory + "\""), std::string::npos) << list;
    x.type("\n");
  }
}

}  // namespace
}  // namespace orvane::testing
