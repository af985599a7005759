#include "platform/appkit/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::platform {
namespace {

class RecordingDelegate : public ApplicationDelegate {
 public:
  void applicationWillFinishLaunching() override { log.push_back("will-finish"); }
  void applicationDidFinishLaunching() override { log.push_back("did-finish"); }
  TerminateReply applicationShouldTerminate() override {
    log.push_back("should-terminate");
    return reply;
  }
  void applicationWillTerminate() override { log.push_back("will-terminate"); }
  void applicationDidBecomeActive() override { log.push_back("active"); }
  void applicationDidResignActive() override { log.push_back("inactive"); }

  std::vector<std::string> log;
  TerminateReply reply = TerminateReply::now;
};

struct DelegateScope {
  // The activity checks that earlier tests' windows queued settle first,
  // unheard: the application is inactive once no window of theirs is key.
  explicit DelegateScope(ApplicationDelegate* delegate) {
    MainLoop::runUntilIdle();
    Application::shared().setDelegate(delegate);
  }
  ~DelegateScope() { Application::shared().setDelegate(nullptr); }
};

// The only test that runs the loop: launching happens once per process.
TEST(Application, LaunchesOnceAndTerminatesOnlyWhenTheDelegateAgrees) {
  // Run again in the same process (--gtest_repeat), the application has
  // launched and terminated already, and the loop would never end.
  static bool ran = false;
  if (std::exchange(ran, true)) GTEST_SKIP() << "launching and termination happen once per process";
  RecordingDelegate delegate;
  DelegateScope scope(&delegate);
  Application& app = Application::shared();
  ASSERT_TRUE(app.setActivationPolicy(ActivationPolicy::regular));
  EXPECT_EQ(app.activationPolicy(), ActivationPolicy::regular);

  delegate.reply = TerminateReply::cancel;
  DispatchQueue::main().async([&] {
    EXPECT_TRUE(app.isRunning());
    app.terminate();  // refused: the loop goes on
    delegate.reply = TerminateReply::later;
    app.terminate();
    app.terminate();  // a question already open is not asked again
    DispatchQueue::main().async([&] {
      app.replyToApplicationShouldTerminate(false);
      delegate.reply = TerminateReply::later;
      app.terminate();
      DispatchQueue::main().async([&] { app.replyToApplicationShouldTerminate(true); });
    });
  });
  app.run();
  EXPECT_FALSE(app.isRunning());
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"will-finish", "did-finish", "should-terminate", "should-terminate",
                                                    "should-terminate", "will-terminate"}));

  // Running again does not launch again; stop() ends it without asking.
  delegate.log.clear();
  DispatchQueue::main().async([&] { app.stop(); });
  app.run();
  EXPECT_TRUE(delegate.log.empty());
  app.replyToApplicationShouldTerminate(true);  // nothing was asked
  EXPECT_TRUE(delegate.log.empty());
}

TEST(Application, IsActiveWhileOneOfItsWindowsIsKey) {
  RecordingDelegate delegate;
  DelegateScope scope(&delegate);
  Window first(makeRect(0, 0, 100, 100));
  Window second(makeRect(0, 0, 100, 100));
  first.makeKeyAndOrderFront();
  EXPECT_TRUE(first.isKeyWindow());
  EXPECT_TRUE(Application::shared().isActive());
  // Moving to another window of ours is no deactivation.
  first.resignKeyWindow();
  second.makeKeyAndOrderFront();
  MainLoop::runUntilIdle();
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"active"}));
  EXPECT_EQ(Window::keyWindow(), &second);
  // With no other window showing, the keyboard has nowhere to go back to.
  first.orderOut();
  second.orderOut();
  MainLoop::runUntilIdle();
  EXPECT_FALSE(Application::shared().isActive());
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"active", "inactive"}));
  EXPECT_EQ(Window::keyWindow(), nullptr);
}

}  // namespace
}  // namespace orvane::platform
