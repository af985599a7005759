/*
 * Checks the delegate's help, welcome, changelog and feedback commands from the outside, by the
 * windows they leave open, the beeps counted and the pasteboard's contents. The Help fixture
 * writes an Info dictionary into a scratch install tree and points the commands' bundle at it, so
 * each test chooses its own feed and help book. Feeds are served from the loopback interface, and
 * windows are told apart by their place in the toolkit's window list, counted from before the
 * command ran.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/welcome/ChangelogController.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/updater/UpdaterTestSupport.h"

namespace orvane {
namespace {

using namespace testing;
using platform::MainLoop;
using platform::updater_test::LoopbackServer;
namespace fs = std::filesystem;

// A desktop with no mail application.
class MaillessApplication : public FakeApplication {
 public:
  // The index of the button that the alert reports as pressed.
  size_t answer = 0;
  std::vector<std::string> shown;
  std::vector<std::string> opened;
  bool openURL(std::string_view url) override {
    opened.emplace_back(url);
    // Refusing every URL is what sends the feedback command on to its alert.
    return false;
  }
  size_t alert(const std::string& message, const std::string& detail, const std::vector<std::string>& buttons,
               platform::Window*) override {
    shown = {message, detail, buttons.at(0), buttons.at(1)};
    return answer;
  }
};

// A desk whose install tree is a folder of its own, with the Info
// dictionary the test gives.
struct Help {
  // Must stay the first member: the paths below are initialised from its home folder, and members
  // are built in the order they are declared.
  RealDesk d;
  fs::path root = d.home.path / "opt/orvane";
  fs::path resources = root / "share/orvane";
  // Counted once the desk exists, so the scans that start here skip the windows that were open
  // before.
  const size_t windowsBefore = platform::Window::windows().size();

  // `info` is spliced in behind the version entry, so it is either empty or starts with a comma.
  explicit Help(const std::string& info = "") {
    fs::create_directories(resources);
    std::ofstream(resources / "Info.json") << "{\"CFBundleShortVersionString\": \"1.4.1\"" << info << "}\n";
    // The bundle is found from the executable's path; only the resources beside it are written, as
    // no program is run.
    d.commands->setBundle(platform::Bundle::at((root / "bin/orvane").string()));
  }
  ~Help() {
    // The list's size is read again on each pass, since closing a window may change it. This body
    // runs before the members are destroyed, so the windows close and the loop drains while the
    // desk still exists.
    for (size_t i = windowsBefore; i < platform::Window::windows().size(); ++i) {
      if (auto* window = dynamic_cast<ChangelogWindow*>(platform::Window::windows()[i])) window->performClose();
    }
    MainLoop::runUntilIdle();
  }
  // The root of the changelog window shown since the desk was made.
  FeedChangelogView* changelog() const {
    const auto& all = platform::Window::windows();
    for (size_t i = windowsBefore; i < all.size(); ++i) {
      // A closed window can remain in the list until the loop runs, so only a visible one counts.
      if (auto* window = dynamic_cast<ChangelogWindow*>(all[i]); window && window->isVisible())
        return dynamic_cast<FeedChangelogView*>(window->contentView());
    }
    return nullptr;
  }
};

// The notes' rows as text, one line each.
std::string rowsText(const ChangelogView& view) {
  std::string text;
  for (const auto& row : view.rows()) {
    for (const auto& run : row.text) text += run.text;
    text += "\n";
  }
  return text;
}

std::string feed() {
  // The raw and the ordinary literals join into one string. The \n escapes stand in the ordinary
  // ones, so the heading and the list item get lines of their own.
  return R"(<?xml version="1.0"?><rss version="2.0" xmlns:updater="https://orvane.dev/xml-namespaces/updater">)"
         "<channel><item><updater:version>1.10</updater:version><description updater:format=\"markdown\">"
         "## 1.10\n- Seeds that sprout overnight</description></item></channel></rss>";
}

TEST(AppDelegateHelp, TheWelcomeWindowIsOneUntilItCloses) {
  RealDesk d;
  const size_t before = platform::Window::windows().size();
  // The windows shown since, which are no terminal windows.
  const auto shown = [&] {
    std::vector<platform::Window*> out;
    const auto& all = platform::Window::windows();
    for (size_t i = before; i < all.size(); ++i) {
      if (!TerminalWindow::of(all[i]) && all[i]->isVisible()) out.push_back(all[i]);
    }
    return out;
  };
  d.delegate->showWelcome();
  d.delegate->showWelcome();
  const auto first = shown();
  ASSERT_EQ(first.size(), 1u) << "one welcome window";
  const std::string title = first[0]->title();
  // The changed title marks this window. A later window could be given the same address, so the
  // end of the test compares titles, not pointers.
  first[0]->setTitle("the first");
  first[0]->performClose();
  EXPECT_TRUE(shown().empty());
  d.delegate->showWelcome();  // before the next turn: still the same window
  EXPECT_EQ(shown(), first);
  first[0]->performClose();
  // The closed window is forgotten only when the loop turns; without this the next call would show
  // it again.
  MainLoop::runUntilIdle();
  d.delegate->showWelcome();
  const auto second = shown();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]->title(), title) << "a new window once the closed one was forgotten";
  second[0]->performClose();
  MainLoop::runUntilIdle();
}

TEST(AppDelegateHelp, TheChangelogShowsTheNotesTheFeedServes) {
  LoopbackServer server(LoopbackServer::http(200, feed()), 1);
  Help h(", \"SUFeedURL\": \"" + server.url() + "\"");
  h.d.delegate->showChangelog();
  ASSERT_NE(h.changelog(), nullptr);
  FeedChangelogView& root = *h.changelog();
  // Loading can end in success or failure. Waiting for either lets the next assertion print the
  // error at once instead of timing out.
  ASSERT_TRUE(waitFor([&] { return root.state() != FeedChangelogView::State::loading; }));
  ASSERT_EQ(root.state(), FeedChangelogView::State::loaded) << root.error().value_or("");
  EXPECT_NE(rowsText(*root.changelog()).find("Seeds that sprout overnight"), std::string::npos)
      << rowsText(*root.changelog());
  ASSERT_EQ(server.requests().size(), 1u);

  h.d.delegate->showChangelog();
  // The same root view proves that the second call built no new window.
  EXPECT_EQ(h.changelog(), &root) << "one changelog window while it is open";
}

TEST(AppDelegateHelp, AChangelogFeedThatFailsOffersRetry) {
  // A port nothing listens on any more.
  const auto [listening, closed] = platform::updater_test::listenOnLoopback(1);
  ::close(listening);
  Help h(", \"SUFeedURL\": \"http://127.0.0.1:" + std::to_string(closed) + "/feed.xml\"");
  h.d.delegate->showChangelog();
  ASSERT_NE(h.changelog(), nullptr);
  FeedChangelogView& root = *h.changelog();
  ASSERT_TRUE(waitFor([&] { return root.state() != FeedChangelogView::State::loading; }));
  EXPECT_EQ(root.state(), FeedChangelogView::State::failed);
  // The address was acceptable and only the fetch failed, so trying again makes sense; a refused
  // feed offers no such button.
  EXPECT_TRUE(root.showsRetry()) << root.error().value_or("");
}

TEST(AppDelegateHelp, AFeedTheUpdateCodeRefusesIsNeverFetched) {
  // Plain HTTP away from this machine is no feed: the window says the
  // build has none, with no Retry.
  Help h(", \"SUFeedURL\": \"http://example.com/appcast.xml\"");
  h.d.delegate->showChangelog();
  ASSERT_NE(h.changelog(), nullptr);
  const FeedChangelogView& root = *h.changelog();
  // Checked without waiting: with no feed to fetch, the view has already failed when the window
  // appears.
  EXPECT_EQ(root.state(), FeedChangelogView::State::failed);
  EXPECT_EQ(root.error(), std::string(FeedChangelogView::noFeedMessage));
  EXPECT_FALSE(root.showsRetry());
}

// A book that opens goes to the desktop's browser, which the staged
// application's display tests meet with a browser of their own.
TEST(AppDelegateHelp, HelpNeedsABookInTheInstallTree) {
  Help h;
  h.d.delegate->showOrvaneHelp();
  EXPECT_EQ(h.d.application->beeps, 1) << "no book named";
  // The Info dictionary names a book folder that is never created.
  Help named(", \"CFBundleHelpBookName\": \"Orvane Help\", \"CFBundleHelpBookFolder\": \"Help\"");
  named.d.delegate->showOrvaneHelp();
  // This desk has an application of its own, so its count starts from zero and is 1 here, not 2.
  EXPECT_EQ(named.d.application->beeps, 1) << "a book named but not in the tree";
}

TEST(AppDelegateHelp, FeedbackWithoutMailOffersTheAddress) {
  // The application's own commands write the mail and name the address.
  auto application = std::make_shared<MaillessApplication>();
  auto board = std::make_shared<MemoryPasteboard>();
  auto commands = AppCommands::make();
  auto delegate = makeTestDelegate(AppEnvironment::make({}, nullptr, board), application, commands);
  // The delegate is built with the commands, so the link back can only be set once both exist.
  commands->setDelegate(delegate);

  // Two kinds of content, so that a partial overwrite would show.
  board->write({{"text/plain", "old"}, {"text/html", "<b>old</b>"}});
  application->answer = 1;
  delegate->sendFeedback();
  ASSERT_EQ(application->opened.size(), 1u);
  // Only the address is fixed here; whatever follows the question mark is left open.
  EXPECT_TRUE(application->opened[0].starts_with("mailto:feedback@orvane.dev?")) << application->opened[0];
  EXPECT_EQ(application->shown, (std::vector<std::string>{"No mail app is set up",
                                                          "Write to feedback@orvane.dev from any mail account.",
                                                          "Copy Address", "Cancel"}));
  EXPECT_EQ(board->contents().size(), 2u) << "Cancel leaves the pasteboard";
  application->answer = 0;
  delegate->sendFeedback();
  // The old HTML entry is gone as well, so no program can paste the stale text in place of the
  // address.
  EXPECT_EQ(board->contents(), (std::vector<ClipboardEntry>{{"text/plain", "feedback@orvane.dev"}}));
}

}  // namespace
}  // namespace orvane
