// What opening a link leads to, carried out against a recording desktop,
// and the hovered link's label and pointer shapes.
#include "OrvaneApp/terminal/TerminalLinkOutcome.h"

#include <functional>
#include <map>

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

using Decision = TerminalLinkDecision;
using OutcomeKind = TerminalLinkOutcome::Kind;

// Decisions by link text; the display adds a marker so tests can tell it
// from the raw text.
struct TablePolicy : TerminalLinkPolicy {
  std::map<std::string, Decision> table;
  // The answer depends on the link text alone: the working directory and the hyperlink flag are
  // ignored, and the text must match a key exactly.
  Decision decision(const std::string& target, const std::string&, bool) const override {
    const auto found = table.find(target);
    // A text with no entry is denied with the message "unknown", so a test that forgets an entry
    // sees a blocked link and not an opening.
    return found != table.end() ? found->second : Decision{.kind = Decision::Kind::deny, .message = "unknown"};
  }
  std::string displayString(const std::string& target, const std::string&, bool) const override {
    return "shown:" + target;
  }
  // A colon at any place counts as a scheme here, so this is looser than the real rule, which
  // refuses "src/main.c:42".
  bool hasScheme(const std::string& target) const override { return target.find(':') != std::string::npos; }
};

// Writes the calls that act on the user's desktop as strings in the order they come, so a test can
// compare the whole sequence at once. Questions that change nothing, applicationFor and isFolder,
// leave no event.
struct RecordingDesktop : TerminalLinkDesktop {
  std::vector<std::string> events;
  // The index of the button that alerts return; 0 is the first button listed.
  size_t answer = 0;
  bool opens = true;
  // Runs inside alert() before it returns, in place of what the main loop could do while a modal
  // alert is up.
  std::function<void()> whileAsking;
  std::optional<std::string> app = "Browser";
  bool open(const std::string& url) override {
    // Recorded before the result is known, so a failed opening leaves its event too.
    events.push_back("open " + url);
    return opens;
  }
  std::optional<std::string> applicationFor(const std::string&) override { return app; }
  void showInFileManager(const std::string& url) override { events.push_back("show " + url); }
  void quickLook(const std::string& url) override { events.push_back("quicklook " + url); }
  void beep() override { events.push_back("beep"); }
  size_t alert(const std::string& message, const std::string& information, const std::vector<std::string>& buttons,
               bool, platform::Window*) override {
    // Two buttons are read without a check, so an alert needs at least two. The warning flag and
    // the parent window are left out of the event.
    events.push_back("alert " + message + " | " + information + " | " + buttons[0] + "/" + buttons[1]);
    if (whileAsking) whileAsking();
    return answer;
  }
  bool isFolder(const std::string& url) override { return url.back() == '/'; }
};

struct LinkEnvironment : testing::TestEnvironment {
  RecordingDesktop desktop;
  platform::Pasteboard board;
  // Both accessors are const but hand out objects that the tests change, hence the casts. Writing
  // through them is defined because the fixture creates the environment as a non-const object.
  TerminalLinkDesktop* linkDesktop() const override { return const_cast<RecordingDesktop*>(&desktop); }
  platform::Pasteboard& pasteboard() const override { return const_cast<platform::Pasteboard&>(board); }
};

// Preview turns confirm and a web open into unavailable, but leaves reveal as it is. A file that
// may open goes to Quick Look when either preview or the file setting asks for it; a folder with
// the same setting still opens. Only the kind is compared, not the URL or message.
TEST(TerminalLinkOutcome, DecisionsBecomeOutcomes) {
  struct Case {
    Decision decision;
    bool preview;
    bool quickLookFiles;
    bool folder;
    OutcomeKind kind;
  } cases[] = {
      {{Decision::Kind::deny, "", "no"}, false, false, false, OutcomeKind::deny},
      {{Decision::Kind::reveal, "file:///a.app"}, true, false, false, OutcomeKind::reveal},
      {{Decision::Kind::confirm, "x-foo:1"}, false, false, false, OutcomeKind::confirm},
      {{Decision::Kind::confirm, "x-foo:1"}, true, false, false, OutcomeKind::unavailable},
      {{Decision::Kind::open, "https://a"}, false, false, false, OutcomeKind::open},
      {{Decision::Kind::open, "https://a"}, true, false, false, OutcomeKind::unavailable},
      {{Decision::Kind::open, "file:///f"}, true, false, false, OutcomeKind::quickLook},
      {{Decision::Kind::open, "file:///f"}, false, true, false, OutcomeKind::quickLook},
      {{Decision::Kind::open, "file:///d/"}, false, true, true, OutcomeKind::open},
      {{Decision::Kind::open, "FILE:///f"}, false, false, false, OutcomeKind::open},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminalLinkOutcome(c.decision, c.preview, c.quickLookFiles, c.folder).kind, c.kind) << c.decision.url;
  }
}

struct LinkFixture {
  // Must stay above f: the lambda given to f reads env through this, and members are built in the
  // order they are declared.
  std::shared_ptr<LinkEnvironment> env = std::make_shared<LinkEnvironment>();
  std::shared_ptr<TablePolicy> policy = std::make_shared<TablePolicy>();
  testing::ViewFixture f{"sleep 600", [this](TerminalView::Options& o) { o.environment = env; }};
  LinkFixture() {
    // Comes after f is built, since the settings object belongs to f.
    f.settings->linkPolicy = policy;
    // The keys are what the terminal printed and the URLs are what they resolve to. "dir" resolves
    // to a URL with a trailing slash, which is what makes the recording desktop call it a folder.
    policy->table = {
        {"https://example.com", {Decision::Kind::open, "https://example.com"}},
        {"mailto:", {Decision::Kind::deny, "", "The mail link has no address."}},
        {"x-foo:1", {Decision::Kind::confirm, "x-foo:1"}},
        {"tool.sh", {Decision::Kind::reveal, "file:///w/tool.sh"}},
        {"notes.txt", {Decision::Kind::open, "file:///w/notes.txt"}},
        {"dir", {Decision::Kind::open, "file:///w/dir/"}},
    };
  }
  std::vector<std::string>& events() { return env->desktop.events; }
};

TEST(TerminalViewLinks, OpeningALinkGuardsTheUser) {
  // The answer picks the button, so it decides what follows an alert. For "x-foo:1" answer 1 is
  // Cancel, and the alert is the only event. For "tool.sh" answer 0 is Show in Files, so a show
  // event follows; its alert names the path taken from the URL, not the policy's "shown:" text.
  struct Case {
    const char* target;
    bool preview;
    TerminalLinkFileAction action;
    size_t answer;
    std::vector<std::string> events;
  } cases[] = {
      {"https://example.com", false, TerminalLinkFileAction::open, 0, {"open https://example.com"}},
      {"mailto:",
       false,
       TerminalLinkFileAction::open,
       0,
       {"alert Orvane Blocked This Link | The mail link has no address.\n\nshown:mailto: | OK/Copy Link"}},
      {"x-foo:1",
       false,
       TerminalLinkFileAction::open,
       1,
       {"alert Open Link from Terminal Output? | This link will open in Browser. Only continue if you recognize "
        "it.\n\nshown:x-foo:1 | Open Link/Cancel"}},
      {"tool.sh",
       false,
       TerminalLinkFileAction::open,
       0,
       {"alert Show in Files? | Opening this item could run code, so Orvane will not open it from a link.\n\n"
        "/w/tool.sh | Show in Files/Cancel",
        "show file:///w/tool.sh"}},
      {"notes.txt", false, TerminalLinkFileAction::quickLook, 0, {"quicklook file:///w/notes.txt"}},
      {"dir", false, TerminalLinkFileAction::quickLook, 0, {"open file:///w/dir/"}},
      {"notes.txt", false, TerminalLinkFileAction::open, 0, {"open file:///w/notes.txt"}},
      {"https://example.com", true, TerminalLinkFileAction::open, 0, {"beep"}},
      {"notes.txt", true, TerminalLinkFileAction::open, 0, {"quicklook file:///w/notes.txt"}},
  };
  for (const Case& c : cases) {
    // A new fixture for each row keeps the events of one row out of the next.
    LinkFixture l;
    l.f.settings->linkFileAction = c.action;
    l.env->desktop.answer = c.answer;
    l.f.view->openLink(c.target, false, c.preview);
    EXPECT_EQ(l.events(), c.events) << c.target;
  }
}

TEST(TerminalViewLinks, CopyLinkPutsTheShownLinkOnThePasteboard) {
  LinkFixture l;
  // Button 1 of the blocked link's alert is Copy Link. What it copies is the display string, with
  // the marker, and not the raw "mailto:".
  l.env->desktop.answer = 1;
  l.f.view->openLink("mailto:", true, false);
  EXPECT_EQ(l.env->board.data(platform::kPasteboardTypeString), "shown:mailto:");

  LinkFixture none;
  // With no application to name, the alert carries another text. The answer is still 0, so the
  // single event also proves that the first button opens nothing here.
  none.env->desktop.app.reset();
  none.f.view->openLink("x-foo:1", true, false);
  ASSERT_EQ(none.events().size(), 1u);
  EXPECT_NE(none.events()[0].find("No application can open this link."), std::string::npos);
  LinkFixture failing;
  // The opening is tried and reports failure, and the user hears a beep as the last event.
  failing.env->desktop.opens = false;
  failing.f.view->openLink("https://example.com", true, false);
  EXPECT_EQ(failing.events().back(), "beep");
}

// The alert runs the main loop, where the terminal may close: the answer
// is still carried out, with nothing of the closed terminal touched.
TEST(TerminalViewLinks, AnAlertAnsweredAfterItsTerminalClosedStillCopiesTheLink) {
  LinkFixture l;
  TerminalView::Options options{.app = testing::testEngineApp(), .settings = l.f.settings, .environment = l.env};
  auto closing = TerminalView::make(options);
  std::weak_ptr<TerminalView> weak = closing;
  l.env->desktop.answer = 1;
  // Drops the test's own reference while openLink is still running, as closing the pane during the
  // alert would.
  l.env->desktop.whileAsking = [&] { closing.reset(); };
  // The call goes through a plain pointer because closing is emptied in the middle of it.
  TerminalView* view = closing.get();
  view->openLink("mailto:", true, false);
  EXPECT_TRUE(weak.expired());
  // The pasteboard outlives the view, as the fixture also holds the environment.
  EXPECT_EQ(l.env->board.data(platform::kPasteboardTypeString), "shown:mailto:");
}

TEST(TerminalViewLinks, TheHoveredLinkBelongsToTheLastTerminalThatReportedOne) {
  LinkFixture a;
  // Both terminals get the same settings object, so they share its one hoveredLink slot and the
  // later report replaces the earlier.
  TerminalView::Options options{.app = testing::testEngineApp(), .settings = a.f.settings, .environment = a.env};
  auto b = TerminalView::make(options);
  a.f.view->showLinkTarget("https://example.com");
  b->showLinkTarget("notes.txt");
  ASSERT_TRUE(a.f.settings->hoveredLink.has_value());
  EXPECT_EQ(a.f.settings->hoveredLink->target, "notes.txt");
  a.f.view->showLinkTarget(std::nullopt);
  EXPECT_TRUE(a.f.settings->hoveredLink.has_value()) << "another live terminal's link stays";
  // Once b is gone nobody is left to clear its link, so the next empty report from another
  // terminal has to do it.
  b.reset();
  a.f.view->showLinkTarget(std::nullopt);
  EXPECT_FALSE(a.f.settings->hoveredLink.has_value()) << "a gone terminal's link is cleared";
}

TEST(TerminalViewLinks, TheLabelShowsTheTargetAndAvoidsThePointer) {
  struct Panel : testing::PlainPanel {
    std::vector<std::optional<std::string>> shown;
    std::optional<platform::Point> avoided;
    void showLinkPreview(std::optional<std::string> text, std::optional<platform::Point> avoiding) override {
      shown.push_back(std::move(text));
      avoided = avoiding;
    }
  };
  LinkFixture l;
  auto panel = std::make_shared<Panel>();
  panel->setFrame(platform::makeRect(0, 0, 400, 300));
  l.f.window->contentView()->addSubview(panel);
  l.f.view->setFrameOrigin({10, 0});
  // The view now sits inside the panel, which is how its link text reaches the panel's
  // showLinkPreview.
  panel->addSubview(l.f.view);
  platform::MouseEvent move;
  move.locationInWindow = {30, 40};
  l.f.view->mouseMoved(move);
  l.f.view->showLinkTarget("notes.txt");
  // Leaving the link is passed on as an empty value, which tells the panel to take the label away.
  l.f.view->showLinkTarget(std::nullopt);
  EXPECT_EQ(panel->shown, (std::vector<std::optional<std::string>>{"shown:notes.txt", std::nullopt}));

  // In a 400 by 300 panel the 200 by 18 label starts at x 8 and y 300 - 18 - 6 = 276, so it covers
  // x 8 to 208 and y 276 to 294. The pointer at (20, 280) is inside, and the label moves to x 400
  // - 200 - 8 = 192. (20, 100) is above it and (250, 290) is to its right, so both leave it at 8.
  struct Case {
    std::optional<platform::Point> pointer;
    double x;
  } cases[] = {{std::nullopt, 8}, {platform::Point{20, 280}, 400 - 200 - 8}, {platform::Point{20, 100}, 8},
               {platform::Point{250, 290}, 8}};
  for (const Case& c : cases) {
    const platform::Rect frame = LinkPreviewLabel::frameIn({400, 300}, {200, 18}, c.pointer);
    EXPECT_EQ(frame.origin.x, c.x);
    EXPECT_EQ(frame.origin.y, 300 - 18 - 6);
  }
  // A label wider than the panel is cut to fit between the two margins: 100 - 8 - 8 = 84.
  EXPECT_EQ(LinkPreviewLabel::frameIn({100, 300}, {200, 18}, std::nullopt).size.width, 84);
}

TEST(TerminalViewLinks, PointerShapesBecomeCursorsAndOnlyChangesApply) {
  struct Env : testing::TestEnvironment {
    int invalidated = 0;
    std::vector<platform::Cursor> set;
    void invalidateCursorRects(platform::View&) override { ++invalidated; }
    void setCursor(platform::View&, platform::Cursor c) override { set.push_back(c); }
  };
  EXPECT_EQ(TerminalView::cursor(15), platform::Cursor::openHand);
  EXPECT_EQ(TerminalView::cursor(5), platform::Cursor::wait) << "the desktop has a wait cursor";
  EXPECT_EQ(TerminalView::cursor(33), platform::Cursor::zoomOut);
  EXPECT_EQ(TerminalView::cursor(29), platform::Cursor::resizeNorthSouth);
  EXPECT_EQ(TerminalView::cursor(13), platform::Cursor::noDrop);
  EXPECT_EQ(TerminalView::cursor(0), platform::Cursor::arrow);
  EXPECT_EQ(TerminalView::cursor(99), platform::Cursor::arrow);
  auto env = std::make_shared<Env>();
  testing::ViewFixture f("sleep 600", [&](TerminalView::Options& o) { o.environment = env; });
  f.enter();
  // The view already has the I-beam before a shape is set, so this is no change.
  f.view->setPointer(platform::Cursor::iBeam);
  EXPECT_EQ(env->invalidated, 0) << "the current shape again touches nothing";
  f.view->setPointer(platform::Cursor::openHand);
  EXPECT_EQ(env->invalidated, 1);
  EXPECT_TRUE(env->set.empty()) << "the pointer is not over the view";
  platform::MouseEvent move;
  move.locationInWindow = {30, 40};
  // The move tells the view that the pointer is over it. From then on a new shape is applied at
  // once, besides invalidating the cursor rectangles.
  f.view->mouseMoved(move);
  f.view->setPointer(platform::Cursor::pointingHand);
  // One entry only: the earlier open hand is not applied late when the pointer arrives.
  EXPECT_EQ(env->set, std::vector<platform::Cursor>{platform::Cursor::pointingHand});
  EXPECT_EQ(f.view->cursorRects()[0].cursor, platform::Cursor::pointingHand);
}

}  // namespace
}  // namespace orvane
