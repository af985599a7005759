// A web view, host and services that a preview pane's tests drive: the
// web view records what the pane asks and answers scripts, finds and
// pictures as the test says.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneApp/base/ClipboardPayload.h"
#include "OrvaneApp/preview/PreviewPageView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/quartzcore/MediaClock.h"

namespace orvane::preview_view_test {

// Records what the pane asks for instead of doing it. Script answers can be immediate or held
// back, and cache removals wait for flushCaches(), while finds, snapshots and PDFs call back
// before the call itself returns.
struct FakeWebView : platform::WebView {
  // No native widget here to take the keyboard.
  bool hasFocus() const override { return false; }
  // The fields depend on the kind: "html" puts the markup itself in url, and readAccess is filled
  // for "file" alone. Equality compares all three, so a test can match a whole load at once.
  struct Load {
    std::string kind;  // "request", "file" or "html"
    std::string url;
    std::string readAccess;
    bool operator==(const Load&) const = default;
  };
  // One shape for both ways of running a script: evaluate() leaves arguments empty and async
  // false, callAsync() fills the arguments and sets async.
  struct Script {
    std::string source;
    platform::WebScriptWorld world;
    std::vector<std::pair<std::string, std::string>> arguments;
    bool async = false;
    platform::WebScriptCompletion completion;
  };
  struct Find {
    std::string needle;
    platform::WebFindOptions options;
  };

  // PreviewFixture::make fills this in before the pane receives the view.
  platform::WebViewConfiguration configuration;
  platform::WebViewDelegate* delegate = nullptr;
  std::vector<Load> loads;
  // Completions held until flushCaches(), so a test can look at the pane while a removal is still
  // pending.
  std::vector<std::function<void()>> cacheRemovals;
  int stops = 0;
  int scriptRemovals = 0;
  int prints = 0;
  std::optional<std::string> titleText;
  std::optional<std::string> address;
  bool back = false, forward = false;
  double zoom = 1;
  // Counts each write, even one that sets the same zoom again, which the value alone would not
  // show. drawWrites does the same for the background.
  int zoomWrites = 0;
  bool draws = true;
  int drawWrites = 0;
  bool hidden = false;
  platform::Size viewSize{800, 600};
  // Answers scripts at once when set; otherwise they wait in `scripts`.
  std::function<platform::WebScriptResult(const Script&)> respond;
  // Only unanswered scripts, oldest first; a script that respond answers never enters this queue.
  std::deque<Script> scripts;
  // Each script in the order it was run, answered or not, without its completion.
  std::vector<Script> ran;
  // Decides whether a find matches. When it is not set, no find does.
  std::function<bool(const Find&)> findResult;
  std::vector<Find> finds;
  std::optional<platform::Size> pageSnapshot;
  // One entry for each request, with none where the caller gave no width.
  std::vector<std::optional<double>> visibleSnapshots;
  bool snapshotFails = false;
  std::expected<std::string, platform::WebError> pdfResult = std::string("%PDF");

  void setDelegate(platform::WebViewDelegate* d) override { delegate = d; }
  // Only the URL is kept; the other two arguments are not recorded.
  void loadRequest(const std::string& url, double, bool) override { loads.push_back({"request", url, ""}); }
  void loadFile(const std::string& url, const std::string& access) override {
    loads.push_back({"file", url, access});
  }
  void loadHTMLString(const std::string& html) override { loads.push_back({"html", html, ""}); }
  void stopLoading() override { ++stops; }
  void removeCaches(std::function<void()> completion) override {
    cacheRemovals.push_back(std::move(completion));
  }
  void removeScriptsAndHandlers() override { ++scriptRemovals; }
  std::optional<std::string> title() const override { return titleText; }
  std::optional<std::string> url() const override { return address; }
  bool canGoBack() const override { return back; }
  bool canGoForward() const override { return forward; }
  void goBack() override {}
  void goForward() override {}
  double pageZoom() const override { return zoom; }
  void setPageZoom(double z) override {
    zoom = z;
    ++zoomWrites;
  }
  bool drawsBackground() const override { return draws; }
  void setDrawsBackground(bool d) override {
    draws = d;
    ++drawWrites;
  }
  void setHidden(bool h) override { hidden = h; }
  void setFrame(platform::Rect) override {}
  platform::Size size() const override { return viewSize; }

  // Both evaluate() and callAsync() end here. The log gets a copy with a null completion, since
  // the real one is either called here or moves on to the queue. With respond set, the completion
  // runs before evaluate() or callAsync() returns; setting respond later does not answer scripts
  // that already wait.
  void run(Script script) {
    ran.push_back(Script{script.source, script.world, script.arguments, script.async, nullptr});
    if (respond) {
      auto answer = respond(script);
      script.completion(std::move(answer));
      return;
    }
    scripts.push_back(std::move(script));
  }
  void evaluate(const std::string& source, platform::WebScriptWorld world,
                platform::WebScriptCompletion completion) override {
    run({source, world, {}, false, std::move(completion)});
  }
  void callAsync(const std::string& body, const std::vector<std::pair<std::string, std::string>>& arguments,
                 platform::WebScriptWorld world, platform::WebScriptCompletion completion) override {
    run({body, world, arguments, true, std::move(completion)});
  }
  // Answers the oldest waiting script.
  void answer(platform::WebScriptResult result) {
    // Fails the test and returns when nothing waits, since front() on an empty deque is undefined.
    // The assertion needs a function that returns void.
    ASSERT_FALSE(scripts.empty());
    // The script leaves the queue before its completion runs, so a completion that calls answer()
    // again reaches the next script, not this one.
    auto script = std::move(scripts.front());
    scripts.pop_front();
    script.completion(std::move(result));
  }
  void flushCaches() {
    // The list is emptied first: a completion may ask for another removal, which would invalidate
    // the loop's iterators if it were added to the list being walked. Such a removal waits for the
    // next flush.
    auto pending = std::exchange(cacheRemovals, {});
    for (auto& done : pending) done();
  }

  void find(const std::string& needle, platform::WebFindOptions options,
            std::function<void(bool)> done) override {
    finds.push_back({needle, options});
    // The find is recorded before it is judged, so findResult receives the stored entry and finds
    // already counts it.
    done(findResult && findResult(finds.back()));
  }

  // A blank surface, freed when the last copy of the image goes. Pixel dimensions are cut to whole
  // numbers while the reported size keeps its fraction: a width of 300.5 gives 300 pixels and a
  // size of 300.5.
  static platform::WebImage image(platform::Size size) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size.width), int(size.height));
    return {std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy), size};
  }
  void snapshotVisible(
      std::optional<double> width,
      std::function<void(std::expected<platform::WebImage, platform::WebError>)> done) override {
    // Recorded ahead of the failure check, so a refused snapshot still shows up here.
    visibleSnapshots.push_back(width);
    if (snapshotFails) return done(std::unexpected(platform::WebError{"", 1, "The view is gone.", {}, {}}));
    // Only the width follows the request: a width of 400 on the 800 by 600 view gives 400 by 600.
    done(image({width.value_or(viewSize.width), viewSize.height}));
  }
  void snapshotPage(
      platform::Size size,
      std::function<void(std::expected<platform::WebImage, platform::WebError>)> done) override {
    // The full size asked for is kept for the test, but each side of the picture stops at 64: a
    // page of 800 by 20,000 is recorded as such and answered with 64 by 64.
    pageSnapshot = size;
    done(image({std::min(size.width, 64.0), std::min(size.height, 64.0)}));
  }
  void createPDF(std::function<void(std::expected<std::string, platform::WebError>)> done) override {
    done(pdfResult);
  }
  std::vector<platform::WebEditingCommand> editing;
  // Counts the call and reports success in one expression, as the count is above zero once raised.
  bool print() override { return ++prints > 0; }
  void runEditingCommand(platform::WebEditingCommand command) override { editing.push_back(command); }
};

// Accepts whatever the pane asks of its host and keeps it for the test, except aliases, which
// succeed without a trace.
struct FakeHost : PreviewHost {
  std::vector<OrvaneEvent::Kind> events;
  std::vector<std::string> opened;
  std::vector<std::pair<std::string, std::string>> saved;  // data, name
  int closes = 0;
  std::expected<void, std::string> setAlias(const std::optional<std::string>&, PreviewView&) override {
    return {};
  }
  void closePreview(PreviewView&) override { ++closes; }
  void openInBrowser(const std::string& url) override { opened.push_back(url); }
  void save(const std::string& data, const std::string& name, PreviewView&) override {
    saved.push_back({data, name});
  }
  void record(OrvaneEvent::Kind kind, PreviewView&) override { events.push_back(kind); }
  ShortcutSettings shortcutSettings() const override { return ShortcutSettings(); }
  long count(OrvaneEvent::Kind kind) const { return std::count(events.begin(), events.end(), kind); }
};

struct FakeLinks : TerminalLinkPolicy {
  TerminalLinkDecision answer{TerminalLinkDecision::Kind::open, "", ""};
  TerminalLinkDecision decision(const std::string& target, const std::string&, bool) const override {
    TerminalLinkDecision d = answer;
    // A denial returns the prepared answer untouched; any other kind carries the target back as
    // its URL, so a test sets only the kind.
    if (d.kind != TerminalLinkDecision::Kind::deny) d.url = target;
    return d;
  }
  std::string displayString(const std::string& target, const std::string&, bool) const override {
    return target;
  }
  bool hasScheme(const std::string&) const override { return true; }
};

struct FakeDesktop : TerminalLinkDesktop {
  std::optional<std::string> application;
  std::vector<std::string> alerts;
  bool open(const std::string&) override { return true; }
  std::optional<std::string> applicationFor(const std::string&) override { return application; }
  void showInFileManager(const std::string&) override {}
  void quickLook(const std::string&) override {}
  void beep() override {}
  size_t alert(const std::string& message, const std::string& information, const std::vector<std::string>&, bool,
               platform::Window*) override {
    // Message and information are joined with a bar, so a test compares one string. The call
    // returns 0 at once, whatever buttons were offered.
    alerts.push_back(message + "|" + information);
    return 0;
  }
  bool isFolder(const std::string&) override { return false; }
};

// A sheet the pane has asked for. It stays unanswered until the test calls completion.
struct Sheet {
  std::string message, information;
  std::vector<std::string> buttons;
  std::function<void(std::optional<size_t>)> completion;
};

// A pane on a test clock, with every service faked.
struct PreviewFixture : ::testing::Test {
  platform::TestClock clock;
  std::shared_ptr<platform::TestMediaClock> media = std::make_shared<platform::TestMediaClock>();
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  std::shared_ptr<FakeLinks> links = std::make_shared<FakeLinks>();
  std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
  std::shared_ptr<MemoryPasteboard> pasteboard = std::make_shared<MemoryPasteboard>();
  std::vector<Sheet> sheets;
  int iconReads = 0;
  int aliasPrompts = 0;
  std::vector<std::string> announcements;
  // Moved by the test alone: advance() does not change it.
  double uptime = 100;
  std::vector<std::string> allowedURLs;  // what the policy admits; all when empty
  PreviewNavigationDecision decision{PreviewNavigationDecision::Kind::allow, ""};

  // The install call is static, so its effect is not tied to this fixture. The destructor installs
  // null so that this test's clock does not stay in place for the next one.
  PreviewFixture() { platform::MediaClock::install(media); }
  ~PreviewFixture() override { platform::MediaClock::install(nullptr); }

  // The callbacks capture the fixture and read its fields when called, so a test can change
  // decision, allowedURLs or uptime after the pane is made, and the fixture must outlive any such
  // call. The shared pointers are copied here instead: change the object they point to, since a
  // new pointer would not reach an existing pane.
  PreviewServices services() {
    PreviewServices s;
    s.allowed = [this](const std::string& text) -> std::optional<std::string> {
      if (allowedURLs.empty() ||
          std::find(allowedURLs.begin(), allowedURLs.end(), text) != allowedURLs.end()) {
        return text;
      }
      return std::nullopt;
    };
    s.decide = [this](const std::string&, const std::string&, bool, bool, bool) { return decision; };
    // Stands in for the policy's check: this text alone is not JSON.
    s.safeJSON = [](const std::string& text) -> std::optional<std::string> {
      if (text == "{not: json}") return std::nullopt;
      return text;
    };
    s.readIcon = [this](PreviewView&) { ++iconReads; };
    s.linkPolicy = links;
    s.desktop = desktop;
    s.sheet = [this](PreviewView&, const std::string& message, const std::string& information,
                     const std::vector<std::string>& buttons,
                     std::function<void(std::optional<size_t>)> done) {
      sheets.push_back({message, information, buttons, std::move(done)});
    };
    s.uptime = [this] { return uptime; };
    s.pasteboard = pasteboard;
    s.promptForAlias = [this](PreviewView&) { ++aliasPrompts; };
    s.announce = [this](const std::string& text, int) { announcements.push_back(text); };
    return s;
  }

  // Not owned: it points into the view last handed out by the factory in make(), is null before
  // that, and must not be used once that view is destroyed.
  FakeWebView* web = nullptr;
  // Weak, so that the fixture does not keep a pane alive that a test wants to see destroyed.
  std::weak_ptr<PreviewView> last;  // the pane made last

  // Services passed in replace the whole default set, so a test that changes one of them starts
  // from services(). Each pane gets the same fixed identifier.
  std::shared_ptr<PreviewView> make(std::string url = "https://example.org/a", bool deferred = false,
                                    std::optional<PreviewServices> given = std::nullopt) {
    auto pane = PreviewView::make(std::move(url), *Uuid::parse("01234567-89ab-cdef-fedc-ba9876543210"),
                                  host, deferred, given ? std::move(*given) : services(),
                                  [this](const platform::WebViewConfiguration& configuration) {
                                    auto view = std::make_unique<FakeWebView>();
                                    view->configuration = configuration;
                                    web = view.get();
                                    return view;
                                  });
    last = pane;
    return pane;
  }

  // Fractions become whole nanoseconds, so 0.25 moves the clock by 250,000,000. The main loop then
  // runs until idle, so work that the new time put on it is done before the test goes on.
  void advance(double seconds) {
    clock.advance(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
    platform::MainLoop::runUntilIdle();
  }

  // The refused actions in the last pane's console.
  std::vector<std::string> refused() const {
    // Stays empty when the last pane is already gone, so an empty result alone does not prove that
    // nothing was refused.
    std::vector<std::string> out;
    if (const auto pane = last.lock()) {
      for (const auto& e : pane->console().entries()) {
        if (e.level == "refused") out.push_back(e.text);
      }
    }
    return out;
  }
};

// A successful script result holding the text as given; it is not parsed here.
inline platform::WebScriptResult json(std::string text) {
  return std::optional<std::string>(std::move(text));
}
// The message goes in a field of its own, apart from the fixed general description, and the line
// may be none.
inline platform::WebScriptResult scriptError(std::string message, std::optional<int64_t> line) {
  return std::unexpected(
      platform::WebError{"WKErrorDomain", 4, "A JavaScript exception occurred", message, line});
}

}  // namespace orvane::preview_view_test
