// Help ▸ Changelog… as a user meets it, in an install tree of its own whose
// Info dictionary names a feed served on loopback: the window shows the
// newest release's notes under "Changelog" with the feedback bar and Done;
// a feed that fails says so, with Retry, and Retry asks the feed again. The
// window is read through the accessibility bus, as a screen reader reads
// it; a build without a feed says where its offline changelog is. Its secure
// links and Send Feedback… open on the desktop.
#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/FeedServer_test_util.h"

namespace orvane::testing {
namespace {

std::string feed() {
  const auto item = [](const std::string& version, const std::string& notes) {
    return "<item><updater:version>" + version + "</updater:version><description updater:format=\"markdown\">" +
           notes + "</description></item>";
  };
  return R"(<?xml version="1.0"?><rss version="2.0" xmlns:updater="https://orvane.dev/xml-namespaces/updater">)"
         "<channel>" +
         item("1.9", "## 1.9\n- Older seeds") +
         item("1.10", "## 1.10\n### Added\n- Seeds that **sprout** overnight\n\nPlanted with care.") +
         "</channel></rss>";
}

class ChangelogDisplay : public AutomationSettingsDisplay {
 protected:
  // The stage's tree, linked, with an Info dictionary of its own that
  // names the feed (or none).
  App launch(bool withFeed = true) {
    const fs::path root = home / "opt/orvane";
    fs::create_directories(root.parent_path());
    fs::copy(ORVANE_STAGE_DIR, root, fs::copy_options::recursive | fs::copy_options::create_hard_links);
    const fs::path info = root / "share/orvane/Info.json";
    fs::remove(info);
    std::ofstream(info) << "{\"CFBundleIdentifier\": \"dev.orvane.Orvane\", \"CFBundleShortVersionString\": \"1.4.1\""
                        << (withFeed ? ", \"SUFeedURL\": \"" + server.url("/feed.xml") + "\"" : std::string())
                        << "}\n";
    return App(home, AppOptions{.program = root / "bin/orvane", .environment = environment()});
  }

  // Help's second item.
  void openChangelog(App& app, ::Window window) {
    chooseMenuItem(app.pid(), window, 7, 1);
    ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Changelog").has_value(); }, 20s))
        << "no changelog window";
  }

  // The feed answers 503 until `feedUp` is set.
  void serveOnceUp() {
    server.route("/feed.xml", [this] { return feedUp ? FeedServer::http(200, feed()) : FeedServer::http(503, ""); });
  }

  // Before the server, whose thread reads it until the server has gone.
  std::atomic<bool> feedUp = false;
  FeedServer server;
};

TEST_F(ChangelogDisplay, TheNewestReleasesNotesShowUnderTheTitleWithTheFeedbackBar) {
  server.route("/feed.xml", [] { return FeedServer::http(200, feed()); });
  App app = launch();
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  openChangelog(app, window);
  const std::string tree =
      treeWith(app, {"label\tChangelog", "heading\t1.10", "heading\tAdded", "label\tSeeds that sprout overnight",
                     "label\tPlanted with care.", "label\tSomething missing or broken?",
                     "push button\tSend Feedback\xe2\x80\xa6", "push button\tDone"});
  EXPECT_EQ(tree.find("Older seeds"), std::string::npos) << "only the newest release";
  EXPECT_EQ(tree.find("\xe2\x80\xa2"), std::string::npos) << "a bullet's glyph is no text to read";
  // Done closes the window.
  ASSERT_TRUE(press(app, "Done"));
  EXPECT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Changelog"); }));
}

TEST_F(ChangelogDisplay, AFeedThatFailsSaysSoAndRetryAsksItAgain) {
  serveOnceUp();
  App app = launch();
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  openChangelog(app, window);
  treeWith(app, {"label\tChangelog", "label\tThe update feed is unavailable. Please try again.", "push button\tRetry",
                 "push button\tDone"});
  EXPECT_EQ(server.requests().size(), 1u);

  feedUp = true;
  ASSERT_TRUE(press(app, "Retry"));
  treeWith(app, {"heading\t1.10", "label\tSeeds that sprout overnight"});
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(ChangelogDisplay, ABuildWithoutAFeedSaysWhereItsChangelogIs) {
  App app = launch(false);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  openChangelog(app, window);
  const std::string tree = treeWith(
      app, {"label\tChangelog",
            "label\tThis build has no update feed. The offline changelog is available in Settings \xe2\x86\x92 About "
            "Orvane.",
            "push button\tDone"});
  EXPECT_EQ(tree.find("\tpush button\tRetry"), std::string::npos) << "nothing to retry";
}

// Chosen again while it is open, Changelog… brings the same window back as
// it was, without asking the feed again; once closed, it opens a new
// window that asks the feed afresh.
TEST_F(ChangelogDisplay, ChosenAgainItKeepsTheOpenWindowAndAfterClosingStartsOver) {
  serveOnceUp();
  App app = launch();
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  openChangelog(app, window);
  const std::optional<::Window> first = x.windowTitled(app.pid(), "Changelog");
  ASSERT_TRUE(first.has_value());
  const std::string failed = "label\tThe update feed is unavailable. Please try again.";
  treeWith(app, {failed, "push button\tRetry"});
  ASSERT_EQ(server.requests().size(), 1u);

  feedUp = true;
  x.focus(window);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(window); }));
  openChangelog(app, window);
  EXPECT_TRUE(waitFor([&] { return x.focusIsIn(*first); })) << "the open window did not come forward";
  const std::string tree = treeWith(app, {failed, "push button\tRetry"});
  EXPECT_EQ(tree.find("\tframe\tChangelog\t"), tree.rfind("\tframe\tChangelog\t")) << "a second window:\n" << tree;
  EXPECT_EQ(x.windowTitled(app.pid(), "Changelog"), first);
  EXPECT_EQ(server.requests().size(), 1u) << "the feed was asked again";

  ASSERT_TRUE(press(app, "Done"));
  ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Changelog"); }));
  x.focus(window);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(window); }));
  openChangelog(app, window);
  treeWith(app, {"heading\t1.10", "label\tSeeds that sprout overnight"});
  EXPECT_EQ(server.requests().size(), 2u);
}

// In the notes a secure web link opens in the desktop's browser and a plain
// one opens nothing; Send Feedback… starts a mail to the feedback address.
TEST_F(ChangelogDisplay, ASecureLinkInTheNotesAndSendFeedbackOpenOnTheDesktop) {
  installNotingApplication(home, "x-scheme-handler/https;x-scheme-handler/http;x-scheme-handler/mailto");
  std::ofstream(home / ".config/mimeapps.list") << "[Default Applications]\n"
                                                   "x-scheme-handler/https=orvane-test-noting.desktop\n"
                                                   "x-scheme-handler/http=orvane-test-noting.desktop\n"
                                                   "x-scheme-handler/mailto=orvane-test-noting.desktop\n";
  // Every address it is given, in turn.
  std::ofstream(home / "noting.sh") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >>\"$HOME/opened.log\"\n";
  server.route("/feed.xml", [] {
    return FeedServer::http(
        200, R"(<?xml version="1.0"?><rss version="2.0" xmlns:updater="https://orvane.dev/xml-namespaces/updater">)"
             "<channel><item><updater:version>1.10</updater:version><description updater:format=\"markdown\">"
             "## 1.10\n- [Plain notes](http://example.org/plain)\n- [Secure notes](https://example.org/notes)"
             "</description></item></channel></rss>");
  });
  App app = launch();
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  openChangelog(app, window);
  treeWith(app, {"label\tPlain notes", "label\tSecure notes"});
  const std::optional<::Window> changelog = x.windowTitled(app.pid(), "Changelog");
  ASSERT_TRUE(changelog.has_value());
  const auto clickLink = [&](const std::string& text) {
    std::optional<Box> box;
    ASSERT_TRUE(waitFor([&] { return (box = extents(app, "label", text)).has_value(); }));
    x.click(*changelog, box->x + 6, box->midY());
  };
  clickLink("Plain notes");
  ASSERT_TRUE(press(app, "Send Feedback\u2026"));
  ASSERT_TRUE(waitFor([&] { return !readFile(home / "opened.log").empty(); }));
  EXPECT_TRUE(readFile(home / "opened.log").starts_with("mailto:feedback@orvane.dev?subject=Orvane%201.4.1%20feedback"))
      << readFile(home / "opened.log");
  clickLink("Secure notes");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "opened.log").ends_with("https://example.org/notes\n"); }))
      << readFile(home / "opened.log");
  // The plain link, clicked first, opened nothing meanwhile.
  EXPECT_EQ(readFile(home / "opened.log").find("http://"), std::string::npos) << readFile(home / "opened.log");
}

// Its content is laid out for one size, so the desktop is told it cannot be
// resized; it opens in the middle of the screen, and Return is Done.
TEST_F(ChangelogDisplay, TheWindowOpensInTheMiddleAtItsOneSizeAndReturnClosesIt) {
  App app = launch(false);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  openChangelog(app, window);
  const std::optional<::Window> changelog = x.windowTitled(app.pid(), "Changelog");
  ASSERT_TRUE(changelog.has_value());
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(waitFor([&] {
    return XGetWMNormalHints(x.display, *changelog, &hints, &supplied) != 0 && (hints.flags & PMinSize) != 0 &&
           (hints.flags & PMaxSize) != 0;
  })) << "no smallest and largest size";
  EXPECT_EQ(hints.min_width, hints.max_width);
  EXPECT_EQ(hints.min_height, hints.max_height);
  EXPECT_GE(hints.min_width, 580);
  EXPECT_GE(hints.min_height, 540);

  const int screenWidth = DisplayWidth(x.display, DefaultScreen(x.display));
  const int screenHeight = DisplayHeight(x.display, DefaultScreen(x.display));
  XServer::Place place;
  XServer::Size size;
  EXPECT_TRUE(waitFor([&] {
    place = x.placeOf(*changelog);
    size = x.sizeOf(*changelog);
    return std::abs(place.x + size.width / 2 - screenWidth / 2) <= 40 &&
           std::abs(place.y + size.height / 2 - screenHeight / 2) <= 40;
  })) << size.width << "x" << size.height << " at " << place.x << ", " << place.y;

  x.focus(*changelog);
  x.key(XK_Return, false);
  EXPECT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Changelog"); })) << "Return did not close it";
}

// Settings ▸ About Orvane ▸ Changelog… shows the release history the
// application carries, whatever the feed: found by the settings' search as
// a user finds it, read through the accessibility bus, and closed by Done.
TEST_F(ChangelogDisplay, TheAboutPageShowsTheOfflineChangelogAndDoneClosesIt) {
  App app = launch(false);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  x.focus(terminal);
  x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
  std::optional<::Window> settings;
  ASSERT_TRUE(waitFor([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); }));
  x.focus(*settings);
  ASSERT_TRUE(x.settle(*settings));
  ASSERT_TRUE(x.shows(*settings, [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_f); }));
  ASSERT_TRUE(x.shows(*settings, [&] { x.type("changelog"); }));
  ASSERT_TRUE(x.shows(*settings, [&] { x.key(XK_Return, false); }));
  // The page credits what it is built with, beside the licences this
  // system's packages carry for them.
  if (fs::exists("/usr/share/doc/libgtk-4-1/copyright")) treeWith(app, {"push button\tLicense text"});

  ASSERT_TRUE(press(app, "Changelog\xe2\x80\xa6"));
  ASSERT_TRUE(waitFor([&] { return x.windowTitled(app.pid(), "Changelog").has_value(); }, 20s)) << "no changelog";
  treeWith(app, {"label\tChangelog", "heading\t0.1", "heading\tAdded", "heading\tKnown limits",
                 "label\tSomething missing or broken?", "push button\tDone"});
  ASSERT_TRUE(press(app, "Done"));
  EXPECT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Changelog"); })) << "Done did not close it";
  EXPECT_TRUE(x.windowTitled(app.pid(), "Settings").has_value()) << "the settings stay";
}

}  // namespace
}  // namespace orvane::testing
