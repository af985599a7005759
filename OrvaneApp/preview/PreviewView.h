// A preview pane: one web page or local file shown in a canvas column
// beside terminals. The pane owns a web view whose data lives only as long
// as the pane, keeps the pane's identity, tracks the current load (with its
// time-out, deferred start and waiting callers), decides what the page may
// do (navigation, and everything beyond showing itself, which is refused
// and reported), and answers automation reads. Its parts are spread over
// PreviewView*.cpp by concern: the load lifecycle here, the chrome and
// zoom, the context menu and PDF, navigation, find, and reads.
//
// Everything runs on the main thread. Queued work and web view callbacks
// hold the pane weakly and do nothing once it is gone.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/preview/CanvasPreviewPane.h"
#include "OrvaneApp/preview/PreviewConsoleList.h"
#include "OrvaneApp/preview/PreviewConsoleRelay.h"
#include "OrvaneApp/preview/PreviewHost.h"
#include "OrvaneApp/preview/PreviewIconReader.h"
#include "OrvaneApp/preview/PreviewPageResult.h"
#include "OrvaneApp/preview/SearchablePreview.h"
#include "OrvaneApp/session/WebTarget.h"
#include "OrvaneApp/settings/model/ClampedPreference.h"
#include "OrvaneApp/terminal/TerminalSidebarPane.h"
#include "OrvaneApp/terminal/TerminalLinkOutcome.h"
#include "OrvaneApp/ui/AutomationPane.h"
#include "OrvaneApp/ui/DelegatePane.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "OrvaneApp/ui/PaneMenu.h"
#include "OrvaneApp/ui/SecureInputBadge.h"
#include "OrvaneApp/ui/TerminalBitmap.h"
#include "platform/webkit/WebView.h"

namespace orvane {

class ClipboardPasteboard;
class PreviewFailureView;
class PreviewNoticeView;
class PreviewOverlayView;
class PreviewPageView;
class PreviewView;
class TerminalSearchBar;

// The window side a preview reports to; the terminal window implements it.
class PreviewPaneWindow {
 public:
  virtual ~PreviewPaneWindow() = default;
  // The window's configured terminal background, for the preview's chrome.
  virtual CanvasColor previewChromeColor() const = 0;
  virtual void paneTookFocus(PreviewView& pane) = 0;
  // The workspaces view is giving the focus back after a workspace switch.
  virtual bool isRestoringFocus() const = 0;
};

// Where a navigation may go, as the web target policy decides.
using PreviewNavigationDecision = WebTarget::Decision;

// What a pane uses of the rest of the application besides its host: the
// web target policy, the icon reader, the link policy of terminal output,
// the desktop, the clock and the pasteboard. Every member may be left
// empty: the policy members then are WebTarget's and the icon reader
// PreviewIconReader's.
struct PreviewServices {
  // The admitted address, or none.
  std::function<std::optional<std::string>(const std::string& text)> allowed;
  std::function<PreviewNavigationDecision(const std::string& url, const std::string& from, bool mainFrame,
                                          bool clicked, bool download)>
      decide;
  // The JSON text escaped for handing on, or none when it is not JSON.
  std::function<std::optional<std::string>(const std::string& text)> safeJSON;
  // Reads the page's icon after a finished load.
  std::function<void(PreviewView& pane)> readIcon;
  std::shared_ptr<TerminalLinkPolicy> linkPolicy;
  std::shared_ptr<TerminalLinkDesktop> desktop;
  // A sheet on the pane's window: message, informative text, buttons; the
  // completion gets the chosen index, or none when the sheet went away.
  std::function<void(PreviewView& pane, const std::string& message, const std::string& information,
                     const std::vector<std::string>& buttons,
                     std::function<void(std::optional<size_t>)> completion)>
      sheet;
  // Seconds of system uptime; the system's clock when empty.
  std::function<double()> uptime;
  std::shared_ptr<ClipboardPasteboard> pasteboard;
  // Asks the user for the pane's alias and hands it to the host (the
  // pane protocol's prompt).
  std::function<void(PreviewView& pane)> promptForAlias;
  // Posts an accessibility announcement with its priority.
  std::function<void(const std::string& text, int priority)> announce;
};

class PreviewView : public CanvasPreviewPane,
                    public platform::WebViewDelegate,
                    public PreviewConsoleSink,
                    public PreviewIconPane,
                    public TerminalSidebarPane,
                    public SearchablePreview,
                    public AutomationPane,
                    public DelegatePane {
 public:
  static constexpr double kLoadTimeout = 20;
  static constexpr double kRequestTimeout = 60;
  static constexpr int64_t kFullPageLimit = 16000;
  static constexpr double kCornerRadius = 8;
  static constexpr double kUserInputWindow = 1;
  static constexpr int64_t kFindSkipLimit = 500;
  static constexpr double kThumbnailWidth = 480;
  static constexpr double kThumbnailDelay = 0.5;
  // How long a picture waits for a view that has no size yet, and how
  // often it looks again meanwhile.
  static constexpr double kSizeWait = 2;
  static constexpr double kSizeWaitStep = 0.05;
  static constexpr std::string_view kApplicationName = "Version/18.0 Safari/605.1.15";
  static constexpr std::string_view kClosedMessage = "The preview was closed.";

  struct LoadState {
    enum class Kind { failed, loading, loaded };
    Kind kind = Kind::loading;
    std::string message;  // for failed
    static LoadState failed(std::string message) { return {Kind::failed, std::move(message)}; }
    static LoadState loading() { return {Kind::loading, {}}; }
    static LoadState loaded() { return {Kind::loaded, {}}; }
    friend bool operator==(const LoadState&, const LoadState&) = default;
  };

  struct Failure {
    enum class Kind { failedToLoad, unavailable, script };
    Kind kind = Kind::unavailable;
    std::string message;
    std::string description() const {
      return kind == Kind::failedToLoad ? "The page failed to load: " + message : message;
    }
    friend bool operator==(const Failure&, const Failure&) = default;
  };

  struct Snapshot {
    TerminalBitmap bitmap;
    bool truncated = false;
  };

  template <class T>
  using Completion = std::function<void(std::expected<T, Failure>)>;
  using ResultCallback = std::function<void(const PreviewPageResult&)>;

  // None when no web view can be made (no display).
  static std::shared_ptr<PreviewView> make(std::string url, Uuid id, std::weak_ptr<PreviewHost> host,
                                           bool deferred, PreviewServices services,
                                           const platform::WebViewFactory& makeWebView);
  ~PreviewView() override;

  // Load lifecycle.
  void start(ResultCallback completion = {});
  void load(std::string url, ResultCallback completion = {});
  void reload(ResultCallback completion = {}) { start(std::move(completion)); }
  void reloadPage() { start(); }
  void whenLoaded(ResultCallback callback);
  void whenStarted(std::function<void()> callback);
  void finish(LoadState state);
  PreviewPageResult result() const;
  int64_t captures() const { return captures_; }
  void setCaptures(int64_t captures);

  // Read access for file previews.
  static std::string readAccess(const std::string& file, const std::optional<std::string>& root);
  void pageDidChange() override;

  // Canvas pane.
  Uuid previewID() const override { return previewID_; }
  std::string title() const override;
  Uuid paneID() const override { return previewID_; }
  std::string paneKind() const override { return "preview"; }
  std::string paneTitle() const override { return title(); }
  std::string url() const override { return url_; }
  std::optional<std::string> alias() const override { return alias_; }
  void setAlias(std::optional<std::string> alias) override { alias_ = std::move(alias); }
  double zoomFactor() const override { return userZoom_; }
  void setZoomFactor(double zoom) override;
  std::optional<std::string> savedReadRoot() const override;
  void restoreReadRoot(std::optional<std::string> root) override;
  std::optional<std::string> savedBackground() const override;
  void setSavedBackground(std::optional<std::string> background) override;
  void setPinned(bool pinned) override;
  void setShown(bool shown) override;
  void updateAppearance() override;
  void close() override;

  // Identity and state.
  std::string previewIDString() const;
  const Uuid& paneKey() const override { return paneKey_; }
  // Callers know a preview by its preview ID.
  Uuid terminalID() const override { return previewID_; }
  std::shared_ptr<AutomationWindow> terminalWindow() const override;
  const std::optional<std::string>& readRoot() const { return readRoot_; }
  const LoadState& loadState() const { return loadState_; }
  bool isClosed() const override { return closed_; }
  bool isDeferred() const { return isDeferred_; }
  bool isShown() const { return isShown_; }
  int64_t generation() const override { return generation_; }
  int64_t iconRead() const override { return iconRead_; }
  void advanceIconRead() override { ++iconRead_; }
  const std::optional<std::string>& loadedTitle() const { return loadedTitle_; }
  PreviewPageView& page() const { return *page_; }
  platform::WebView& webView() const;
  PreviewOverlayView& dimmingOverlay() const { return *dimmingOverlay_; }
  PreviewNoticeView& notice() const { return *notice_; }
  PreviewFailureView* failureView() const { return failureView_.get(); }
  TerminalSearchBar* searchBar() const { return searchBar_.get(); }
  const std::optional<TerminalBitmap>& thumbnail() const { return thumbnail_; }
  // The thumbnail as a frame, which the switcher's miniature shows: the
  // same frame until the thumbnail changes; the pane holds it.
  iosurface::Frame* thumbnailFrame() const;
  // The page's icon.
  const TerminalBitmap* iconImage() const override { return favicon_ ? &*favicon_ : nullptr; }
  void setIconImage(std::optional<TerminalBitmap> icon) override;
  void evaluateIconScript(const std::string& script,
                          std::function<void(std::optional<JsonIn>)> completion) override;
  const std::optional<double>& lastUserInput() const { return lastUserInput_; }
  std::string accessibilityLabel() const { return accessibilityLabel_; }
  std::optional<std::string> notification() const;
  bool canGoBack() const;
  bool canGoForward() const;
  platform::View* focusView() const;
  std::shared_ptr<PreviewHost> host() const { return host_.lock(); }
  // The pane as the delegate holds it, sharing the pane's ownership.
  std::shared_ptr<DelegatePane> delegatePane();
  // The pane's protocol to the delegate; a page is no terminal.
  // Every canvas the delegate makes carries its face from the start.
  std::shared_ptr<TerminalCanvasView> canvasView() const override { return sharedCanvas(); }
  TerminalView* asTerminal() override { return nullptr; }
  std::optional<PaneFacts> facts() const override;
  std::optional<TerminalSession::Pane> savedPane() const override;
  std::optional<std::string> searchBarText() const override;
  void readText(std::function<void(std::optional<std::string>)> completion) override {
    readPageText(std::move(completion));
  }
  platform::Rect bounds() const override { return View::bounds(); }
  bool isHiddenOrHasHiddenAncestor() const override { return View::isHiddenOrHasHiddenAncestor(); }

  // Chrome.
  bool isColumnFocused() const;
  // Its row in the sidebar's terminal list.
  Kind sidebarKind() const override { return Kind::preview; }
  TerminalSidebarContent sidebarContent() const override;
  bool isSidebarFocused() const override { return isColumnFocused(); }
  std::string paneIdentifier() const override { return previewID_.hex(); }
  // A page has no title of the user's, no jobs, transfers or program
  // notifications and no engine surface, and takes no dropped text: the
  // row's job buttons find nothing to act on (PreviewViewSidebar.cpp).
  bool hasCustomTitle() const override;
  bool sidebarJobsFolded() const override;
  void setSidebarJobsFolded(bool folded) override;
  void acknowledgeNotification() override;
  void clearFinishedSidebarEntries() override;
  void toggleCompletionTracking(const StatusLine& line) override;
  void toggleReportedTasks(const StatusLine& line) override;
  void dismissSidebarLine(const StatusLine& line) override;
  void cancelTransfer(const StatusLine& line) override;
  bool canCancelTransfer(const StatusLine& line) const override;
  bool hasEngineSurface() const override;
  bool pasteDropped(std::string_view text) override;
  bool isDimmed() const;
  bool isPinned() const { return isPinned_; }
  int64_t inactiveDimming() const { return inactiveDimming_; }
  void setInactiveDimming(int percent) override;
  PreviewBackground background() const { return background_; }
  void setBackground(PreviewBackground background);
  // The pane's layer fill: the chrome colour behind an "orvane" page.
  const std::optional<CanvasColor>& layerBackground() const { return layerBackground_; }
  CanvasColor chromeColor() const;
  bool isFlipped() const override { return true; }
  bool mouseDownCanMoveWindow() const { return false; }
  void layout() override;
  // The layer fill, which shows through a page that draws no background.
  void draw(const platform::Rect& dirtyRect) override;
  void viewDidMoveToWindow() override;
  void viewDidChangeEffectiveAppearance() { updateAppearance(); }
  void pageDidTakeFocus();
  void noteUserInput();

  // Zoom.
  void zoom(double factor);
  void increaseFont() { zoom(1.1); }
  void decreaseFont() { zoom(1 / 1.1); }
  void resetFont();
  double fontScale() const { return fontScale_; }
  void setFontScale(double scale) override;
  bool followsFont() const { return followsFont_; }
  void applyZoom();
  double pageZoom() const;
  std::function<void()> onZoomChange;

  // Console: records one entry; a refused action also shows the notice.
  void record(std::string level, std::string_view text) override;
  const PreviewConsole& console() const { return console_; }
  int64_t consoleErrorCount() const { return console_.errorCount(); }
  PreviewConsoleList consoleList() const;

  // Context menu, printing and PDF.
  struct MenuItem {
    bool separator = false;
    std::string identifier;  // kept from the web view's menu, else empty
    std::string title;
    std::string action;  // the selector on the pane, for the pane's own items
    std::string keyEquivalent;
    std::string toolTip;
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
  };
  std::vector<MenuItem> trim(const std::vector<platform::WebMenuItem>& menu) const;
  bool validateMenuItem(const std::string& action) const;
  // Runs a menu item's action; false for an action the pane has none of.
  bool perform(const std::string& action);
  void goBack();
  void goForward();
  void copyURL();
  // Edit > Copy, Paste and Select All on the page.
  void copyPage();
  void pastePage();
  void selectAllPage();
  void openInBrowser();
  void closeFromMenu();
  void promptForAliasFromMenu();
  void printPage();
  void pdf(Completion<std::string> completion);
  void savePDF();
  std::string fileName() const;
  // The first `limit` code points of UTF-8 text.
  static std::string cutToCharacters(const std::string& text, size_t limit);

  // Navigation.
  void openOutside(const std::string& url);

  // Find in page.
  void showSearch(std::optional<std::string> needle);
  void findNext(bool forward) override;
  void showSearch(std::optional<std::string> needle, int64_t skipping) override;
  void hideSearch();
  void useSelectionForFind() override;
  int64_t findGeneration() const { return findGeneration_; }

  // Automation reads.
  std::optional<Failure> requireLoaded() const;
  void readText(bool screen, Completion<std::string> completion);
  // Find in All Panes: the whole page's text, none when it cannot be read.
  void readPageText(std::function<void(std::optional<std::string>)> completion) override;
  void readSelection(Completion<std::string> completion);
  void snapshot(bool full, int64_t scale, Completion<Snapshot> completion);
  void refreshThumbnail();
  void evaluate(const std::string& source, Completion<std::string> completion);
  static std::string describe(const platform::WebError& error);
  // What a whole-page capture takes of a page, within 16000 points each way
  // and the pixel limit, and whether that cut it.
  struct PageCapture {
    platform::Size size;
    bool truncated = false;
    friend bool operator==(const PageCapture&, const PageCapture&) = default;
  };
  static PageCapture pageCapture(platform::Size bounds, double zoom, double scrollWidth, double scrollHeight,
                                 double scale);

  // The web view's delegate.
  bool webViewDecideNavigation(const platform::WebNavigationAction& action) override;
  bool webViewDecideResponse(const platform::WebNavigationResponse& response) override;
  void webViewDidCommit() override;
  bool webViewDecideChallenge(const platform::WebAuthenticationChallenge& challenge) override;
  void webViewDidFinish() override;
  void webViewDidFail(const platform::WebError& error) override;
  void webViewContentProcessDidTerminate() override;
  void webViewRequestsWindow(const platform::WebNavigationAction& action) override;
  void webViewRunAlert(const std::string& message) override;
  bool webViewRunConfirm(const std::string& message) override;
  std::optional<std::string> webViewRunPrompt(const std::string& prompt,
                                              const std::string& defaultText) override;
  std::vector<std::string> webViewRunOpenPanel() override;
  bool webViewRequestsMediaCapture() override;
  void webViewTitleDidChange() override;
  void webViewURLDidChange() override;
  void webViewDidReceiveScriptMessage(const std::string& handler, const std::string& body) override;
  void webViewContextMenu(std::vector<platform::WebMenuItem>& items) override;
  bool webViewValidateMenuAction(const std::string& action) override { return validateMenuItem(action); }
  void webViewPerformMenuAction(const std::string& action) override { perform(action); }
  void webViewDidReceiveUserInput() override { noteUserInput(); }
  void webViewDidTakeFocus() override { pageDidTakeFocus(); }
  bool webViewWillScroll(double deltaX, double deltaY, bool precise, uint64_t modifierFlags) override;

  // The scripts that find and reads run in the page.
  static const std::string& visibleTextScript();

 private:
  PreviewView(std::string url, Uuid id, std::weak_ptr<PreviewHost> host, bool deferred,
              PreviewServices services);
  std::weak_ptr<PreviewView> weakSelf();
  void answerWaiters();
  void showFailure(const std::string& message);
  void removeFailure();
  void applyVisibility();
  void storeZoom(double zoom);
  void fail(const platform::WebError& error);
  void confirmOpening(const std::string& url);
  std::shared_ptr<TerminalSearchBar> makeSearchBar();
  void find(const std::string& needle, bool restart, bool backwards);
  void skipStep(const std::string& needle, int64_t generation, int64_t remaining, int64_t start);
  void focusSearchField();
  PreviewPaneWindow* paneWindow() const;
  void readScript(const std::string& script, platform::WebScriptWorld world,
                  Completion<std::string> completion);
  void captureFull(double scale, std::optional<CanvasColor> fill, Completion<Snapshot> completion);
  void snapshotOnceSized(bool full, int64_t scale, Completion<Snapshot> completion, int waits);

  const Uuid previewID_;
  const Uuid paneKey_;
  std::optional<std::string> alias_;
  std::weak_ptr<PreviewHost> host_;
  std::string url_;
  std::optional<std::string> readRoot_;
  LoadState loadState_;
  std::shared_ptr<PreviewPageView> page_;
  std::shared_ptr<PreviewOverlayView> dimmingOverlay_;
  std::shared_ptr<PreviewNoticeView> notice_;
  std::shared_ptr<PreviewFailureView> failureView_;
  bool observing_ = true;  // the title and address observations
  std::vector<ResultCallback> waiters_;
  std::shared_ptr<bool> timeout_;  // the pending time-out's token; true cancels it
  bool closed_ = false;
  std::shared_ptr<TerminalSearchBar> searchBar_;
  int64_t findGeneration_ = 0;
  bool isDeferred_;
  bool isShown_ = true;
  std::optional<TerminalBitmap> thumbnail_;
  mutable std::shared_ptr<iosurface::Frame> thumbnailFrame_;
  int64_t iconRead_ = 0;
  std::optional<TerminalBitmap> favicon_;
  // The same pixels as the panes' icon shows them; a new object per icon,
  // so that rows compared by object see the change.
  PaneIcon::Image faviconImage_;
  PreviewConsole console_;
  std::shared_ptr<PreviewConsoleRelay> relay_ = std::make_shared<PreviewConsoleRelay>();
  bool capturingThumbnail_ = false;
  std::optional<double> lastUserInput_;
  int64_t inactiveDimming_ = 25;
  bool isPinned_ = false;
  std::optional<std::string> loadedTitle_;
  int64_t generation_ = 0;
  PreviewBackground background_ = PreviewBackground::system;
  bool startScheduled_ = false;
  int64_t captures_ = 0;
  double fontScale_ = 1;
  double userZoom_ = 1;
  bool followsFont_ = true;
  std::optional<bool> pendingFollowsFont_;
  // The web view names the address it is loading before anything of it
  // shows, so whether a page was ever shown is kept here.
  bool pageCommitted_ = false;
  std::optional<CanvasColor> layerBackground_;
  std::string accessibilityLabel_;
  PreviewServices services_;
};

}  // namespace orvane
