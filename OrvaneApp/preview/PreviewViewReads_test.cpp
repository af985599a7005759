/*
 * Drives a PreviewView over a fake web view and checks what its asynchronous reads answer: text,
 * selection, pictures, evaluated scripts and the thumbnail. A test sets `web->respond` to answer
 * scripts as they arrive, passes a callback that stores the result in an optional, and then looks
 * both at that result and at the scripts recorded in `web->ran`. Without a responder the scripts
 * stay queued, which is how a pane can be destroyed in mid-read. Steps that depend on time move
 * when the test calls `advance`.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/preview/PreviewView_test.h"
#include "platform/appkit/Window.h"

namespace orvane::preview_view_test {
namespace {

using Failure = PreviewView::Failure;

struct PreviewViewReadsTest : PreviewFixture {
  // Still loading when a test begins, because nothing has called finish() yet. The initialiser
  // runs after the base fixture is built, so make() can use the fixture's members.
  std::shared_ptr<PreviewView> pane = make("https://example.org/a");

  // Returns a callback that writes to `out` by reference, so the optional must outlive a read that
  // is still pending. An old result stays there until a new one arrives, so a test that checks for
  // silence has to reset it first.
  template <class T>
  static std::function<void(std::expected<T, Failure>)> into(std::optional<std::expected<T, Failure>>& out) {
    return [&out](std::expected<T, Failure> r) { out = std::move(r); };
  }
};

TEST_F(PreviewViewReadsTest, ReadsNeedAPageThatLoadedOrIsLoading) {
  std::optional<std::expected<std::string, Failure>> text;
  // The answer is JSON text, so the quotes inside it belong to the JSON and are gone from the
  // value the caller gets.
  web->respond = [](const FakeWebView::Script&) { return json("\"early text\""); };
  pane->readText(false, into(text));
  EXPECT_EQ(*text, "early text");
  EXPECT_EQ(web->ran.back().source, "document.body ? document.body.innerText : ''");
  EXPECT_EQ(web->ran.back().world, platform::WebScriptWorld::page);
  // The selection is read in the client's script world, unlike the page text above.
  pane->readSelection(into(text));
  EXPECT_EQ(web->ran.back().world, platform::WebScriptWorld::client);

  // A failed load refuses even the text read that worked while loading. Closing then takes
  // precedence: the next error speaks of the closed preview and no longer of the route.
  pane->finish(PreviewView::LoadState::failed("No route."));
  pane->readText(true, into(text));
  ASSERT_FALSE(text->has_value());
  EXPECT_EQ(text->error().description(), "The page failed to load: No route.");
  pane->close();
  pane->readSelection(into(text));
  EXPECT_EQ(text->error(), (Failure{Failure::Kind::unavailable, "The preview was closed."}));
}

TEST_F(PreviewViewReadsTest, ScriptErrorsAndOtherValuesOfReads) {
  std::optional<std::expected<std::string, Failure>> text;
  web->respond = [](const FakeWebView::Script&) { return scriptError("boom", 3); };
  pane->readText(true, into(text));
  EXPECT_EQ(text->error(), (Failure{Failure::Kind::script, "boom (line 3)"}));
  EXPECT_EQ(web->ran.back().source, PreviewView::visibleTextScript());
  // A result that is valid JSON but not a string reads as empty text, not as an error.
  web->respond = [](const FakeWebView::Script&) { return json("42"); };
  pane->readText(false, into(text));
  EXPECT_EQ(*text, "");
  EXPECT_EQ(PreviewView::describe({"d", 1, "Plain.", {}, {}}), "Plain.");
  EXPECT_EQ(PreviewView::describe({"d", 1, "Plain.", "thrown", {}}), "thrown");
}

// Find in All Panes reads the whole page, and skips a page it cannot read.
TEST_F(PreviewViewReadsTest, TheSearchAcrossPanesReadsTheWholePageOrNothing) {
  // Seeded with a value so that an empty optional at the end can only come from a callback that
  // ran.
  std::optional<std::string> page = std::string("unread");
  web->respond = [](const FakeWebView::Script&) { return json("\"sow the marigolds\""); };
  SearchablePreview& searchable = *pane;
  searchable.readPageText([&](std::optional<std::string> text) { page = std::move(text); });
  EXPECT_EQ(page, "sow the marigolds");
  EXPECT_EQ(web->ran.back().source, "document.body ? document.body.innerText : ''");
  pane->finish(PreviewView::LoadState::failed("No route."));
  searchable.readPageText([&](std::optional<std::string> text) { page = std::move(text); });
  EXPECT_EQ(page, std::nullopt);
}

TEST_F(PreviewViewReadsTest, SnapshotsNeedASizeAndClampTheScale) {
  std::optional<std::expected<PreviewView::Snapshot, Failure>> shot;
  web->viewSize = {200, 100};
  // Scales are held to 1 through 3. On a view 200 points wide, 0 and -3 give 200 pixels, 2 gives
  // 400, and 5 is cut to 3 and gives 600.
  for (auto [scale, pixels] : {std::pair<int64_t, int>{0, 200}, {-3, 200}, {2, 400}, {5, 600}}) {
    pane->snapshot(false, scale, into(shot));
    ASSERT_TRUE(shot->has_value()) << scale;
    EXPECT_EQ((*shot)->bitmap.pixelWidth(), pixels) << scale;
    EXPECT_FALSE((*shot)->truncated);
  }
  // Finished pictures leave no capture counted. A count above zero would keep a hidden pane's page
  // visible.
  EXPECT_EQ(pane->captures(), 0);
  web->snapshotFails = true;
  pane->snapshot(false, 1, into(shot));
  EXPECT_EQ(shot->error().message, "Could not capture the page: The view is gone.");
}

TEST_F(PreviewViewReadsTest, APictureWaitsForTheViewsFirstSizeForAWhile) {
  // Each look at the size is a turn of the main queue.
  const auto wait = [&](double seconds) {
    // Rounds instead of truncating, so that a quotient just under a whole number does not lose a
    // step.
    for (long i = std::lround(seconds / PreviewView::kSizeWaitStep); i > 0; --i) advance(PreviewView::kSizeWaitStep);
  };
  std::optional<std::expected<PreviewView::Snapshot, Failure>> shot;
  web->viewSize = {0, 0};
  pane->snapshot(false, 1, into(shot));
  wait(0.5);
  EXPECT_FALSE(shot) << "answered before the view had a size";
  web->viewSize = {200, 100};
  wait(PreviewView::kSizeWaitStep);
  ASSERT_TRUE(shot && shot->has_value());
  EXPECT_EQ((*shot)->bitmap.pixelWidth(), 200);

  // Without the reset the first picture would still be in `shot`, and the check that nothing has
  // answered would fail.
  shot.reset();
  web->viewSize = {0, 0};
  pane->snapshot(true, 1, into(shot));
  // The two waits straddle the limit: the first ends 0.2 seconds before kSizeWait, the second 0.1
  // seconds after it.
  wait(PreviewView::kSizeWait - 0.2);
  EXPECT_FALSE(shot);
  wait(0.3);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->error(), (Failure{Failure::Kind::unavailable, "The preview has no size yet."}));

  // Closed while it waits: the answer says so.
  shot.reset();
  pane->snapshot(false, 1, into(shot));
  pane->close();
  wait(PreviewView::kSizeWaitStep);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->error().message, "The preview was closed.");
}

// A capture takes the page's size times the zoom, raised to at least the view's size and then cut
// to the limits; the flag tells whether a cut was made. The 400 by 300 page grows to the 800 by
// 600 view and is not truncated, and 1000 points at zoom 1.5 become 1500.
TEST(PreviewViewPageCapture, StaysWithinTheLimits) {
  // The cases meet different limits. At scale 2, 1200 by 10000 points are 2400 by 20000 pixels,
  // exactly 48 million. A side also ends at 16000 points, as for the 20000 wide page. At scale 3,
  // 32767 / 3 leaves 10922 points of width, and 48 million pixels then leave 488 points of height,
  // less than the view's 600.
  struct Case {
    double width, height, zoom, scale;
    PreviewView::PageCapture capture;
  } cases[] = {
      {1200, 100000, 1, 2, {{1200, 10000}, true}}, {20000, 500, 1, 2, {{16000, 600}, true}},
      {400, 300, 1, 2, {{800, 600}, false}},       {1000, 1000, 1.5, 1, {{1500, 1500}, false}},
      {1000, 100000, 1, 1, {{1000, 16000}, true}},
      // At scale 3 a side stops at the 32767 pixels a bitmap's side holds.
      {20000, 500, 1, 3, {{10922, 488}, true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PreviewView::pageCapture({800, 600}, c.zoom, c.width, c.height, c.scale), c.capture) << c.width;
  }
  // A narrow pane's tall page at scale 3: the pixel limit would allow
  // 17777 points, the bitmap 10922.
  EXPECT_EQ(PreviewView::pageCapture({300, 600}, 1, 300, 100000, 3), (PreviewView::PageCapture{{300, 10922}, true}));
}

TEST_F(PreviewViewReadsTest, AWholePageCaptureAsksForThePagesSize) {
  // The page reports 1000 by 100, which zoom 1.5 makes 1500 by 150. The height is then raised to
  // 600, and raising a side does not count as truncation.
  web->zoom = 1.5;
  web->respond = [&](const FakeWebView::Script&) { return json("[1000, 100]"); };
  std::optional<std::expected<PreviewView::Snapshot, Failure>> shot;
  pane->snapshot(true, 1, into(shot));
  ASSERT_TRUE(shot && shot->has_value());
  EXPECT_EQ(web->ran.back().source,
            "[document.documentElement.scrollWidth, document.documentElement.scrollHeight]");
  EXPECT_EQ(web->pageSnapshot, (platform::Size{1500, 600}));
  EXPECT_FALSE((*shot)->truncated);
  // A size whose members are not both numbers ends the capture with an error instead of a picture
  // of some default size.
  web->respond = [](const FakeWebView::Script&) { return json("[1, \"x\"]"); };
  pane->snapshot(true, 1, into(shot));
  EXPECT_EQ(shot->error().message, "Could not capture the page: WebKit returned no image.");
}

TEST_F(PreviewViewReadsTest, AFullCaptureOfASystemPageIsOnWhiteAndAnOrvanePageOnTheChrome) {
  // The 10 by 10 size keeps the pictures tiny, and pixel (5, 5) lies well inside them. The low
  // byte of a pixel is its alpha.
  web->viewSize = {10, 10};
  web->respond = [](const FakeWebView::Script&) { return json("[10, 10]"); };
  std::optional<std::expected<PreviewView::Snapshot, Failure>> shot;
  pane->snapshot(true, 1, into(shot));
  EXPECT_EQ((*shot)->bitmap.pixel(5, 5), 0xffffffffu);
  pane->snapshot(false, 1, into(shot));
  EXPECT_EQ((*shot)->bitmap.pixel(5, 5) & 0xff, 0u);  // transparent stays transparent
  pane->setBackground(PreviewBackground::orvane);
  // The same visible capture that was transparent a moment ago is opaque once the background is
  // switched, though the page itself has not changed.
  pane->snapshot(false, 1, into(shot));
  EXPECT_EQ((*shot)->bitmap.pixel(5, 5) & 0xff, 0xffu);
}

// An evaluation runs two scripts. The probe carries no arguments and asks whether the page permits
// evaluation; after "true" an async script receives the caller's source as an argument. The
// responders tell the two apart by their arguments.
TEST_F(PreviewViewReadsTest, EvaluationRunsTheSourceAsAnArgumentAndChecksTheJSON) {
  std::optional<std::expected<std::string, Failure>> value;
  web->respond = [](const FakeWebView::Script& s) {
    if (s.arguments.empty()) return json("true");  // the probe
    // The answer is encoded twice: a JSON string whose content is JSON text. One layer is removed,
    // so the caller receives {"a": 1} as text.
    return json("\"{\\\"a\\\": 1}\"");
  };
  pane->evaluate("({a: 1})", into(value));
  EXPECT_EQ(*value, "{\"a\": 1}");
  ASSERT_EQ(web->ran.size(), 2u);
  EXPECT_TRUE(web->ran[1].async);
  EXPECT_EQ(web->ran[1].arguments,
            (std::vector<std::pair<std::string, std::string>>{{"source", "({a: 1})"}}));
  // The source must not be pasted into the script's own text, where its quotes or line breaks
  // could change how the wrapper parses.
  EXPECT_EQ(web->ran[1].source.find("({a: 1})"), std::string::npos);

  // The outer string decodes, but its content does not parse as JSON, so the value is refused as a
  // script failure.
  web->respond = [](const FakeWebView::Script& s) {
    return s.arguments.empty() ? json("true") : json("\"{not: json}\"");
  };
  pane->evaluate("x", into(value));
  EXPECT_EQ(value->error(), (Failure{Failure::Kind::script, "The page returned a value that is not JSON."}));
  web->respond = [](const FakeWebView::Script& s) {
    return s.arguments.empty() ? json("true") : scriptError("bad", 1);
  };
  pane->evaluate("throw", into(value));
  EXPECT_EQ(value->error().message, "bad (line 1)");
}

// When the probe says no, the source itself runs as an ordinary script. A missing value, null and
// text that is not JSON then all become "null", whereas the wrapped path reports bad JSON as an
// error.
TEST_F(PreviewViewReadsTest, APageThatForbidsEvalRunsThePlainScript) {
  std::optional<std::expected<std::string, Failure>> value;
  struct Case {
    platform::WebScriptResult answer;
    std::string value;
  } cases[] = {
      {json("3"), "3"},
      {std::optional<std::string>(), "null"},
      {json("null"), "null"},
      {json("{not: json}"), "null"},
  };
  for (const auto& c : cases) {
    web->ran.clear();
    // Async scripts hear "false"; the plain script is not async and so gets the case's answer.
    web->respond = [&](const FakeWebView::Script& s) { return s.async ? json("false") : c.answer; };
    pane->evaluate("1 + 2", into(value));
    ASSERT_TRUE(value->has_value());
    EXPECT_EQ(**value, c.value);
    EXPECT_EQ(web->ran.back().source, "1 + 2");
  }
}

TEST_F(PreviewViewReadsTest, AnEvaluationThatOutlivesThePaneSaysSo) {
  std::optional<std::expected<std::string, Failure>> value;
  pane->evaluate("1", into(value));
  // Taken out of the fake's queue so that its completion can still be called after the pane is
  // gone.
  FakeWebView::Script probe = std::move(web->scripts.front());
  web->scripts.clear();
  pane.reset();
  probe.completion(json("true"));
  // This failure is of the script kind and worded differently from the "unavailable" one that a
  // closed but living pane gives.
  EXPECT_EQ(value->error(), (Failure{Failure::Kind::script, "The preview has closed."}));
}

TEST_F(PreviewViewReadsTest, TheThumbnailIsTakenAfterALoadInAWindow) {
  platform::Window window(platform::makeRect(0, 0, 800, 600));
  window.setContentView(pane);
  web->viewSize = {1000, 600};
  pane->finish(PreviewView::LoadState::loaded());
  // The picture is not taken in the same turn as the end of the load; half a second later it is
  // there.
  EXPECT_FALSE(pane->thumbnail());
  advance(0.5);
  ASSERT_TRUE(pane->thumbnail());
  // The thumbnail is requested at a width of 480, not at the view's own 1000.
  EXPECT_EQ(web->visibleSnapshots, (std::vector<std::optional<double>>{480.0}));
  EXPECT_EQ(pane->captures(), 0);
}

}  // namespace
}  // namespace orvane::preview_view_test
