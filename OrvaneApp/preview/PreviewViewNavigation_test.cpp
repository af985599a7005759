/*
 * Drives a preview pane through the delegate of its web view, calling the methods a browser engine
 * would call, and checks what the pane then reports. Policy answers, the clock, the opened links
 * and the sheets are fixture state that a test sets before a call or reads after it. Refusals
 * gather in one ordered list, so the expected lists also fix the order of the calls. Opening a
 * link outside needs a user input noted shortly before, and several tests note one first for that
 * reason.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/preview/PreviewNoticeView.h"
#include "OrvaneApp/preview/PreviewView_test.h"
#include "platform/appkit/Window.h"

namespace orvane::preview_view_test {
namespace {

using Decision = PreviewNavigationDecision;
using LinkKind = TerminalLinkDecision::Kind;

// The pane is built by a member initializer, which runs after the base fixture is constructed, so
// each test body starts with a pane already loading the first address. The delegate is looked up
// at every call instead of being stored, so it follows whatever web currently points to.
struct PreviewViewNavigationTest : PreviewFixture {
  std::shared_ptr<PreviewView> pane = make("https://example.org/a");
  platform::WebViewDelegate& delegate() { return *web->delegate; }
};

TEST_F(PreviewViewNavigationTest, NavigationFollowsThePolicysDecision) {
  decision = {Decision::Kind::allow, ""};
  EXPECT_TRUE(delegate().webViewDecideNavigation({"https://example.org/b", true, false, false}));
  // A navigation without an address is turned down even while the policy answers allow, and it
  // leaves no entry: the list checked below holds just the data address.
  EXPECT_FALSE(delegate().webViewDecideNavigation({std::nullopt, true, false, false}));
  decision = {Decision::Kind::refuse, "Navigation refused: data:text/html,x"};
  EXPECT_FALSE(delegate().webViewDecideNavigation({"data:text/html,x", true, false, false}));
  EXPECT_EQ(refused(), std::vector<std::string>{"Navigation refused: data:text/html,x"});
  EXPECT_EQ(pane->notification(), "Navigation refused: data:text/html,x");
  EXPECT_EQ(announcements, std::vector<std::string>{"Navigation refused: data:text/html,x"});
  // A click on a link to another site leaves the preview.
  decision = {Decision::Kind::openOutside, ""};
  // The mouse release counts as the user input that an outside opening needs. Without it the link
  // below would be refused as asked without a click.
  pane->page().mouseUp({});
  // The answer is false although the link opens: the address goes to the host, and the preview
  // stays on its own page.
  EXPECT_FALSE(delegate().webViewDecideNavigation({"https://other.org/", true, true, false}));
  EXPECT_EQ(host->opened, std::vector<std::string>{"https://other.org/"});
}

TEST_F(PreviewViewNavigationTest, WithoutAPolicyOfItsOwnThePaneUsesTheWebTargetPolicy) {
  // With all three functions empty the pane has to fall back on its built-in policy, so the
  // answers below do not come from the fixture's decision.
  PreviewServices s = services();
  s.allowed = {};
  s.decide = {};
  s.safeJSON = {};
  auto own = make("https://example.org/a", false, std::move(s));
  EXPECT_FALSE(web->delegate->webViewDecideNavigation({"data:text/html,x", true, false, false}));
  // Just the first flag differs from the call above, and the same data address now passes. That is
  // why four calls leave two refusals in the list.
  EXPECT_TRUE(web->delegate->webViewDecideNavigation({"data:text/html,x", false, false, false}));
  EXPECT_FALSE(web->delegate->webViewDecideNavigation({"file:///etc/passwd", true, false, false}));
  EXPECT_TRUE(web->delegate->webViewDecideNavigation({"https://example.org/b", true, false, false}));
  EXPECT_EQ(refused(), (std::vector<std::string>{"Navigation refused: data:text/html,x",
                                                 "Navigation to a local file refused: file:///etc/passwd"}));
  // A changed web view address is filtered as well: the pane keeps its earlier url when the view
  // reports a data address.
  web->address = "data:text/html,x";
  web->delegate->webViewURLDidChange();
  EXPECT_EQ(own->url(), "https://example.org/a");
}

TEST_F(PreviewViewNavigationTest, ThePagesConsoleMessagesAreKeptAndCannotPassForRefusals) {
  delegate().webViewDidReceiveScriptMessage("orvaneConsole", R"({"level":"error","text":"boom"})");
  // The level "refused" belongs to the pane's own entries. Coming from a page it is stored as
  // "log", so the text survives but does not look like a refusal.
  delegate().webViewDidReceiveScriptMessage("orvaneConsole", R"({"level":"refused","text":"fake"})");
  // This message lacks a text and the next one arrives under another handler name. Both are
  // dropped, so four messages leave two entries, one of them an error.
  delegate().webViewDidReceiveScriptMessage("orvaneConsole", R"({"level":"log"})");
  delegate().webViewDidReceiveScriptMessage("other", R"({"level":"log","text":"elsewhere"})");
  const PreviewConsoleList list = pane->consoleList();
  EXPECT_EQ(list.id, "0123456789abcdeffedcba9876543210");
  EXPECT_EQ(list.url, "https://example.org/a");
  EXPECT_EQ(list.entries, (std::vector<PreviewConsoleEntry>{{"error", "boom"}, {"log", "fake"}}));
  EXPECT_EQ(pane->consoleErrorCount(), 1);
  EXPECT_EQ(pane->notification(), std::nullopt);
}

TEST_F(PreviewViewNavigationTest, OutsideOpeningsNeedARecentInputAndUseItUp) {
  pane->noteUserInput();
  // The clock is moved by hand. An input 1.5 old no longer counts while one 0.5 old does, so the
  // accepted age ends somewhere between the two.
  uptime += 1.5;
  pane->openOutside("https://other.org/late");
  pane->noteUserInput();
  uptime += 0.5;
  pane->openOutside("https://other.org/one");
  // No time has passed since the opening above, so age cannot be the reason for this refusal: the
  // first opening consumed the input.
  pane->openOutside("https://other.org/two");
  EXPECT_EQ(host->opened, std::vector<std::string>{"https://other.org/one"});
  EXPECT_EQ(refused(), (std::vector<std::string>{
                           "Opening https://other.org/late refused: the page asked without a click.",
                           "Opening https://other.org/two refused: the page asked without a click.",
                       }));
}

TEST_F(PreviewViewNavigationTest, TheLinkPolicyDecidesWhatLeaves) {
  // Noting an input before every opening rules out the missing click as a cause, so whatever is
  // refused below was refused by the link policy or for want of someone to ask.
  const auto openAfterClick = [&](const std::string& url) {
    pane->noteUserInput();
    pane->openOutside(url);
  };
  links->answer = {LinkKind::reveal, "", ""};
  openAfterClick("file:///home/user/run.sh");
  // A denial brings its own reason, which ends the refusal text, whereas the reveal answer above
  // gets a fixed wording.
  links->answer = {LinkKind::deny, "", "The link is empty."};
  openAfterClick("x:");
  links->answer = {LinkKind::confirm, "", ""};
  openAfterClick("custom:thing");  // no window: nothing can ask
  EXPECT_EQ(refused(), (std::vector<std::string>{
                           "Opening file:///home/user/run.sh refused: the file could run code.",
                           "Opening x: refused: The link is empty.",
                           "Opening custom:thing refused: no application can open this link.",
                       }));

  platform::Window window(platform::makeRect(0, 0, 800, 600));
  window.setContentView(pane);
  desktop->application = "Thing Viewer";
  // The link holds a control character. The sheet shows it without that character, as
  // custom:thing, but the host later receives the link unchanged.
  openAfterClick("custom:th\x07ing");
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].message, "Open Link from Preview?");
  EXPECT_EQ(sheets[0].information,
            "This link will open in Thing Viewer. Only continue if you recognize it.\n\ncustom:thing");
  EXPECT_EQ(sheets[0].buttons, (std::vector<std::string>{"Open Link", "Cancel"}));
  // The completion takes the index of the pressed button: 1 is Cancel and opens nothing, 0 is Open
  // Link. The stored completion is called twice here to try both answers on one sheet.
  sheets[0].completion(1);
  EXPECT_TRUE(host->opened.empty());
  sheets[0].completion(0);
  EXPECT_EQ(host->opened, std::vector<std::string>{"custom:th\x07ing"});
  // The pane is gone when the sheet ends: nothing opens.
  openAfterClick("custom:later");
  // The window has to give up the pane before the test drops its own pointer, or the pane could
  // outlive the reset and the check would prove nothing.
  window.setContentView(nullptr);
  pane.reset();
  sheets[1].completion(0);
  EXPECT_EQ(host->opened.size(), 1u);
}

TEST_F(PreviewViewNavigationTest, WhatAPageAsksForIsRefusedAndAnsweredNeutrally) {
  delegate().webViewRunAlert("hi");
  EXPECT_FALSE(delegate().webViewRunConfirm("sure?"));
  EXPECT_EQ(delegate().webViewRunPrompt("name?", "bob"), std::nullopt);
  EXPECT_TRUE(delegate().webViewRunOpenPanel().empty());
  EXPECT_FALSE(delegate().webViewRequestsMediaCapture());
  // The two challenges differ in their first field alone. They get opposite answers and leave one
  // authentication entry between them.
  EXPECT_TRUE(delegate().webViewDecideChallenge({true, "example.org"}));
  EXPECT_FALSE(delegate().webViewDecideChallenge({false, "example.org"}));
  delegate().webViewRequestsWindow({"https://example.org/pop", false, false, false});
  // Without an address the refusal still needs something to name: a window is listed as
  // about:blank, and a download further down as unknown.
  delegate().webViewRequestsWindow({std::nullopt, false, false, false});
  EXPECT_FALSE(
      delegate().webViewDecideResponse({"https://example.org/file.zip", "application/zip", true, false}));
  EXPECT_FALSE(delegate().webViewDecideResponse({std::nullopt, std::nullopt, true, false}));
  EXPECT_EQ(refused(), (std::vector<std::string>{
                           "alert() not shown: hi",
                           "confirm() not shown, answered false: sure?",
                           "prompt() not shown, answered null: name?",
                           "File upload refused.",
                           "Camera and microphone access refused.",
                           "Authentication refused for example.org: previews do not sign in.",
                           "New window refused: https://example.org/pop",
                           "New window refused: about:blank",
                           "Download refused: https://example.org/file.zip",
                           "Download refused: unknown",
                       }));
  // The banner counted them.
  EXPECT_EQ(pane->notice().count(), 10);
  // A clicked link with a new-window target goes out.
  pane->noteUserInput();
  // The third field is set here, unlike in the two window requests above, and an input was just
  // noted. Together they turn a refused window into an outside opening.
  delegate().webViewRequestsWindow({"https://other.org/", false, true, false});
  EXPECT_EQ(host->opened, std::vector<std::string>{"https://other.org/"});
}

TEST_F(PreviewViewNavigationTest, ItsSidebarRowShowsThePageAndHowItsLoadWent) {
  auto p = make();
  // Reading through the base class reference checks what the sidebar sees. The name hides the
  // fixture's pane, which this test leaves alone.
  const TerminalSidebarPane& pane = *p;
  EXPECT_EQ(pane.sidebarKind(), TerminalSidebarPane::Kind::preview);
  EXPECT_EQ(pane.paneIdentifier(), p->previewID().hex());
  ASSERT_TRUE(pane.sidebarContent().preview);
  EXPECT_TRUE(pane.sidebarContent().preview->loading);
  EXPECT_EQ(pane.sidebarContent().subtitle, p->url());
  p->finish(PreviewView::LoadState::failed("gone"));
  EXPECT_EQ(pane.sidebarContent().preview->failure, "gone");
  EXPECT_TRUE(pane.sidebarContent().workspaceStatus.hasError);
}

TEST_F(PreviewViewNavigationTest, FailuresMapToLoadStates) {
  // One failure and the state it should lead to. A case without a state expects the pane to go on
  // loading, as for the cancelled error -999.
  struct Case {
    bool shown;
    platform::WebError error;
    std::optional<PreviewView::LoadState> state;  // none: ignored
  } cases[] = {
      {false, {"NSURLErrorDomain", -999, "cancelled", {}, {}}, std::nullopt},
      {false,
       {"WebKitErrorDomain", 102, "interrupted", {}, {}},
       PreviewView::LoadState::failed("The response cannot be shown.")},
      {true, {"WebKitErrorDomain", 102, "interrupted", {}, {}}, PreviewView::LoadState::loaded()},
      {false,
       {"NSURLErrorDomain", -1003, "A server with the specified hostname could not be found.", {}, {}},
       PreviewView::LoadState::failed("A server with the specified hostname could not be found.")},
  };
  for (const auto& c : cases) {
    auto p = make();
    // The web view names the address it loads from the start.
    web->address = "https://example.org/a";
    // Committing makes the page count as shown. The same error 102 then ends in loaded, while
    // without a commit it ends in failed.
    if (c.shown) web->delegate->webViewDidCommit();
    web->delegate->webViewDidFail(c.error);
    EXPECT_EQ(p->loadState(), c.state.value_or(PreviewView::LoadState::loading())) << c.error.description;
  }
  // An interruption after the load ended changes nothing.
  auto p = make();
  p->finish(PreviewView::LoadState::failed("gone"));
  web->delegate->webViewDidFail({"WebKitErrorDomain", 102, "interrupted", {}, {}});
  EXPECT_EQ(p->loadState(), PreviewView::LoadState::failed("gone"));
  // Unlike the interruption, the end of the content process replaces even a state that is already
  // final: "gone" gives way to the new message.
  web->delegate->webViewContentProcessDidTerminate();
  EXPECT_EQ(p->loadState(), PreviewView::LoadState::failed("The page's process ended unexpectedly."));
}

TEST_F(PreviewViewNavigationTest, AFinishedLoadReadsTheTitleUnlessANewerLoadBegan) {
  delegate().webViewDidFinish();
  // The new load begins while the title of the finished one is still being read. The late answer
  // "Old" must neither end the new load nor announce a navigation.
  pane->start();
  web->answer(json("\"Old\""));
  EXPECT_EQ(pane->loadState().kind, PreviewView::LoadState::Kind::loading);
  EXPECT_EQ(host->count(OrvaneEvent::Kind::previewNavigated), 0);
  delegate().webViewDidFinish();
  ASSERT_EQ(web->scripts.front().source, "document.title");
  web->answer(json("\"New title\""));
  EXPECT_EQ(pane->loadState(), PreviewView::LoadState::loaded());
  EXPECT_EQ(pane->loadedTitle(), "New title");
  EXPECT_EQ(pane->title(), "New title");
  EXPECT_EQ(host->count(OrvaneEvent::Kind::previewNavigated), 1);
  EXPECT_EQ(iconReads, 1);
  pane->start();
  delegate().webViewDidFinish();
  // A failed title read does not fail the load. The pane still becomes loaded, and "New title"
  // from the previous load is cleared, not kept.
  web->answer(scriptError("no", std::nullopt));
  EXPECT_EQ(pane->loadedTitle(), std::nullopt);
  EXPECT_EQ(pane->loadState(), PreviewView::LoadState::loaded());
}

}  // namespace
}  // namespace orvane::preview_view_test
