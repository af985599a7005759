/*
 * Runs launches against a real desk and checks where each terminal lands, which requests are
 * refused and what a failed launch leaves behind. Most tests share a fixture with one window and
 * two terminals; its helpers translate identifiers into short names and column positions, so that
 * an expectation reads like the canvas. Requests go straight to the delegate's launch operation
 * and are answered at once, but the queue still has to be started first, as the operation refuses
 * to work without it. Steps within a test build on the panes left by the steps before.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {
namespace {

using namespace testing;
using Position = PanePlacement::Position;

// One window whose workspace holds two terminals in columns of their own,
// the second "@build". The launch queue has started.
struct Launching : RealDesk {
  // These initializers run in the order of declaration, and each needs the one before it: the
  // canvas comes from the window, the first identifier from the canvas. The second is filled in by
  // the constructor.
  std::shared_ptr<TerminalWindow> w = window();
  std::shared_ptr<TerminalCanvasView> canvas = w->activeCanvasView();
  std::string one = canvas->terminalFaces().at(0)->terminalID().text();
  std::string two;

  // Adds the second terminal, makes the window the key one and starts the queue; without that last
  // step each launch would be refused as not ready.
  Launching() {
    auto named = append(*canvas);
    named->setAlias("build");
    two = named->terminalID().text();
    application->key = w;
    delegate->launchQueue().start();
  }
  // A smaller maximumPanes lets a test reach the full workspace without making many terminals.
  TerminalLaunchQueue::Result launch(TerminalLaunchRequest request, int maximumPanes = TerminalSession::maximumPanes) {
    return delegate->launchTerminalResult(request, maximumPanes);
  }
  // The terminals of the canvas, left to right and top to bottom.
  std::vector<std::string> order() const {
    std::vector<std::string> ids;
    for (const auto& pane : canvas->paneFaces()) {
      const std::string id = pane->asTerminal()->terminalID().text();
      // An identifier that is neither of the first two reads "new", so two launched terminals look
      // alike here; made() tells them apart.
      ids.push_back(id == one ? "1" : id == two ? "2" : "new");
    }
    return ids;
  }
  // The terminal `id` names and the column it stands in.
  std::optional<int> column(const std::string& id) const {
    for (const auto& terminal : canvas->terminalFaces()) {
      if (terminal->terminalID().text() == id) return canvas->columnIndexContaining(*terminal);
    }
    return std::nullopt;
  }
  // The terminal a launch made, by the identifier it answered.
  std::shared_ptr<TerminalView> made(const TerminalLaunchResult& result) const {
    for (const auto& terminal : canvas->terminalFaces()) {
      // A result gives the identifier in its own spelling, so the view's text is parsed and
      // written the same way before the two are compared.
      if (TerminalID::string(*Uuid::parse(terminal->terminalID().text())) == result.id) return terminal;
    }
    return nullptr;
  }
  // Turns success into text too, so that a launch that should have failed shows up in the
  // comparison instead of reading an error that is not there.
  static std::string message(const TerminalLaunchQueue::Result& result) {
    return result ? "created " + std::string(result->created ? "true" : "false") : result.error().message;
  }
};

TEST(AppDelegateLaunching, NothingIsLaunchedBeforeTheQueueStartsOrOnceTerminating) {
  RealDesk d;
  d.window();
  const auto early = d.delegate->launchTerminalResult({});
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error(),
            (TerminalLaunchFailure{ReplyCode::unavailable, "Orvane is not ready to create terminals."}));
  d.delegate->launchQueue().start();
  // With the queue started, termination alone is now the reason to refuse. It is taken back below
  // so that the relative directory gets as far as validation.
  d.delegate->setTerminating(true);
  EXPECT_FALSE(d.delegate->launchTerminalResult({}));
  d.delegate->setTerminating(false);
  TerminalLaunchRequest relative;
  relative.directory = "src";
  const auto refused = d.delegate->launchTerminalResult(relative);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ReplyCode::malformed) << "validation's own refusal";
  // None of the three refused launches added a pane to the window.
  EXPECT_EQ(d.delegate->terminalWindows().at(0)->terminalViews().size(), 1u);
}

TEST(AppDelegateLaunching, TheNewTerminalGoesBesideItsSourceOrItsPlaceOrAfterTheFocusedColumn) {
  Launching l;
  TerminalLaunchRequest fromTwo;
  // Only a source is given, no place, so the new column goes next to that terminal.
  fromTwo.source = *Uuid::parse(l.two);
  const auto result = l.launch(fromTwo);
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_TRUE(result->created);
  EXPECT_EQ(result->id.size(), 32u);
  EXPECT_EQ(l.order(), (std::vector<std::string>{"1", "2", "new"})) << "a new column right of the source";
  EXPECT_EQ(l.canvas->columnCount(), 3u);

  TerminalLaunchRequest above;
  // Here the place alone decides. The request has no source, so the new terminal also takes the
  // focus, which the plain launch further down depends on.
  above.place = PanePlacement{Position::above, "@build", PanePlacement::Size::inPercent(25)};
  ASSERT_TRUE(l.launch(above));
  EXPECT_EQ(l.order(), (std::vector<std::string>{"1", "new", "2", "new"})) << "stacked above the anchor";
  EXPECT_EQ(l.canvas->columnCount(), 3u);
  // Columns count from zero: "@build" is still in the second, now with the new pane above it.
  EXPECT_EQ(l.column(l.two), 1);

  // The stacked one took the focus, as a launch with no source does.
  const auto focused = l.canvas->focusedPaneFace();
  ASSERT_NE(focused, nullptr);
  const auto focusedColumn = l.canvas->columnIndexContaining(*focused);
  ASSERT_EQ(focusedColumn, 1);
  TerminalLaunchRequest plain;
  plain.directory = "/tmp";
  const auto inTmp = l.launch(plain);
  ASSERT_TRUE(inTmp);
  EXPECT_EQ(l.canvas->columnCount(), 4u);
  const auto made = l.made(*inTmp);
  ASSERT_NE(made, nullptr);
  // The focus is in column 1, so the new one is column 2, and the terminal launched first moves
  // from 2 to 3.
  EXPECT_EQ(l.canvas->columnIndexContaining(*made), 2) << "a column right of the focused one";
  EXPECT_EQ(made->workingDirectory(), "/tmp");

  TerminalLaunchRequest workspace;
  workspace.newWorkspace = true;
  // The workspace is added to the same window, which then has two, the new one with a single
  // terminal.
  ASSERT_TRUE(l.launch(workspace));
  EXPECT_EQ(l.w->workspaceList().size(), 2u);
  EXPECT_EQ(l.w->workspaceList().at(1)->canvas->terminalFaces().size(), 1u);
}

TEST(AppDelegateLaunching, AnAliasInUseIsRefusedOrReturnedAndPlacesMustExist) {
  Launching l;
  TerminalLaunchRequest again;
  again.alias = "build";
  EXPECT_EQ(Launching::message(l.launch(again)),
            "@build is already in use. Use --reuse to return that terminal.");
  // The same request with reuse allowed gives back the existing terminal, marked as not created.
  again.ifExisting = "focus";
  const auto reused = l.launch(again);
  ASSERT_TRUE(reused);
  EXPECT_FALSE(reused->created);
  EXPECT_EQ(reused->id, TerminalID::string(*Uuid::parse(l.two)));
  EXPECT_EQ(l.canvas->paneCount(), 2) << "nothing made";

  TerminalLaunchRequest here;
  // This place means the terminal that ran the command. The request has no source, so there is
  // nothing for it to name.
  here.place = PanePlacement{Position::left, std::string(TerminalLaunchRequest::here), std::nullopt};
  EXPECT_EQ(Launching::message(l.launch(here)), "No terminal runs the command, for '.' to name.");
  TerminalLaunchRequest nowhere;
  nowhere.place = PanePlacement{Position::right, "@nobody", std::nullopt};
  EXPECT_EQ(l.launch(nowhere).error().code, ReplyCode::noMatch);

  // The canvas already has two panes, so a limit of two leaves no room for a third.
  EXPECT_EQ(Launching::message(l.launch({}, 2)), "Workspace is full.");
  EXPECT_EQ(l.canvas->paneCount(), 2);
}

// A column takes as many stacked panes as a saved layout can hold, and no
// more.
TEST(AppDelegateLaunching, AStackedPlaceIsRefusedOnceItsColumnIsFull) {
  Launching l;
  TerminalLaunchRequest below;
  below.place = PanePlacement{Position::below, "@build", std::nullopt};
  // Counts the launches that succeed, without "@build" itself. The bound in the loop ends the test
  // with a wrong count, rather than running on, if no launch is refused.
  int stacked = 0;
  while (l.launch(below) && stacked <= TerminalSession::maximumPaneDepth) ++stacked;
  EXPECT_EQ(stacked, TerminalSession::maximumPaneDepth);
  EXPECT_EQ(Launching::message(l.launch(below)), "That column is full.");
  EXPECT_EQ(l.canvas->columnCount(), 2u);
}

// The process may open no more files while it runs `work`.
template <class Work>
void withoutFreeFiles(Work work) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  // dup takes the lowest free descriptor, which becomes the limit. If that is 7, only 0 to 6 are
  // allowed, and those are all in use, so opening anything fails.
  const int lowestFree = dup(0);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  rlimit none = before;
  // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
  // again afterwards.
  none.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  work();
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
}

TEST(AppDelegateLaunching, ATerminalWithoutASurfaceIsTakenBackOut) {
  Launching l;
  TerminalLaunchRequest fromOne;
  fromOne.source = *Uuid::parse(l.one);
  // Holds a success value to begin with, so the check below also shows that the launch ran and
  // stored its failure.
  TerminalLaunchQueue::Result failed;
  withoutFreeFiles([&] { failed = l.launch(fromOne); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "Could not create terminal surface.");
  // The column made for the failed terminal is gone again and the two first terminals stand as
  // before.
  EXPECT_EQ(l.order(), (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(l.delegate->pendingDefaultTerminal()) << "a terminal window is still open";
  EXPECT_TRUE(l.application->alerts.empty()) << "the application goes on";
}

TEST(AppDelegateLaunching, WithoutAWindowTheTerminalOpensOneAndTakesTheDefaultTerminalsPlace) {
  RealDesk d;
  d.delegate->launchQueue().start();
  // The desk has no window and the request names no place, which leads to the branch that makes a
  // window.
  const auto result = d.delegate->launchTerminalResult({});
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_TRUE(result->created);
  ASSERT_EQ(d.delegate->terminalWindows().size(), 1u);
  const auto terminals = d.delegate->terminalWindows()[0]->terminalViews();
  ASSERT_EQ(terminals.size(), 1u);
  EXPECT_NE(terminals[0]->surface(), nullptr);
  // The launched terminal has taken the place of the default one, so none is owed any more.
  EXPECT_FALSE(d.delegate->pendingDefaultTerminal());
}

}  // namespace
}  // namespace orvane
