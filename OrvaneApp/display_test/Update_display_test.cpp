// Updating as a user meets it: an install tree of its own (the stage's
// files, linked), whose Info dictionary names a feed served on loopback
// and a key the test makes. A newer release with a good signature is
// offered at launch, installed over the tree and relaunched into; the
// user's check and the download show while they run and can be canceled
// there, the download with a bar that tells how much has come; a bad
// signature, a truncated archive and a feed over the size bound are
// refused with their messages and leave the tree as it was. A version the
// user skipped is offered again, and a feed out of reach is told, only when
// the user asks; one put off with Remind Me Later waits a day for the
// checks the user does not ask for. What each check the user asks for
// found is said in an alert read through the accessibility bus. The
// auto-update setting decides what the check at start does, and the
// channel setting, at start or changed while it runs, which release is
// offered.
#include <openssl/evp.h>
#include <poll.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/FeedServer_test_util.h"
#include "OrvaneApp/display_test/PrintedBindings_test_util.h"
#include "platform/updater/UpdaterTestSupport.h"

namespace orvane::testing {
namespace {

using platform::updater_test::SigningKey;

std::string feed(const std::string& version, const std::string& archiveURL, size_t length,
                 const std::string& signature) {
  return R"(<?xml version="1.0"?><rss version="2.0" xmlns:updater="https://orvane.dev/xml-namespaces/updater">)"
         R"(<channel><item><title>Orvane )" +
         version + "</title><updater:version>" + version + R"(</updater:version><enclosure url=")" + archiveURL +
         R"(" length=")" + std::to_string(length) + R"(" updater:edSignature=")" + signature +
         R"(" type="application/octet-stream"/></item></channel></rss>)";
}

// Every file of a tree with its size and inode: what an untouched tree keeps.
std::map<std::string, std::pair<uintmax_t, ino_t>> snapshot(const fs::path& root) {
  std::map<std::string, std::pair<uintmax_t, ino_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    files[fs::relative(entry.path(), root).string()] = {static_cast<uintmax_t>(info.st_size), info.st_ino};
  }
  return files;
}

class UpdateDisplay : public AutomationSettingsDisplay {
 protected:
  void SetUp() override {
    AutomationSettingsDisplay::SetUp();
    if (IsSkipped()) return;
    root = home / "opt/orvane";
    link(ORVANE_STAGE_DIR, root);
  }
  void TearDown() override {
    openGate();
    if (own != 0) XDestroyWindow(x.display, own);
    AutomationSettingsDisplay::TearDown();
  }

  // Holds a route's answer back until the test opens the gate.
  void waitAtGate() {
    std::unique_lock lock(gateMutex);
    gateChanged.wait(lock, [&] { return gateOpen; });
  }
  void openGate() {
    {
      std::lock_guard guard(gateMutex);
      gateOpen = true;
    }
    gateChanged.notify_all();
  }

  // Gives the keyboard to a window of the test's own, as another
  // application would take it, and returns once the application has heard
  // it: two of its main loop's turns after the focus moved, each a question
  // over the session bus.
  void focusElsewhere() {
    if (own == 0) {
      own = XCreateSimpleWindow(x.display, DefaultRootWindow(x.display), 0, 0, 64, 64, 0, 0, 0);
      XMapWindow(x.display, own);
      XSync(x.display, False);
      ASSERT_TRUE(waitFor([&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(x.display, own, &attributes) && attributes.map_state == IsViewable;
      }));
    }
    x.focus(own);
    ASSERT_TRUE(x.focusIsIn(own));
    turnsOfTheMainLoop();
  }
  void turnsOfTheMainLoop() {
    ASSERT_NE(terminalList(), "");
    ASSERT_NE(terminalList(), "");
  }

  // A newer version whose feed answers the check at start only once the
  // test calls `answerTheFeed`.
  App launchWithTheFeedHeld() {
    writeInfo(root, "1.4.1");
    server.route("/feed.xml", [&] {
      waitAtGate();
      return FeedServer::http(200, feed("99.0", server.url("/a"), 16, key.sign("x")));
    });
    return launch();
  }
  // Returns once the answer has reached the application's main loop.
  void answerTheFeed() {
    openGate();
    ASSERT_TRUE(waitFor([&] { return server.ended() == 1; })) << output();
    turnsOfTheMainLoop();
    EXPECT_EQ(feedRequests(), 1u);
  }
  // A held update is offered through a check of the user's own, which asks
  // the feed again; it is then put off.
  void offeredByTheUsersCheck(pid_t pid, ::Window terminal) {
    const auto offer = dialog(pid, terminal);
    ASSERT_TRUE(offer.has_value()) << "the held update was not offered; " << output();
    EXPECT_EQ(feedRequests(), 2u) << "offered without the check that presents a held update";
    clickButton(pid, *offer, 0, 3);  // Remind Me Later
  }

  // Install Update chosen in the offer at start; returns once the
  // download's window shows.
  void installTheOffer(const App& app, ::Window terminal) {
    const auto offer = alertBeside(app.pid(), terminal);
    ASSERT_TRUE(offer.has_value()) << "no update was offered; " << output();
    answerWithReturn(app.pid(), *offer);
    ASSERT_TRUE(windowTitled(app.pid(), "Downloading Update")) << "the download showed nothing; " << output();
  }

  // The stage's tree at `to`, its files linked, not copied.
  static void link(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links);
  }

  // A new Info dictionary for a tree (a file of its own, not the stage's).
  void writeInfo(const fs::path& tree, const std::string& version) {
    writeInfo(tree, version, server.url("/feed.xml"));
  }
  void writeInfo(const fs::path& tree, const std::string& version, const std::string& feedURL) {
    const fs::path info = tree / "share/orvane/Info.json";
    fs::remove(info);
    std::ofstream(info) << "{\"CFBundleIdentifier\": \"dev.orvane.Orvane\", \"CFBundleShortVersionString\": \""
                        << version << "\", \"SUFeedURL\": \"" << feedURL
                        << "\", \"SUPublicEDKey\": \"" << key.publicKey() << "\"}\n";
  }

  // `readable` puts its windows on the accessibility bus.
  App launch(bool readable = false) {
    return App(home, AppOptions{.program = root / "bin/orvane",
                                .output = home / "output.log",
                                .environment = readable ? environment() : std::map<std::string, std::string>{}});
  }

  // The first window that is not the terminal window nor a check or
  // download under way: an alert.
  std::optional<::Window> alertBeside(pid_t pid, ::Window terminal) {
    std::optional<::Window> alert;
    waitFor([&] {
      for (::Window w : x.windowsOf(pid)) {
        if (w != terminal && !underWay(w)) alert = w;
      }
      return alert.has_value();
    });
    return alert;
  }
  void answerWithReturn(pid_t pid, ::Window alert) {
    x.focus(alert);
    ASSERT_TRUE(waitFor([&] { return x.focusIsIn(alert); }));
    ASSERT_TRUE(x.settle(alert));
    x.key(XK_Return, false);
    EXPECT_TRUE(waitFor([&] {
      const auto windows = x.windowsOf(pid);
      return std::find(windows.begin(), windows.end(), alert) == windows.end();
    }, 20s)) << "the alert stayed; " << output();
  }
  // The terminal window once the check at start has asked the feed and
  // told nothing, as when there is no newer version.
  ::Window startAfterAQuietCheck(App& app) {
    const ::Window terminal = start(app);
    if (terminal == 0) return 0;
    EXPECT_TRUE(waitFor([&] { return feedRequests() == 1; })) << output();
    turnsOfTheMainLoop();
    EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "the check at start told something";
    return terminal;
  }
  // Whether a window of that title shows, waited for.
  bool windowTitled(pid_t pid, const std::string& title) {
    return waitFor([&] {
      const std::vector<::Window> shown = x.windowsOf(pid);
      return std::any_of(shown.begin(), shown.end(), [&](::Window w) { return x.titleOf(w) == title; });
    });
  }
  void quitIdle(App& app, ::Window terminal) {
    closeIdle(terminal);
    EXPECT_EQ(app.waitForExit(), 0) << output();
  }
  std::string output() { return readFile(home / "output.log"); }
  void presetSettings(const std::vector<std::string>& arguments) { testing::presetSettings(home, arguments); }
  // 99.0 for every channel and 99.1 for the tip channel's users.
  void serveBothChannels() {
    server.route("/feed.xml", [&] {
      std::string both = feed("99.0", server.url("/a"), 16, key.sign("x"));
      const std::string tip = feed("99.1", server.url("/a"), 16, key.sign("x"));
      const size_t item = tip.find("<item>");
      std::string tipItem = tip.substr(item, tip.find("</item>") + 7 - item);
      tipItem.insert(tipItem.find("<enclosure"), "<updater:channel>tip</updater:channel>");
      both.insert(both.find("</channel>"), tipItem);
      return FeedServer::http(200, both);
    });
  }
  std::string offerOf(const std::string& version) {
    return "label\tOrvane " + version + " is now available\u2014you have 1.4.1. Would you like to install it now?";
  }
  bool archiveFetched() {
    const std::vector<std::string> all = server.requests();
    return std::any_of(all.begin(), all.end(), [](const std::string& r) { return r.starts_with("GET /a "); });
  }
  size_t feedRequests() {
    const std::vector<std::string> all = server.requests();
    return size_t(
        std::count_if(all.begin(), all.end(), [](const std::string& r) { return r.starts_with("GET /feed.xml"); }));
  }
  // Chooses Orvane \u25b8 Check for Updates\u2026, the menu's second line,
  // once it is enabled; false, the menu closed again, while its grey text
  // says it is not.
  bool checkForUpdates(pid_t pid, ::Window terminal) { return updatesItem(pid, terminal, true) == true; }
  // Whether that line is enabled, read from the open menu, which is closed
  // again, or with `choose` chosen when it is; none when the menu did not
  // open.
  std::optional<bool> updatesItem(pid_t pid, ::Window terminal, bool choose) {
    const std::vector<int> titles = x.menuTitles(terminal);
    if (titles.empty()) return std::nullopt;
    x.click(terminal, titles[0], 12);
    std::vector<::Window> menus;
    if (!waitFor([&] { return (menus = x.popUpWindows(pid)).size() == 1; }, 20s)) return std::nullopt;
    // Light ink finds a disabled line's grey too; dark ink only the others.
    std::vector<int> lines, enabled;
    if (!waitFor([&] { return (lines = x.menuRows(menus[0], 150)).size() >= 2 && x.settle(menus[0]); }, 20s))
      return std::nullopt;
    enabled = x.menuRows(menus[0]);
    const bool isEnabled = std::find(enabled.begin(), enabled.end(), lines[1]) != enabled.end();
    if (isEnabled && choose) {
      x.click(menus[0], x.sizeOf(menus[0]).width / 3, lines[1]);
      if (!waitFor([&] { return x.popUpWindows(pid).empty(); }, 20s)) return std::nullopt;
      return true;
    }
    x.key(XK_Escape, false);
    EXPECT_TRUE(waitFor([&] { return x.popUpWindows(pid).empty() && x.keyboardFree(); }, 20s));
    return isEnabled;
  }
  // Check for Updates\u2026 chosen once the check at start has ended,
  // which must have offered nothing (`offered` says what it would have
  // been); the offer of the user's check.
  std::optional<::Window> offerOfTheUsersCheck(pid_t pid, ::Window terminal, const std::string& offered) {
    std::vector<::Window> shown;
    if (!waitFor([&] {
          shown = x.managedWindows(pid);
          return shown.size() > 1 || checkForUpdates(pid, terminal);
        })) {
      ADD_FAILURE() << "Check for Updates\u2026 stayed grey; " << output();
      return std::nullopt;
    }
    if (shown.size() > 1) {
      ADD_FAILURE() << offered << x.titleOf(shown.back());
      return std::nullopt;
    }
    auto offer = dialog(pid, terminal);
    EXPECT_TRUE(offer.has_value()) << "the check the user asked for offered nothing; " << output();
    return offer;
  }
  bool leftovers() {
    for (const auto& entry : fs::directory_iterator(root.parent_path())) {
      if (entry.path() != root) return true;
    }
    const fs::path downloads = home / ".cache/orvane/Updates";
    return fs::exists(downloads) && !fs::is_empty(downloads);
  }

  fs::path root;
  ::Window own = 0;
  std::mutex gateMutex;
  std::condition_variable gateChanged;
  bool gateOpen = false;
  FeedServer server;
  SigningKey key;
};

TEST_F(UpdateDisplay, AGoodUpdateInstallsOverTheTreeAndRelaunchesIntoTheNewVersion) {
  writeInfo(root, "1.4.1");
  const fs::path next = home / "build/orvane";
  link(ORVANE_STAGE_DIR, next);
  writeInfo(next, "99.0");
  const fs::path archivePath = home / "Orvane-99.0.tar.zst";
  ASSERT_EQ(std::system(("bsdtar --zstd -cf '" + archivePath.string() + "' -C '" + next.string() + "' .").c_str()), 0);
  fs::remove_all(next);
  const auto archive = std::make_shared<std::string>(readFile(archivePath));
  fs::remove(archivePath);
  const std::string signature = key.sign(*archive);
  server.route("/feed.xml", [&] {
    return FeedServer::http(200, feed("99.0", server.url("/Orvane-99.0.tar.zst"), archive->size(), signature));
  });
  server.route("/Orvane-99.0.tar.zst", [archive] { return FeedServer::http(200, *archive); });

  // Started with a soft open-file limit below the hard one, which the
  // application raises for itself.
  rlimit original{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
  const rlim_t soft = std::min<rlim_t>(original.rlim_cur, 512);
  const rlimit lowered{soft, original.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  App app = launch();
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &original), 0);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const std::string environ = "/proc/" + std::to_string(app.pid()) + "/environ";
  const std::string startedWith = readFile(environ);
  const auto offer = alertBeside(app.pid(), terminal);
  ASSERT_TRUE(offer.has_value()) << "no update was offered; " << output();
  answerWithReturn(app.pid(), *offer);  // Install Update
  // Installing ends the application, which asks first.
  const auto quit = alertBeside(app.pid(), terminal);
  ASSERT_TRUE(quit.has_value()) << "the installed update asked nothing; " << output();
  answerWithReturn(app.pid(), *quit);  // Install and Relaunch

  auto versionAsked = [&](std::string_view version) {
    for (const std::string& request : server.requests()) {
      if (request.find("X-Orvane-Version: " + std::string(version)) != std::string::npos) return true;
    }
    return false;
  };
  ASSERT_TRUE(waitFor([&] { return versionAsked("99.0"); })) << "the new version never asked its feed; " << output();
  // The feed is told who asks; the archive's request, to the same host,
  // carries neither header.
  const std::vector<std::string> requests = server.requests();
  for (const std::string& request : requests) {
    SCOPED_TRACE(request.substr(0, request.find('\r')));
    const bool identified = request.find("X-Orvane-Client-ID: ") != std::string::npos &&
                            request.find("X-Orvane-Version: ") != std::string::npos;
    if (request.starts_with("GET /feed.xml")) {
      EXPECT_TRUE(identified);
    } else if (request.starts_with("GET /Orvane-99.0.tar.zst")) {
      EXPECT_EQ(request.find("X-Orvane-"), std::string::npos);
    }
  }
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                          [](const std::string& r) { return r.starts_with("GET /Orvane-99.0.tar.zst"); }),
            1);
  EXPECT_NE(readFile(root / "share/orvane/Info.json").find("\"99.0\""), std::string::npos);
  std::error_code error;
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(app.pid()) + "/exe", error), root / "bin/orvane")
      << "the process runs the installed tree's executable";
  EXPECT_FALSE(leftovers()) << "the old tree, the staging tree and the download are gone";

  std::optional<::Window> relaunched;
  ASSERT_TRUE(waitFor([&] { return (relaunched = x.windowOf(app.pid())).has_value(); }));
  // Started as at any start: nothing the old version chose for itself
  // (its renderer, the engine's folder) is handed on.
  EXPECT_EQ(readFile(environ), startedWith);
  EXPECT_TRUE(waitFor([&] { return x.markedPixels(*relaunched) > 50; }));
  // Nor the open-file limit it raised: its shells get the one it was started
  // with.
  x.focus(*relaunched);
  x.type("ulimit -Sn >$HOME/limit.tmp; mv $HOME/limit.tmp $HOME/limit.txt\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "limit.txt"); }));
  EXPECT_EQ(readFile(home / "limit.txt"), std::to_string(soft) + "\n");
  quitIdle(app, *relaunched);
}

TEST_F(UpdateDisplay, ABadSignatureATruncatedOrMissingArchiveAndAnOversizedFeedAreRefusedAndChangeNothing) {
  writeInfo(root, "1.4.1");
  const auto before = snapshot(root);
  const auto archive = std::make_shared<std::string>(512 * 1024, 'x');
  for (size_t i = 0; i < archive->size(); ++i) (*archive)[i] = static_cast<char>((i * 2654435761u) >> 13);
  SigningKey stranger;
  struct Case {
    const char* name;
    std::function<std::string()> feed;
    std::function<std::string()> archive;
    const char* message;
    bool offered;
  } cases[] = {
      {"a signature by another key",
       [&] { return FeedServer::http(200, feed("99.0", server.url("/a"), archive->size(), stranger.sign(*archive))); },
       [archive] { return FeedServer::http(200, *archive); }, "The update\u2019s signature is not valid.", true},
      {"a truncated archive",
       [&] { return FeedServer::http(200, feed("99.0", server.url("/a"), archive->size(), key.sign(*archive))); },
       [archive] { return FeedServer::http(200, archive->substr(0, archive->size() / 2)); },
       "The downloaded update has the wrong size.", true},
      {"an archive the server does not have",
       [&] { return FeedServer::http(200, feed("99.0", server.url("/a"), archive->size(), key.sign(*archive))); },
       [] { return FeedServer::http(404, ""); }, "The update could not be downloaded.", true},
      {"a feed over the size bound",
       [] { return FeedServer::http(200, std::string(5u << 20, ' ')); }, [] { return FeedServer::http(404, ""); },
       "The server sent more data than expected.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.route("/feed.xml", c.feed);
    server.route("/a", c.archive);
    fs::remove(home / "output.log");
    App app = launch();
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u);
    if (c.offered) {
      const auto offer = alertBeside(app.pid(), terminal);
      ASSERT_TRUE(offer.has_value()) << output();
      answerWithReturn(app.pid(), *offer);
    }
    const std::string line = std::string("Orvane updater: ") + c.message;
    EXPECT_TRUE(waitFor([&] { return output().find(line) != std::string::npos; })) << output();
    if (c.offered) {
      // The refusal is told in the updater's error window too.
      const auto told = alertBeside(app.pid(), terminal);
      ASSERT_TRUE(told.has_value());
      answerWithReturn(app.pid(), *told);
      EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }, 10s));
    }
    EXPECT_EQ(snapshot(root), before) << "the install tree changed";
    EXPECT_FALSE(leftovers());
    quitIdle(app, terminal);
  }
}

// The check the user asks for shows while the feed is asked, and its Cancel
// ends it though the feed has not answered: its late answer offers
// nothing, and the next check offers what the feed has.
TEST_F(UpdateDisplay, TheUsersCheckShowsWhileItRunsAndCancelEndsIt) {
  writeInfo(root, "1.4.1");
  auto hold = std::make_shared<std::atomic<bool>>(false);
  // Served on after the test, should it end early.
  server.route("/feed.xml", [this, hold] {
    if (!*hold) return FeedServer::http(200, feed("1.4.1", server.url("/a"), 16, key.sign("x")));
    waitAtGate();
    return FeedServer::http(200, feed("99.0", server.url("/a"), 16, key.sign("x")));
  });
  App app = launch(true);
  const ::Window terminal = startAfterAQuietCheck(app);
  ASSERT_NE(terminal, 0u);

  *hold = true;
  ASSERT_TRUE(waitFor([&] { return checkForUpdates(app.pid(), terminal); })) << output();
  ASSERT_TRUE(windowTitled(app.pid(), "Checking for Updates")) << "the check showed nothing; " << output();
  treeWith(app, {"dialog\tChecking for Updates", "label\tChecking for Updates\u2026",
                 "label\tOrvane asks its update server for a newer version.", "push button\tCancel"});
  ASSERT_TRUE(waitFor([&] { return feedRequests() == 2; })) << output();
  ASSERT_TRUE(press(app, "Cancel"));
  EXPECT_TRUE(waitFor([&] { return output().find("Orvane updater: The update check was canceled.") != std::string::npos; }))
      << output();
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; })) << "a window stayed or followed";
  openGate();
  ASSERT_TRUE(waitFor([&] { return server.ended() == 2; })) << output();
  turnsOfTheMainLoop();
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "the canceled check's late answer was offered";

  x.focus(terminal);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(terminal); }));
  ASSERT_TRUE(waitFor([&] { return checkForUpdates(app.pid(), terminal); })) << "no check after the cancel";
  const auto offer = dialog(app.pid(), terminal);
  ASSERT_TRUE(offer.has_value()) << "the next check offered nothing; " << output();
  treeWith(app, {offerOf("99.0")});
  clickButton(app.pid(), *offer, 0, 3);  // Remind Me Later
  quitIdle(app, terminal);
}

// Install Update shows the download while it runs, beside a terminal that
// still takes the keys, and its Cancel stops it, though the server has not
// answered: nothing is installed, no error
// is told, and the user can check again. Let through, the download gives
// way to what follows it (here the archive's refusal).
TEST_F(UpdateDisplay, TheDownloadShowsWhileItRunsAndCancelStopsIt) {
  writeInfo(root, "1.4.1");
  const auto before = snapshot(root);
  const std::string archive(4096, 'x');
  // Served on after the test, should it end early.
  server.route("/feed.xml", [this, archive] {
    return FeedServer::http(200, feed("99.0", server.url("/a"), archive.size(), key.sign(archive)));
  });
  server.route("/a", [this, archive] {
    waitAtGate();
    return FeedServer::http(200, archive);
  });
  App app = launch(true);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_NO_FATAL_FAILURE(installTheOffer(app, terminal));
  treeWith(app, {"dialog\tDownloading Update", "label\tDownloading Update\u2026",
                 "label\tOrvane 99.0 is being downloaded.", "push button\tCancel"});
  ASSERT_TRUE(waitFor([&] { return archiveFetched(); })) << output();
  // The download holds no window up: the terminal still takes the keys.
  x.focus(terminal);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(terminal); }));
  x.type("echo typed >$HOME/typed.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "typed.txt") == "typed\n"; })) << "the terminal took no keys";
  ASSERT_TRUE(press(app, "Cancel"));
  EXPECT_TRUE(waitFor([&] { return output().find("Orvane updater: The update was canceled.") != std::string::npos; }))
      << output();
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; })) << "a window stayed or followed";
  openGate();
  x.focus(terminal);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(terminal); }));
  ASSERT_TRUE(waitFor([&] { return checkForUpdates(app.pid(), terminal); })) << "no check after the cancel";
  EXPECT_EQ(snapshot(root), before) << "the install tree changed";

  const auto again = alertBeside(app.pid(), terminal);
  ASSERT_TRUE(again.has_value()) << "no update was offered again; " << output();
  answerWithReturn(app.pid(), *again);  // Install Update
  const auto refused = alertBeside(app.pid(), terminal);
  ASSERT_TRUE(refused.has_value()) << output();
  treeWith(app, {"dialog\tUpdate Error!"});
  answerWithReturn(app.pid(), *refused);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; })) << "the download's window stayed";
  EXPECT_EQ(snapshot(root), before) << "the install tree changed";
  EXPECT_FALSE(leftovers());
  quitIdle(app, terminal);
}

// The download's window tells how much of the archive has come: while the
// server has sent a quarter of it and holds the rest, its bar, read as a
// screen reader reads it, stands at a quarter. Let through, the archive
// (signed by another key) is refused.
TEST_F(UpdateDisplay, TheDownloadsBarTellsHowMuchHasCome) {
  writeInfo(root, "1.4.1");
  const std::string archive(4096, 'x');
  server.route("/feed.xml", [this, archive] {
    return FeedServer::http(200, feed("99.0", server.url("/a"), archive.size(), key.sign("x")));
  });
  server.streamedRoute("/a", [this, archive](const auto& send) {
    send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(archive.size()) + "\r\n\r\n" +
         archive.substr(0, 1024));
    waitAtGate();
    send(archive.substr(1024));
  });
  App app = launch(true);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_NO_FATAL_FAILURE(installTheOffer(app, terminal));
  std::string value;
  EXPECT_TRUE(waitFor([&] {
    value = atspi("value " + std::to_string(app.pid()) + " 'progress bar' 'Download progress'");
    return std::strtod(value.c_str(), nullptr) == 0.25;
  })) << "the bar reads " << value << atspi("tree " + std::to_string(app.pid()));
  openGate();
  const auto refused = alertBeside(app.pid(), terminal);
  ASSERT_TRUE(refused.has_value()) << output();
  treeWith(app, {"dialog\tUpdate Error!"});
  answerWithReturn(app.pid(), *refused);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; })) << "the download's window stayed";
  quitIdle(app, terminal);
}

// Skip This Version is kept over a relaunch: the check at the next start
// offers that version no more, and the menu's check, which the user asks
// for, still does.
TEST_F(UpdateDisplay, ASkippedVersionIsOfferedAtTheNextStartOnlyWhenTheUserAsks) {
  writeInfo(root, "1.4.1");
  server.route("/feed.xml", [&] { return FeedServer::http(200, feed("99.0", server.url("/a"), 16, key.sign("x"))); });
  {
    App app = launch();
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u);
    const auto offer = dialog(app.pid(), terminal);
    ASSERT_TRUE(offer.has_value()) << "no update was offered; " << output();
    clickButton(app.pid(), *offer, 1, 3);  // Remind Me Later, Skip This Version, Install Update
    quitIdle(app, terminal);
  }
  App app = launch();
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(waitFor([&] { return feedRequests() >= 2; })) << output();
  // The menu's item waits for the check at start to end, which must offer
  // nothing.
  const auto asked = offerOfTheUsersCheck(app.pid(), terminal, "the skipped version was offered at start: ");
  ASSERT_TRUE(asked.has_value());
  EXPECT_TRUE(waitFor([&] { return feedRequests() == 3; })) << "the check at start asked again";
  clickButton(app.pid(), *asked, 0, 3);  // Remind Me Later
  quitIdle(app, terminal);
}

// Remind Me Later is kept over a relaunch: the check at the next start
// passes the version over while the day it was put off for lasts, the
// menu's check still offers it, and once the kept time has passed the
// check at start offers it again.
TEST_F(UpdateDisplay, AVersionPutOffWithRemindMeLaterWaitsADayForTheCheckAtStart) {
  writeInfo(root, "1.4.1");
  server.route("/feed.xml", [&] { return FeedServer::http(200, feed("99.0", server.url("/a"), 16, key.sign("x"))); });
  const auto secondsNow = [] {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  const auto keptUntil = [&] {
    const auto defaults = nlohmann::json::parse(readFile(defaultsFile(home)), nullptr, false);
    const auto until = defaults.is_object() ? defaults.value("SURemindLaterUntil", nlohmann::json()) : nullptr;
    return until.is_object() && until.value("date", nlohmann::json()).is_number() ? until["date"].get<double>() : 0.0;
  };
  {
    const double before = secondsNow();
    App app = launch();
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u);
    const auto offer = dialog(app.pid(), terminal);
    ASSERT_TRUE(offer.has_value()) << "no update was offered; " << output();
    clickButton(app.pid(), *offer, 0, 3);  // Remind Me Later, Skip This Version, Install Update
    quitIdle(app, terminal);
    EXPECT_GE(keptUntil(), before + 24 * 3600) << readFile(defaultsFile(home));
    EXPECT_LE(keptUntil(), secondsNow() + 24 * 3600) << readFile(defaultsFile(home));
  }
  {
    const size_t asked = feedRequests();
    App app = launch();
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u);
    ASSERT_TRUE(waitFor([&] { return feedRequests() > asked; })) << output();
    // The menu's item waits for the check at start to end, which must offer
    // nothing.
    const auto offer = offerOfTheUsersCheck(app.pid(), terminal, "the version put off was offered at start: ");
    ASSERT_TRUE(offer.has_value());
    clickButton(app.pid(), *offer, 0, 3);  // Remind Me Later
    quitIdle(app, terminal);
  }
  // A day on: the kept time lies an hour back.
  auto defaults = nlohmann::json::parse(readFile(defaultsFile(home)));
  defaults["SURemindLaterUntil"] = {{"date", secondsNow() - 3600}};
  std::ofstream(defaultsFile(home)) << defaults.dump();
  App app = launch();
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const auto offer = dialog(app.pid(), terminal);
  ASSERT_TRUE(offer.has_value()) << "the day passed and the check at start offered nothing; " << output();
  clickButton(app.pid(), *offer, 0, 3);  // Remind Me Later
  quitIdle(app, terminal);
}

// With automatic checks turned off in the user's settings nothing asks the
// feed at start; Check for Updates… is enabled at once and offers the
// version.
TEST_F(UpdateDisplay, WithAutomaticChecksOffOnlyTheUserAsksTheFeed) {
  writeInfo(root, "1.4.1");
  server.route("/feed.xml", [&] { return FeedServer::http(200, feed("99.0", server.url("/a"), 16, key.sign("x"))); });
  presetBoolean(home, "SUEnableAutomaticChecks", false);
  App app = launch();
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const auto offer = offerOfTheUsersCheck(app.pid(), terminal, "the check at start offered the version: ");
  ASSERT_TRUE(offer.has_value());
  EXPECT_EQ(feedRequests(), 1u) << "the feed was asked at start too";
  clickButton(app.pid(), *offer, 0, 3);  // Remind Me Later
  quitIdle(app, terminal);
}

// The check at start finds the update while another application has the
// keys: it is held back, nothing shows, and it is offered once the
// application is active again, through a check of the user's own, which
// asks the feed a second time.
TEST_F(UpdateDisplay, AnUpdateFoundWhileTheApplicationIsInactiveIsOfferedWhenItIsActiveAgain) {
  App app = launchWithTheFeedHeld();
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(waitFor([&] { return feedRequests() == 1; })) << output();
  focusElsewhere();
  answerTheFeed();
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "the update was offered to an inactive application";

  x.focus(terminal);
  offeredByTheUsersCheck(app.pid(), terminal);
  quitIdle(app, terminal);
}

// Found while the application asks the user something, the update waits
// for the question to end and is then offered through the user's check.
TEST_F(UpdateDisplay, AnUpdateFoundWhileAQuestionIsOpenIsOfferedWhenTheQuestionEnds) {
  App app = launchWithTheFeedHeld();
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(waitFor([&] { return feedRequests() == 1; })) << output();
  x.type("sleep 300\n");
  ASSERT_TRUE(commandStarted());
  x.closeWindow(terminal);
  const auto question = dialog(app.pid(), terminal);
  ASSERT_TRUE(question.has_value()) << "closing asked nothing while sleep runs";
  answerTheFeed();
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 2u) << "the update was offered over the question";

  x.focus(*question);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(*question); }));
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] {
    const auto windows = x.windowsOf(app.pid());
    return std::find(windows.begin(), windows.end(), *question) == windows.end();
  })) << "the question stayed";
  offeredByTheUsersCheck(app.pid(), terminal);
  x.focus(terminal);
  x.chord({XK_Control_L}, XK_c);
  quitIdle(app, terminal);
}

// While the check at start waits for the feed, Check for Updates\u2026 is
// grey and choosing it starts nothing; once the check has ended it can be
// chosen again.
TEST_F(UpdateDisplay, CheckForUpdatesIsGreyWhileACheckRuns) {
  App app = launchWithTheFeedHeld();
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_TRUE(waitFor([&] { return feedRequests() == 1; })) << output();
  EXPECT_EQ(updatesItem(app.pid(), terminal, false), std::optional(false)) << "enabled while the feed is asked";

  answerTheFeed();
  const auto offer = dialog(app.pid(), terminal);
  ASSERT_TRUE(offer.has_value()) << "the check at start offered nothing; " << output();
  clickButton(app.pid(), *offer, 0, 3);  // Remind Me Later
  x.focus(terminal);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(terminal); }));
  EXPECT_TRUE(waitFor([&] { return updatesItem(app.pid(), terminal, false) == true; }))
      << "still grey once the check ended";
  EXPECT_EQ(feedRequests(), 1u);
  quitIdle(app, terminal);
}

// With no server at the feed's address the check at start fails quietly,
// in the log alone; the check the user asks for says so in an alert.
TEST_F(UpdateDisplay, AFeedThatCannotBeReachedIsToldOnlyWhenTheUserAsked) {
  const int port = [] {
    FeedServer gone;
    return std::stoi(gone.url("").substr(std::string("http://127.0.0.1:").size()));
  }();
  writeInfo(root, "1.4.1", "http://127.0.0.1:" + std::to_string(port) + "/feed.xml");
  App app = launch();
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const std::string line = "Orvane updater: Couldn't connect to server\n";
  const auto told = [&] {
    size_t count = 0;
    for (size_t at = output().find(line); at != std::string::npos; at = output().find(line, at + 1)) ++count;
    return count;
  };
  ASSERT_TRUE(waitFor([&] { return told() == 1; })) << output();
  ASSERT_TRUE(waitFor([&] { return checkForUpdates(app.pid(), terminal); })) << output();
  const auto alert = dialog(app.pid(), terminal);
  ASSERT_TRUE(alert.has_value()) << "the failed check showed nothing; " << output();
  EXPECT_EQ(told(), 2u) << output();
  answerWithReturn(app.pid(), *alert);  // Cancel Update
  quitIdle(app, terminal);
}

// Each check the user asks for says what it found: that this is the
// newest version, which newer version there is and what the user has, or
// why the feed could not be read (unavailable, cut off mid-document, or a
// page that is no feed).
// The check at start says nothing when there is nothing new.
TEST_F(UpdateDisplay, TheUsersCheckSaysWhatItFound) {
  writeInfo(root, "1.4.1");
  std::atomic<int> answer = 0;
  server.route("/feed.xml", [&] {
    if (answer == 0) return FeedServer::http(200, feed("1.4.1", server.url("/a"), 16, key.sign("x")));
    if (answer == 1) return FeedServer::http(200, feed("99.0", server.url("/a"), 16, key.sign("x")));
    if (answer == 2) return FeedServer::http(503, "");
    if (answer == 3) return FeedServer::http(200, feed("99.0", server.url("/a"), 16, key.sign("x")).substr(0, 150));
    return FeedServer::http(200, "<html><body>Down for maintenance</body></html>");
  });
  App app = launch(true);
  const ::Window terminal = startAfterAQuietCheck(app);
  ASSERT_NE(terminal, 0u);

  struct Case {
    std::vector<std::string> shown;
    std::string button;
    std::string labelStart = {};  // the parser's own words follow
  } cases[] = {
      {{"dialog\tYou\u2019re up to date!", "label\tOrvane 1.4.1 is currently the newest version available.",
        "push button\tOK"},
       "OK"},
      {{"dialog\tA new version of Orvane is available!",
        "label\tOrvane 99.0 is now available\u2014you have 1.4.1. Would you like to install it now?",
        "push button\tInstall Update", "push button\tSkip This Version", "push button\tRemind Me Later"},
       "Remind Me Later"},
      {{"dialog\tUpdate Error!", "label\tThe update feed is unavailable. Please try again.",
        "push button\tCancel Update"},
       "Cancel Update"},
      {{"dialog\tUpdate Error!", "push button\tCancel Update"},
       "Cancel Update",
       "The update feed is not a valid XML document. ("},
      {{"dialog\tUpdate Error!", "label\tThe update feed is not a feed of releases.", "push button\tCancel Update"},
       "Cancel Update"},
  };
  for (const Case& c : cases) {
    x.focus(terminal);
    ASSERT_TRUE(waitFor([&] { return x.focusIsIn(terminal); }));
    const size_t asked = feedRequests();
    ASSERT_TRUE(waitFor([&] { return checkForUpdates(app.pid(), terminal); })) << output();
    const auto alert = dialog(app.pid(), terminal);
    ASSERT_TRUE(alert.has_value()) << c.shown[0] << ": nothing was shown; " << output();
    EXPECT_EQ(feedRequests(), asked + 1);
    const std::string tree = treeWith(app, c.shown);
    if (!c.labelStart.empty()) {
      EXPECT_NE(tree.find("\tlabel\t" + c.labelStart), std::string::npos) << tree;
    }
    ASSERT_TRUE(press(app, c.button)) << c.button;
    EXPECT_TRUE(waitFor([&] {
      const auto windows = x.windowsOf(app.pid());
      return std::find(windows.begin(), windows.end(), *alert) == windows.end();
    })) << c.shown[0] << ": the alert stayed";
    ++answer;
  }
  EXPECT_FALSE(leftovers()) << "an update was fetched though none was installed";
  quitIdle(app, terminal);
}

// The auto-update setting decides over the user's own choice of automatic
// checks: off leaves the feed to the user's check, check offers at start
// what it finds, and download fetches and verifies the release before
// offering it, offering nothing when the archive fails its check.
TEST_F(UpdateDisplay, TheAutoUpdateSettingDecidesWhatTheCheckAtStartDoes) {
  writeInfo(root, "1.4.1");
  const std::string archive = "sixteen bytes!!!";
  SigningKey stranger;
  struct Case {
    const char* mode;
    bool automaticChecks;  // the user's own choice, kept in the defaults
    std::string signature;
    bool offeredAtStart;
    bool fetchedFirst;
  } cases[] = {
      {"off", true, key.sign(archive), false, false},
      {"check", false, key.sign(archive), true, false},
      {"download", false, key.sign(archive), true, true},
      {"download", true, stranger.sign(archive), false, true},
  };
  server.route("/a", [&] { return FeedServer::http(200, archive); });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.offeredAtStart || !c.fetchedFirst ? "" : ", a bad signature"));
    fs::remove(defaultsFile(home));
    fs::remove(home / "output.log");
    presetBoolean(home, "SUEnableAutomaticChecks", c.automaticChecks);
    presetSettings({std::string("--auto-update=") + c.mode});
    server.route("/feed.xml", [&] { return FeedServer::http(200, feed("99.0", server.url("/a"), 16, c.signature)); });
    const size_t asked = feedRequests();
    App app = launch();
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u);
    if (c.offeredAtStart) {
      const auto offer = dialog(app.pid(), terminal);
      ASSERT_TRUE(offer.has_value()) << "the check at start offered nothing; " << output();
      EXPECT_EQ(archiveFetched(), c.fetchedFirst) << "the archive was fetched before the offer";
      clickButton(app.pid(), *offer, 0, 3);  // Remind Me Later
    } else if (c.fetchedFirst) {
      const std::string line = "Orvane updater: The update\u2019s signature is not valid.";
      ASSERT_TRUE(waitFor([&] { return output().find(line) != std::string::npos; })) << output();
      turnsOfTheMainLoop();
      EXPECT_EQ(x.windowsOf(app.pid()).size(), 1u) << "an archive that failed its check was offered";
    } else {
      const auto offer = offerOfTheUsersCheck(app.pid(), terminal, "the check at start offered the version: ");
      ASSERT_TRUE(offer.has_value());
      EXPECT_EQ(feedRequests(), asked + 1) << "the feed was asked at start too";
      clickButton(app.pid(), *offer, 0, 3);  // Remind Me Later
    }
    EXPECT_FALSE(leftovers()) << "an archive was kept for a release not installed";
    quitIdle(app, terminal);
  }
}

// A release the feed marks as the tip channel's is offered only with the
// tip channel, the one taken when the setting is unset; on the stable
// channel the newest release without a channel is.
TEST_F(UpdateDisplay, TheChannelSettingDecidesWhichReleaseIsOffered) {
  writeInfo(root, "1.4.1");
  serveBothChannels();
  struct Case {
    std::vector<std::string> settings;
    const char* offered;
  } cases[] = {{{}, "99.1"}, {{"--auto-update-channel=stable"}, "99.0"}, {{"--auto-update-channel=tip"}, "99.1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.empty() ? "unset" : c.settings[0]);
    fs::remove(defaultsFile(home));
    if (!c.settings.empty()) presetSettings(c.settings);
    App app = launch(true);
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u);
    ASSERT_TRUE(dialog(app.pid(), terminal).has_value()) << "the check at start offered nothing; " << output();
    treeWith(app, {offerOf(c.offered)});
    ASSERT_TRUE(press(app, "Remind Me Later"));
    EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }));
    quitIdle(app, terminal);
  }
}

// The channel changed in the settings file while the application runs is
// taken at the reload chord: the next check offers the tip release.
TEST_F(UpdateDisplay, AChannelChangedWhileItRunsDecidesTheNextCheck) {
  const std::vector<Chord> reload = printedChords("reload_config");
  ASSERT_FALSE(reload.empty()) << "nothing printed for reload_config";
  writeInfo(root, "1.4.1");
  serveBothChannels();
  presetBoolean(home, "SUEnableAutomaticChecks", false);
  presetSettings({"--auto-update-channel=stable"});
  App app = launch(true);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  for (const char* offered : {"99.0", "99.1"}) {
    SCOPED_TRACE(offered);
    x.focus(terminal);
    ASSERT_TRUE(waitFor([&] { return x.focusIsIn(terminal); }));
    ASSERT_TRUE(waitFor([&] { return checkForUpdates(app.pid(), terminal); })) << output();
    ASSERT_TRUE(dialog(app.pid(), terminal).has_value()) << "the check offered nothing; " << output();
    treeWith(app, {offerOf(offered)});
    ASSERT_TRUE(press(app, "Remind Me Later"));
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; }));
    ASSERT_NO_FATAL_FAILURE(editDefaultsFile(home, [](nlohmann::json& settings) {
      settings["importedTerminalSettings"] = {{"string", R"(["--auto-update-channel=tip"])"}};
    }));
    x.focus(terminal);
    ASSERT_TRUE(waitFor([&] { return x.focusIsIn(terminal); }));
    x.chord(reload.front().modifiers, reload.front().key);
    turnsOfTheMainLoop();
  }
  quitIdle(app, terminal);
}

}  // namespace
}  // namespace orvane::testing
