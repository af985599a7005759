#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateTestFakes.h"

namespace orvane {
namespace {

using namespace testing;
using Position = PanePlacement::Position;

// One window whose workspace holds terminals 1 and 2; terminal 2 is
// "@build". The launch queue has started.
struct Launching : CommandDesk {
  std::shared_ptr<CommandWindow> w = window("w", {{paneUUID(1), paneUUID(2)}});
  std::shared_ptr<CommandCanvas> canvas = w->canvasAt(0);

  Launching() {
    // A terminal with the facts that records are made of, so that
    // references can name it.
    auto named = std::make_shared<SessionTerminal>(log, paneUUID(2));
    named->aliasValue = "build";
    canvas->paneList[1] = named;
    canvas->adopt(*named);
    w->canvas = canvas;
    application->key = w;
    delegate->launchQueue().start();
  }
  TerminalLaunchQueue::Result launch(TerminalLaunchRequest request) {
    return delegate->launchTerminalResult(request);
  }
  // The terminal identifiers of the canvas, left to right and top to bottom.
  std::vector<std::string> order() const {
    std::vector<std::string> ids;
    for (const auto& pane : canvas->paneList) {
      const std::string id = pane->asTerminal()->terminalIDText();
      ids.push_back(id == paneUUID(1) ? "1" : id == paneUUID(2) ? "2" : "new");
    }
    return ids;
  }
  static std::string message(const TerminalLaunchQueue::Result& result) {
    return result ? "created " + std::string(result->created ? "true" : "false") : result.error().message;
  }
};

TEST(AppDelegateLaunching, NothingIsLaunchedBeforeTheQueueStartsOrOnceTerminating) {
  CommandDesk d;
  d.window("w", {{paneUUID(1)}});
  const auto early = d.delegate->launchTerminalResult({});
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error(),
            (TerminalLaunchFailure{ReplyCode::unavailable, "Orvane is not ready to create terminals."}));
  d.delegate->launchQueue().start();
  d.delegate->setTerminating(true);
  EXPECT_FALSE(d.delegate->launchTerminalResult({}));
  d.delegate->setTerminating(false);
  TerminalLaunchRequest relative;
  relative.directory = "src";
  const auto refused = d.delegate->launchTerminalResult(relative);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ReplyCode::malformed) << "validation's own refusal";
}

TEST(AppDelegateLaunching, TheNewTerminalGoesBesideItsSourceOrItsPlaceOrAfterTheLastColumn) {
  Launching l;
  TerminalLaunchRequest fromOne;
  fromOne.source = paneUuid(1);
  const auto result = l.launch(fromOne);
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_TRUE(result->created);
  EXPECT_EQ(result->id.size(), 32u);
  EXPECT_EQ(l.order(), (std::vector<std::string>{"1", "new", "2"})) << "a new column right of the source";

  TerminalLaunchRequest above;
  above.place = PanePlacement{Position::above, "@build", PanePlacement::Size::inPercent(25)};
  ASSERT_TRUE(l.launch(above));
  EXPECT_EQ(l.order(), (std::vector<std::string>{"1", "new", "new", "2"})) << "stacked above the anchor";

  TerminalLaunchRequest plain;
  plain.directory = "/tmp";
  ASSERT_TRUE(l.launch(plain));
  EXPECT_EQ(l.order().back(), "new") << "no focused column: after the last one";
  EXPECT_EQ(l.canvas->paneList.back()->asTerminal()->workingDirectory(), "/tmp");

  TerminalLaunchRequest workspace;
  workspace.newWorkspace = true;
  ASSERT_TRUE(l.launch(workspace));
  EXPECT_EQ(l.w->list.size(), 2u);
}

TEST(AppDelegateLaunching, AnAliasInUseIsRefusedOrReturnedAndPlacesMustExist) {
  Launching l;
  TerminalLaunchRequest again;
  again.alias = "build";
  EXPECT_EQ(Launching::message(l.launch(again)),
            "@build is already in use. Use --reuse to return that terminal.");
  again.ifExisting = "focus";
  const auto reused = l.launch(again);
  ASSERT_TRUE(reused);
  EXPECT_FALSE(reused->created);
  EXPECT_EQ(reused->id, TerminalID::string(paneUuid(2)));
  EXPECT_EQ(l.canvas->paneList.size(), 2u) << "nothing made";

  TerminalLaunchRequest here;
  here.place = PanePlacement{Position::left, std::string(TerminalLaunchRequest::here), std::nullopt};
  EXPECT_EQ(Launching::message(l.launch(here)), "No terminal runs the command, for '.' to name.");
  TerminalLaunchRequest nowhere;
  nowhere.place = PanePlacement{Position::right, "@nobody", std::nullopt};
  EXPECT_EQ(l.launch(nowhere).error().code, ReplyCode::noMatch);

  l.canvas->full = true;
  EXPECT_EQ(Launching::message(l.launch({})), "Workspace is full.");
  l.canvas->full = false;
  l.canvas->splittable = false;
  TerminalLaunchRequest below;
  below.place = PanePlacement{Position::below, "@build", std::nullopt};
  EXPECT_EQ(Launching::message(l.launch(below)), "That column is full.");
}

TEST(AppDelegateLaunching, ATerminalWithoutASurfaceIsTakenBackOut) {
  Launching l;
  l.hosts->failSurfaces = true;
  TerminalLaunchRequest fromOne;
  fromOne.source = paneUuid(1);
  EXPECT_EQ(Launching::message(l.launch(fromOne)), "Could not create terminal surface.");
  EXPECT_EQ(l.order(), (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(l.delegate->pendingDefaultTerminal()) << "a terminal window is still open";
}

TEST(AppDelegateLaunching, WithoutAWindowTheTerminalOpensOneAndTakesTheDefaultTerminalsPlace) {
  CommandDesk d;
  d.delegate->launchQueue().start();
  const auto result = d.delegate->launchTerminalResult({});
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_TRUE(result->created);
  EXPECT_EQ(d.delegate->terminalWindows().size(), 1u);
  EXPECT_FALSE(d.delegate->pendingDefaultTerminal());
}

}  // namespace
}  // namespace orvane
