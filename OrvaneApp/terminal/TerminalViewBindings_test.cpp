// Binding actions, the zoom sent to the engine, menu commands and the
// context menu of a real surface.
#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "platform/appkit/Pasteboard.h"

namespace orvane {
namespace {

using testing::CallRecorder;
using testing::ViewFixture;

// Drives a live TerminalView through a ViewFixture and checks what leaves it. A CallRecorder
// collects the binding strings sent to the engine, the fixture's environment keeps look-ups,
// spoken text and beeps, and a host of the test's own counts the commands passed on to it. The
// view gets its surface from enter(), so a test that skips it sees the view without an engine.
// Tests that need text on the screen let a shell print it and tick until it can be read back.
std::vector<std::string> titles(const std::vector<TerminalMenuItem>& menu) {
  std::vector<std::string> out;
  for (const auto& item : menu) out.push_back(item.separator ? "-" : item.title);
  return out;
}

TEST(TerminalViewBindings, ResponderActionsNameTheirBindings) {
  ViewFixture f;
  f.enter();
  CallRecorder r;
  for (auto action : {"copy:", "paste:", "selectAll:", "increaseFont:", "decreaseFont:", "previousPrompt:",
                      "nextPrompt:", "scrollToBottom:"}) {
    EXPECT_TRUE(f.view->performAction(action)) << action;
  }
  // An unknown name must also send nothing: the list below is compared whole, so a stray binding
  // from this call would show up in it.
  EXPECT_FALSE(f.view->performAction("frobnicate:"));
  EXPECT_EQ(r.texts("binding"), (std::vector<std::string>{"copy_to_clipboard", "paste_from_clipboard", "select_all",
                                                    "increase_font_size:1", "decrease_font_size:1",
                                                    "jump_to_prompt:-1", "jump_to_prompt:1", "scroll_to_bottom"}));
  EXPECT_FALSE(f.view->binding("no_such_action"));
  // This fixture never enters, so there is no surface and even a binding the engine knows reports
  // false.
  ViewFixture without;
  EXPECT_FALSE(without.view->binding("select_all"));
}

TEST(TerminalViewBindings, ResettingTheFontSizeUnzoomsThePane) {
  ViewFixture f;
  // The zoom is set before the surface exists, so the reset has something to undo: 1.5 has to come
  // back as exactly 1.0.
  f.view->setZoomFactor(1.5);
  f.enter();
  f.view->binding("reset_font_size");
  EXPECT_EQ(f.view->zoomFactor(), 1.0);
}

// A font size the engine changes through a key it binds itself reaches the
// pane as a new cell size: the pane's zoom follows it, so that the session
// keeps it and new panes are measured unzoomed.
TEST(TerminalViewBindings, AFontKeyTheEngineBindsBecomesThePanesZoom) {
  constexpr uint16_t kKeyEquals = 21;
  ViewFixture f;
  f.enter();
  f.window->makeFirstResponder(f.view.get());
  int zoomChanges = 0;
  f.view->onZoomChange = [&] { ++zoomChanges; };
  f.view->keyDown(testing::key(kKeyEquals, "+", "=", platform::kModifierControl | platform::kModifierShift));
  plinket_action_s cellSize{};
  cellSize.tag = PLINKET_ACTION_CELL_SIZE;
  // The action carries no dimensions here, only its tag, so the new zoom cannot be computed from
  // it. False is the expected answer even though the view takes note of the action.
  EXPECT_FALSE(f.view->handle(cellSize));
  // The zoom is read only once the main loop has drained, so that work queued there has run.
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(f.view->zoomFactor(), 14.0 / 13.0) << "one point larger than the configured 13";
  EXPECT_EQ(zoomChanges, 1);
  // The cell size reported again for the same font changes nothing.
  f.view->handle(cellSize);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(zoomChanges, 1);
}

TEST(TerminalViewBindings, TheZoomFactorIsSentAsASizeOrAReset) {
  // The configured size is 13, so 1.5 gives 19.500 and 0.5 gives 6.500. A factor as close to one
  // as 1.0004 goes out as a reset rather than as 13.005. 40 would be 520 points, and is sent as
  // the plain 13.000 instead.
  struct Case {
    double zoom;
    const char* sent;
  } cases[] = {{1.0004, "reset_font_size"}, {1.5, "set_font_size:19.500"}, {0.5, "set_font_size:6.500"},
               {40, "set_font_size:13.000"}};
  ViewFixture f;
  f.enter();
  for (const Case& c : cases) {
    // A fresh recorder for each case, and a comparison of the whole list: setting and applying a
    // zoom together may send one binding, not two.
    CallRecorder r;
    f.view->setZoomFactor(c.zoom);
    f.view->applyZoomFactor();
    EXPECT_EQ(r.texts("binding"), std::vector<std::string>{c.sent}) << c.zoom;
  }
}

TEST(TerminalViewBindings, TheContextMenuOffersTheWordUnderThePointer) {
  ViewFixture f("sh -c 'printf \"abcdefghijklmnopqrstuvwxyzABCDEFGHI\"; exec sleep 600'");
  f.enter();
  ASSERT_TRUE(testing::tickUntil([&] {
    // The end of the word is awaited, not its start, so the pointer is not moved over a
    // half-printed word.
    auto text = f.view->readText(TerminalTextRange::viewport());
    return text && text->find("GHI") != std::string::npos;
  }));
  platform::MouseEvent over;
  over.locationInWindow = {12, 295};  // the first row, from the bottom-left
  f.view->mouseMoved(over);
  ASSERT_TRUE(f.view->wordUnderPointer().has_value());
  auto menu = f.view->contextMenu();
  // The word has 35 letters and the title keeps 29 of them, a to z and ABC, with the ellipsis as
  // the thirtieth character. The literal is split after \x9c because a hex escape would otherwise
  // swallow the a, b and c that follow.
  EXPECT_EQ(menu[0].title, "Look Up \xe2\x80\x9c" "abcdefghijklmnopqrstuvwxyzABC\xe2\x80\xa6\xe2\x80\x9d");
  EXPECT_EQ(menu[0].action, "lookUpWord:");
  EXPECT_TRUE(f.view->performAction("lookUpWord:"));
  // The look-up gets all 35 letters; the shortening belongs to the title alone.
  EXPECT_EQ(f.environment->lookedUp, std::vector<std::string>{"abcdefghijklmnopqrstuvwxyzABCDEFGHI"});
  EXPECT_EQ(f.environment->beeps, 0);
  // A desktop without a dictionary offers no Look Up.
  f.environment->dictionary = false;
  // The pointer still rests on the word, so the missing dictionary alone accounts for the change
  // of the first item.
  EXPECT_EQ(f.view->contextMenu()[0].title, "Copy");
  f.environment->dictionary = true;

  // With the dictionary back, clearing the hover is what has to remove Look Up this time.
  f.view->clearMouseHover();
  menu = f.view->contextMenu();
  EXPECT_EQ(titles(menu), (std::vector<std::string>{"Copy", "Paste", "-", "Speech", "-", "View as Table\xe2\x80\xa6",
                                                     "Export Selection as Image\xe2\x80\xa6",
                                                     "Open Selection in Editor", "-", "Set Title\xe2\x80\xa6",
                                                     "Set Alias\xe2\x80\xa6", "Copy Terminal ID", "-",
                                                     "Close Terminal"}));
  // Index 5 is View as Table, counting separators as items. The indexes in this test depend on the
  // exact order listed above.
  EXPECT_TRUE(menu[5].toFirstResponder);
  f.view->setCustomTitle("build");
  // Index 10 was Set Alias in the list above; a custom title puts Reset Title there, right after
  // Set Title.
  EXPECT_EQ(f.view->contextMenu()[10].title, "Reset Title");
  EXPECT_TRUE(f.view->performAction("resetTitleFromMenu:"));
  EXPECT_FALSE(f.view->customTitle().has_value());
  EXPECT_TRUE(f.view->performAction("copyTerminalIDFromMenu:"));
  EXPECT_EQ(platform::Pasteboard::general().data(platform::kPasteboardTypeString),
            TerminalID::string(f.view->terminalID()));
}

TEST(TerminalViewBindings, TheSelectionIsSpokenAndStopsOnlyWhileItIsSaid) {
  ViewFixture f("sh -c 'printf hello; exec sleep 600'");
  f.enter();
  ASSERT_TRUE(testing::tickUntil([&] {
    auto text = f.view->readText(TerminalTextRange::viewport());
    return text && text->find("hello") != std::string::npos;
  }));
  EXPECT_FALSE(f.view->validateAction("startSpeaking:"));
  EXPECT_EQ(f.view->selectedText(), std::nullopt);
  // True says the action is one the view knows, not that anything was said: the spoken list stays
  // empty.
  EXPECT_TRUE(f.view->performAction("startSpeaking:"));
  EXPECT_TRUE(f.environment->spoken.empty()) << "nothing to say without a selection";
  EXPECT_FALSE(f.view->validateAction("stopSpeaking:"));

  ASSERT_TRUE(f.view->binding("select_all"));
  EXPECT_TRUE(f.view->validateAction("startSpeaking:"));
  ASSERT_TRUE(f.view->selectedText().has_value());
  // Containment is enough here, since select_all is not limited to the printed word.
  EXPECT_NE(f.view->selectedText()->find("hello"), std::string::npos);
  EXPECT_TRUE(f.view->validateAction("copy:"));

  EXPECT_TRUE(f.view->performAction("startSpeaking:"));
  // Exactly one entry, so the earlier request without a selection has left nothing behind.
  ASSERT_EQ(f.environment->spoken, std::vector<std::string>{*f.view->selectedText()});
  EXPECT_TRUE(f.view->validateAction("stopSpeaking:"));
  EXPECT_TRUE(f.view->performAction("stopSpeaking:"));
  EXPECT_FALSE(f.view->validateAction("stopSpeaking:"));
  // The count runs from the start of the test, so it also shows that asking to speak with no
  // selection is silent rather than an error.
  EXPECT_EQ(f.environment->beeps, 0);

  // A voice that cannot speak: the request beeps.
  f.environment->voiceWorks = false;
  // The action still counts as performed when the voice fails; the beep is the only sign, and
  // since nothing is being said there is nothing to stop.
  EXPECT_TRUE(f.view->performAction("startSpeaking:"));
  EXPECT_EQ(f.environment->beeps, 1);
  EXPECT_FALSE(f.view->validateAction("stopSpeaking:"));
}

TEST(TerminalViewBindings, CloseAndTheApplicationsCommandsFromTheMenuAskTheHost) {
  struct Host : TerminalViewHost {
    int closed = 0;
    std::vector<std::string> performed;
    void closeTerminal(TerminalView&) override { ++closed; }
    // Three answers are possible: true or false decides, and nullopt leaves the decision to the
    // view.
    std::optional<bool> validateCommand(const TerminalView&, std::string_view action) override {
      if (action == "exportSelectionAsImage:") return false;
      return std::nullopt;
    }
    bool performCommand(TerminalView&, std::string_view action) override {
      performed.emplace_back(action);
      return action == "viewSelectionAsTable:";
    }
  };
  auto host = std::make_shared<Host>();
  // The host goes in through the options because the view takes it at creation.
  ViewFixture f("sleep 600", [&](TerminalView::Options& o) { o.host = host; });
  EXPECT_TRUE(f.view->performAction("closeFromMenu:"));
  EXPECT_EQ(host->closed, 1);
  // The view's own actions never reach the host.
  EXPECT_FALSE(f.view->validateAction("exportSelectionAsImage:"));
  // The host answered nullopt for this one, and the command ends up enabled.
  EXPECT_TRUE(f.view->validateAction("viewSelectionAsTable:"));
  EXPECT_TRUE(f.view->performAction("viewSelectionAsTable:"));
  // Performing does not stop at the earlier refusal to validate: the host is still asked, as the
  // list below shows, and its false becomes the result.
  EXPECT_FALSE(f.view->performAction("exportSelectionAsImage:"));
  // closeFromMenu: is absent because it arrives through closeTerminal, not as a named command.
  EXPECT_EQ(host->performed, (std::vector<std::string>{"viewSelectionAsTable:", "exportSelectionAsImage:"}));
}

TEST(TerminalViewText, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"plain", "plain"},
      {"\xc3\xa9", "\xc3\xa9"},
      {"a\xff" "b", "a\xef\xbf\xbd" "b"},
      {"\xe2\x82", "\xef\xbf\xbd"},                    // a cut sequence is one character
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate is three
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},  // overlong
  };
  // A bad sequence is replaced once for the longest prefix that could have begun a character. E2
  // 82 is such a prefix and yields one replacement; ED cannot be followed by A0, so ED A0 80
  // yields three; C0 can begin nothing, so C0 AF yields two. Valid text around a bad byte is kept.
  for (const Case& c : cases) EXPECT_EQ(terminalRepairUtf8(c.in), c.out);
}

}  // namespace
}  // namespace orvane
