// The WebKitGTK backend against the real WebKitGTK, on a virtual display:
// a local page is loaded and read, searched, scripted and pictured, and
// what it asks of its user reaches the delegate.
#include "platform/webkit/WebKitGtkWebView.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>

#include "platform/appkit/display_test/display_test_util.h"

namespace orvane::platform {
namespace {

// Drives a real web view through a running GTK main loop and checks what comes back by completion
// and by delegate callback. This delegate logs most callbacks into vectors and a counter, and
// answers those that want a decision with fixed refusals, except for navigations and responses.
// The fixture builds folder, view and window for each test. The tests start work on the view, run
// the loop until the log or a completion shows the outcome, and only then compare.
struct RecordingDelegate : WebViewDelegate {
  std::vector<WebNavigationAction> navigations;
  std::vector<std::string> events;
  std::vector<std::string> messages;
  int finished = 0;
  std::vector<WebError> failures;
  // The answer to every navigation decision. It starts true so that a test's own page can load,
  // and a test may turn it false afterwards.
  bool allow = true;

  bool webViewDecideNavigation(const WebNavigationAction& action) override {
    navigations.push_back(action);
    return allow;
  }
  std::vector<WebNavigationResponse> responses;
  bool webViewDecideResponse(const WebNavigationResponse& response) override {
    responses.push_back(response);
    // Lets a displayable response through and refuses the rest, so the page loads normally while
    // an undisplayable file leaves an entry with canShow false.
    return response.canShow;
  }
  void webViewDidCommit() override { events.push_back("commit"); }
  bool webViewDecideChallenge(const WebAuthenticationChallenge&) override { return false; }
  void webViewDidFinish() override { ++finished; }
  void webViewDidFail(const WebError& error) override { failures.push_back(error); }
  void webViewContentProcessDidTerminate() override { events.push_back("terminated"); }
  void webViewRequestsWindow(const WebNavigationAction& action) override {
    events.push_back("window " + action.url.value_or("none"));
  }
  void webViewRunAlert(const std::string& message) override { events.push_back("alert " + message); }
  bool webViewRunConfirm(const std::string& message) override {
    events.push_back("confirm " + message);
    return false;
  }
  std::optional<std::string> webViewRunPrompt(const std::string& prompt, const std::string&) override {
    events.push_back("prompt " + prompt);
    // No text stands for a dismissed prompt, which the page sees as null.
    return std::nullopt;
  }
  std::vector<std::string> webViewRunOpenPanel() override { return {}; }
  bool webViewRequestsMediaCapture() override { return false; }
  void webViewTitleDidChange() override {}
  void webViewURLDidChange() override {}
  void webViewDidReceiveScriptMessage(const std::string& handler, const std::string& body) override {
    // Handler name, a space, then the JSON body, as in "orvaneConsole {...}".
    messages.push_back(handler + " " + body);
  }
  void webViewContextMenu(std::vector<WebMenuItem>&) override {}
  void webViewDidReceiveUserInput() override {}
  void webViewDidTakeFocus() override {}
  bool webViewWillScroll(double, double, bool, uint64_t) override { return false; }
};

class WebKitGtkWebViewTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. gtk_init_check returns false without a display, where
  // gtk_init would end the process.
  static void SetUpTestSuite() { displayed_ = gtk_init_check(); }

  void SetUp() override {
    // Skipping leaves SetUp at once and the test body does not run, but TearDown still does, hence
    // the same check there.
    if (!displayed_) GTEST_SKIP() << "no display: the WebKitGTK backend is not tested";
    // The process id keeps test runs going on at the same time apart. Tests within one process
    // reuse the path, which TearDown empties between them.
    folder_ = std::filesystem::temp_directory_path() / ("orvane-webkit-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    // The temporary stream is closed at the end of this statement, so the page is complete on disk
    // before anything loads it.
    std::ofstream(folder_ / "page.html") << R"(<!doctype html><html><head><title>Local page</title></head>
<body><p>Alpha beta gamma</p><p>second beta</p>
<script>window.webkit.messageHandlers.orvaneConsole.postMessage({level: "log", text: "ready"});</script>
</body></html>)";
    WebViewConfiguration configuration;
    configuration.applicationNameForUserAgent = "Version/18.0 Safari/605.1.15";
    // The page's inline script posts to this name while it is being parsed, so the handler has to
    // exist before the load.
    configuration.messageHandlers = {"orvaneConsole"};
    configuration.userScripts = {{"window.__started = 1;", true}};
    view_ = makeWebKitGtkWebView(configuration);
    ASSERT_NE(view_, nullptr);
    view_->setDelegate(&delegate_);
    window_ = GTK_WINDOW(gtk_window_new());
    gtk_window_set_default_size(window_, 640, 480);
    gtk_window_set_child(window_, view_->widget());
    gtk_window_present(window_);
  }

  void TearDown() override {
    if (!displayed_) return;
    // The view goes while delegate_ is still alive, so a late callback finds its target. The
    // window may be null if SetUp stopped at its assertion.
    view_.reset();
    if (window_) gtk_window_destroy(window_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Call it once per test: finished is not reset here, so a second call would not wait for its own
  // load. A fatal assertion returns only from this helper, not from the test that called it.
  void loadPage() {
    const std::string url = "file://" + (folder_ / "page.html").string();
    bool removed = false;
    view_->removeCaches([&] { removed = true; });
    ASSERT_TRUE(displayTestRunUntil([&] { return removed; }));
    view_->loadFile(url, "file://" + folder_.string() + "/");
    // Waiting for a failure as well lets a failed load end the wait early and print its
    // description.
    ASSERT_TRUE(displayTestRunUntil([&] { return delegate_.finished > 0 || !delegate_.failures.empty(); }));
    ASSERT_TRUE(delegate_.failures.empty()) << delegate_.failures[0].description;
  }

  // Makes evaluate synchronous by running the main loop until the completion stores its result.
  // The outer optional tells whether the completion ran, the expected whether the script threw,
  // and the inner optional is empty for undefined. If the wait runs out, an empty WebError comes
  // back, which equals no expected value.
  WebScriptResult run(const std::string& script, WebScriptWorld world = WebScriptWorld::page) {
    std::optional<WebScriptResult> result;
    view_->evaluate(script, world, [&](WebScriptResult r) { result = std::move(r); });
    EXPECT_TRUE(displayTestRunUntil([&] { return result.has_value(); }));
    return result.value_or(std::unexpected(WebError{}));
  }

  static inline bool displayed_ = false;
  std::filesystem::path folder_;
  RecordingDelegate delegate_;
  std::unique_ptr<WebView> view_;
  GtkWindow* window_ = nullptr;
};

TEST_F(WebKitGtkWebViewTest, LoadsALocalPageAndReadsIt) {
  loadPage();
  // The title may be reported just after the load ends.
  ASSERT_TRUE(displayTestRunUntil([&] { return view_->title().has_value(); }));
  EXPECT_EQ(view_->title(), "Local page");
  ASSERT_TRUE(view_->url());
  EXPECT_TRUE(view_->url()->ends_with("/page.html"));
  ASSERT_FALSE(delegate_.navigations.empty());
  EXPECT_TRUE(delegate_.navigations[0].mainFrame);
  EXPECT_EQ(delegate_.events.front(), "commit");
  // Results are JSON text, so a string keeps its quotes while the number below is a bare 3.
  EXPECT_EQ(run("document.title"), WebScriptResult(std::optional<std::string>("\"Local page\"")));
  EXPECT_EQ(run("1 + 2"), WebScriptResult(std::optional<std::string>("3")));
  EXPECT_EQ(run("undefined"), WebScriptResult(std::optional<std::string>()));
  EXPECT_EQ(run("navigator.userAgent.endsWith('Version/18.0 Safari/605.1.15')"),
            WebScriptResult(std::optional<std::string>("true")));
  EXPECT_EQ(run("window.__started"), WebScriptResult(std::optional<std::string>("1")));
  // The client world shares the document but not the page's globals.
  EXPECT_EQ(run("typeof window.__started", WebScriptWorld::client),
            WebScriptResult(std::optional<std::string>("\"undefined\"")));
  // Messages arrive separately from the end of the load, so this one may still be on its way.
  ASSERT_TRUE(displayTestRunUntil([&] { return !delegate_.messages.empty(); }));
  EXPECT_TRUE(delegate_.messages[0].starts_with("orvaneConsole {")) << delegate_.messages[0];
  EXPECT_NE(delegate_.messages[0].find("\"text\":\"ready\""), std::string::npos);
}

TEST_F(WebKitGtkWebViewTest, ScriptErrorsCarryTheirMessage) {
  loadPage();
  // The two newlines put the throw on the third line, which shows that lines are counted from 1.
  const auto thrown = run("\n\nthrow new Error('boom')");
  ASSERT_FALSE(thrown.has_value());
  ASSERT_TRUE(thrown.error().exceptionMessage);
  EXPECT_EQ(*thrown.error().exceptionMessage, "Error: boom");
  EXPECT_EQ(thrown.error().exceptionLine, 3);
}

TEST_F(WebKitGtkWebViewTest, CallsAnAsyncFunctionWithNamedArguments) {
  loadPage();
  std::optional<WebScriptResult> result;
  // The argument mixes both kinds of quote, which would break the script if it were pasted into
  // the source. The await shows that the completion gets the settled value, not a promise.
  view_->callAsync("return await Promise.resolve(source + '!');", {{"source", "it's \"quoted\""}},
                   WebScriptWorld::page, [&](WebScriptResult r) { result = std::move(r); });
  ASSERT_TRUE(displayTestRunUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, WebScriptResult(std::optional<std::string>("\"it's \\\"quoted\\\"!\"")));
}

TEST_F(WebKitGtkWebViewTest, FindsTextInThePage) {
  loadPage();
  std::vector<bool> found;
  // The default options ignore case, so "BETA" matches "beta". The second search starts without
  // waiting for the first, so the expected order also requires each completion to run, in call
  // order, with its own result.
  view_->find("BETA", {}, [&](bool f) { found.push_back(f); });
  view_->find("nowhere", {}, [&](bool f) { found.push_back(f); });
  ASSERT_TRUE(displayTestRunUntil([&] { return found.size() == 2; }));
  EXPECT_EQ(found, (std::vector<bool>{true, false}));
}

TEST_F(WebKitGtkWebViewTest, PicturesTheVisibleAreaAndPrintsAPDF) {
  loadPage();
  std::optional<std::expected<WebImage, WebError>> image;
  view_->snapshotVisible(std::nullopt, [&](auto r) { image = std::move(r); });
  ASSERT_TRUE(displayTestRunUntil([&] { return image.has_value(); }));
  ASSERT_TRUE(image->has_value()) << image->error().description;
  EXPECT_GT((*image)->size.width, 0);
  // Cairo gives a width of 0 for a surface that is not an image surface, so this checks the kind
  // of surface too.
  EXPECT_GT(cairo_image_surface_get_width((*image)->surface.get()), 0);

  std::optional<std::expected<std::string, WebError>> pdf;
  view_->createPDF([&](auto r) { pdf = std::move(r); });
  ASSERT_TRUE(displayTestRunUntil([&] { return pdf.has_value(); }));
  ASSERT_TRUE(pdf->has_value()) << pdf->error().description;
  EXPECT_TRUE((*pdf)->starts_with("%PDF"));
}

TEST_F(WebKitGtkWebViewTest, DialogsReachTheDelegateAndNoWindowOpens) {
  loadPage();
  // The answers go into window globals because later run calls read them. The closing 0 gives the
  // script a plain number as its value instead of what window.open returns.
  run("alert('hello'); window.__confirmed = confirm('sure?'); window.__prompted = prompt('name?'); "
      "window.open('https://example.org/'); 0");
  EXPECT_EQ(run("window.__confirmed"), WebScriptResult(std::optional<std::string>("false")));
  EXPECT_EQ(run("window.__prompted"), WebScriptResult(std::optional<std::string>("null")));
  ASSERT_TRUE(displayTestRunUntil([&] { return delegate_.events.size() >= 5; }));
  // Entry 0 is the load's "commit", so the four requests are entries 1 to 4, in script order.
  EXPECT_EQ(std::vector<std::string>(delegate_.events.begin() + 1, delegate_.events.begin() + 5),
            (std::vector<std::string>{"alert hello", "confirm sure?", "prompt name?",
                                      "window https://example.org/"}));
}

// A file the view cannot show arrives as a response it cannot show, or as
// a download; either way the delegate hears of it and nothing is kept.
TEST_F(WebKitGtkWebViewTest, ADownloadIsPutToTheDelegate) {
  loadPage();
  std::ofstream(folder_ / "file.zip", std::ios::binary)
      << std::string("PK\x05\x06", 4) << std::string(18, '\0');
  run("const a = document.createElement('a'); a.href = 'file.zip'; a.download = 'file.zip'; "
      "document.body.appendChild(a); a.click(); 0");
  // Searches whole lists because the page's own load has already added entries to both.
  const auto heard = [&] {
    const bool refused = std::any_of(delegate_.responses.begin(), delegate_.responses.end(),
                                     [](const WebNavigationResponse& r) { return !r.canShow; });
    const bool download = std::any_of(delegate_.navigations.begin(), delegate_.navigations.end(),
                                      [](const WebNavigationAction& a) { return a.download; });
    return refused || download;
  };
  EXPECT_TRUE(displayTestRunUntil(heard));
  for (const auto& r : delegate_.responses) {
    EXPECT_FALSE(r.url && r.url->ends_with("file.zip") && r.canShow) << r.mimeType.value_or("none");
  }
}

TEST_F(WebKitGtkWebViewTest, ARefusedNavigationStaysOnThePage) {
  loadPage();
  // Turned off only after the page has loaded, or that load would be refused as well.
  delegate_.allow = false;
  run("location.href = 'https://example.org/elsewhere'; 0");
  ASSERT_TRUE(displayTestRunUntil([&] { return delegate_.navigations.size() >= 2; }));
  // Runs the loop a little longer, so a navigation that went ahead despite the refusal has time to
  // change the address.
  displayTestRunFor(200);
  EXPECT_TRUE(view_->url()->ends_with("/page.html"));
}

// A file page reads only under the folder it was granted: its own images
// and its sub-folder's, not a sibling's whose name starts the same nor one
// reached by "../". A grant further up reads there, and the next load's
// grant replaces the last. The folder's name needs escaping both in the
// address and in the rule.
TEST_F(WebKitGtkWebViewTest, AFilePageReadsOnlyWithinItsGrantedFolder) {
  // Each picture has a width of its own, so a naturalWidth names the file that loaded; a blocked
  // image reports 0.
  const auto picture = [](const std::filesystem::path& path, int width) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='5'/>";
  };
  const std::filesystem::path granted = folder_ / "gr \xC3\xBC+(1)";
  picture(granted / "own.svg", 11);
  picture(granted / "sub" / "inner.svg", 12);
  picture(folder_ / "outside.svg", 13);
  picture(folder_ / "gr \xC3\xBC+(1)x" / "prefix.svg", 14);
  // The title lists widths in the order of the img tags. The load event waits until each image has
  // loaded or failed, so the list is final. The last address resolves to the same outside.svg as
  // the third, so the wider grant gives "11 12 13 14 13".
  std::ofstream(granted / "page.html")
      << "<!doctype html><img src='own.svg'><img src='sub/inner.svg'><img src='../outside.svg'>"
         "<img src='../gr%20%C3%BC+(1)x/prefix.svg'><img src='sub/../../outside.svg'>"
         "<script>onload = () => document.title = [...document.images].map(i => i.naturalWidth).join(' ');"
         "</script>";
  const std::string base = "file://" + folder_.string() + "/";
  const std::string ownFolder = base + "gr%20%C3%BC+(1)/";
  // The page's address escapes in lower case, the grant in upper.
  const std::string page = base + "gr%20%c3%bc+(1)/page.html";

  const struct {
    std::string readAccess;
    std::string widths;
  } cases[] = {
      {ownFolder, "11 12 0 0 0"},
      {base, "11 12 13 14 13"},
      {ownFolder, "11 12 0 0 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readAccess);
    // Without this reset the wait below would pass on the previous load's count.
    delegate_.finished = 0;
    view_->loadFile(page, c.readAccess);
    ASSERT_TRUE(displayTestRunUntil([&] { return delegate_.finished > 0 || !delegate_.failures.empty(); }));
    ASSERT_TRUE(delegate_.failures.empty()) << delegate_.failures[0].description;
    ASSERT_TRUE(displayTestRunUntil([&] { return !view_->title().value_or("").empty(); }));
    EXPECT_EQ(view_->title(), c.widths);
  }

  // A grant that names no local folder refuses the load.
  delegate_.finished = 0;
  view_->loadFile(base + "outside.svg", "https://example.org/");
  // Checked without running the loop: the refusal has to reach the delegate before loadFile
  // returns. The count is exactly one because each earlier round asserted that there were no
  // failures.
  ASSERT_EQ(delegate_.failures.size(), 1u);
  EXPECT_NE(delegate_.failures[0].description.find("outside its folder"), std::string::npos);
  displayTestRunFor(100);
  EXPECT_EQ(delegate_.finished, 0);
  EXPECT_TRUE(view_->url()->ends_with("/page.html"));
}

}  // namespace
}  // namespace orvane::platform
