#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using platform::MainLoop;

struct Window : PresentedWindow {
  Log& log;
  std::string name;
  Window(Log& l, std::string n) : log(l), name(std::move(n)) {}
  void present() override { log.add("present " + name); }
};

class HelpCommands : public PlainCommands {
 public:
  explicit HelpCommands(Log& log) : log_(log) {}
  std::map<std::string, std::string, std::less<>> info;
  bool updates = false;
  std::shared_ptr<PresentedWindow> makeChangelog(std::optional<std::string> feed, std::function<void()>) override {
    return std::make_shared<Window>(log_, "changelog " + feed.value_or("without feed"));
  }
  std::optional<std::string> infoString(std::string_view key) const override {
    auto it = info.find(key);
    return it == info.end() ? std::nullopt : std::optional(it->second);
  }
  bool feedAccepted(std::string_view url) const override { return url.starts_with("https://"); }
  bool openHelpBook(std::string_view book) override {
    log_.add("help " + std::string(book));
    return true;
  }
  bool startUpdateService() override { return updates; }
  void checkForUpdates() override { log_.add("check"); }

 private:
  Log& log_;
};

// A desktop with no mail application.
class MaillessApplication : public FakeApplication {
 public:
  size_t answer = 0;
  std::vector<std::string> shown;
  std::vector<std::string> opened;
  bool openURL(std::string_view url) override {
    opened.emplace_back(url);
    return false;
  }
  size_t alert(const std::string& message, const std::string& detail, const std::vector<std::string>& buttons) override {
    shown = {message, detail, buttons.at(0), buttons.at(1)};
    return answer;
  }
};

struct Help {
  Log log;
  std::shared_ptr<MaillessApplication> application = std::make_shared<MaillessApplication>();
  std::shared_ptr<HelpCommands> commands = std::make_shared<HelpCommands>(log);
  std::shared_ptr<AppDelegate> delegate =
      makeTestDelegate(AppEnvironment::make({}, nullptr, nullptr), application, commands, nullptr);
};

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
  first[0]->setTitle("the first");
  first[0]->performClose();
  EXPECT_TRUE(shown().empty());
  d.delegate->showWelcome();  // before the next turn: still the same window
  EXPECT_EQ(shown(), first);
  first[0]->performClose();
  MainLoop::runUntilIdle();
  d.delegate->showWelcome();
  const auto second = shown();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]->title(), title) << "a new window once the closed one was forgotten";
  second[0]->performClose();
  MainLoop::runUntilIdle();
}

TEST(AppDelegateHelp, TheChangelogGetsTheFeedOnlyWhenTheUpdateCodeAcceptsIt) {
  for (const auto& [feed, shown] : std::vector<std::pair<std::string, std::string>>{
           {"https://orvane.dev/appcast.xml", "present changelog https://orvane.dev/appcast.xml"},
           {"http://example.com/appcast.xml", "present changelog without feed"}}) {
    Help h;
    h.commands->info[std::string(AppDelegate::kFeedURLKey)] = feed;
    h.delegate->showChangelog();
    EXPECT_EQ(h.log.calls, std::vector<std::string>{shown});
  }
}

TEST(AppDelegateHelp, HelpNeedsABookName) {
  Help h;
  h.delegate->showOrvaneHelp();
  EXPECT_TRUE(h.log.calls.empty());
  EXPECT_EQ(h.application->beeps, 1);
  h.commands->info["CFBundleHelpBookName"] = "Orvane Help";
  h.delegate->showOrvaneHelp();
  EXPECT_EQ(h.log.calls, std::vector<std::string>{"help Orvane Help"});
  EXPECT_EQ(h.application->beeps, 1);
}

TEST(AppDelegateHelp, FeedbackWithoutMailOffersTheAddress) {
  // The application's own commands write the mail and name the address.
  auto application = std::make_shared<MaillessApplication>();
  auto board = std::make_shared<MemoryPasteboard>();
  auto commands = AppCommands::make();
  auto delegate =
      makeTestDelegate(AppEnvironment::make({}, nullptr, board), application, commands, nullptr, commands);
  commands->setDelegate(delegate);

  board->write({{"text/plain", "old"}, {"text/html", "<b>old</b>"}});
  application->answer = 1;
  delegate->sendFeedback();
  ASSERT_EQ(application->opened.size(), 1u);
  EXPECT_TRUE(application->opened[0].starts_with("mailto:feedback@orvane.dev?")) << application->opened[0];
  EXPECT_EQ(application->shown, (std::vector<std::string>{"No mail app is set up",
                                                          "Write to feedback@orvane.dev from any mail account.",
                                                          "Copy Address", "Cancel"}));
  EXPECT_EQ(board->contents().size(), 2u) << "Cancel leaves the pasteboard";
  application->answer = 0;
  delegate->sendFeedback();
  EXPECT_EQ(board->contents(), (std::vector<ClipboardEntry>{{"text/plain", "feedback@orvane.dev"}}));
}

TEST(AppDelegateHelp, UpdateCommandsNeedTheUpdateService) {
  Help h;
  h.delegate->checkForUpdates();
  EXPECT_TRUE(h.log.calls.empty());
}

}  // namespace
}  // namespace orvane
