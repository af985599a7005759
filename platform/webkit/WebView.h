// The web view that preview panes show pages in: what the application asks
// of it (loading, scripts in two worlds, find, pictures, PDF, zoom) and what
// it tells its delegate (navigation decisions, load ends, page requests
// that a preview refuses, title and address changes, script messages).
// The application is written and tested against this interface; the
// WebKitGTK backend (WebKitGtkWebView.h) is the one real implementation.
// Every call and every callback happens on the main thread.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/appkit/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _GtkWidget GtkWidget;

namespace orvane::platform {

inline constexpr std::string_view kURLErrorDomain = "NSURLErrorDomain";
inline constexpr std::string_view kWebKitErrorDomain = "WebKitErrorDomain";
inline constexpr int64_t kURLErrorCancelled = -999;
inline constexpr int64_t kWebKitErrorFrameLoadInterrupted = 102;

struct WebError {
  std::string domain;
  int64_t code = 0;
  std::string description;  // a sentence for the user
  // Set for an exception a script threw.
  std::optional<std::string> exceptionMessage;
  std::optional<int64_t> exceptionLine;
  friend bool operator==(const WebError&, const WebError&) = default;
};

struct WebUserScript {
  std::string source;
  bool allFrames = true;  // every frame, not only the main one
};

struct WebViewConfiguration {
  // Cookies, storage and caches live only as long as the view.
  bool ephemeral = true;
  bool javaScriptEnabled = true;
  bool javaScriptCanOpenWindowsAutomatically = false;
  bool mediaPlaybackRequiresUserAction = true;
  bool inspectable = true;
  std::string applicationNameForUserAgent;
  std::vector<WebUserScript> userScripts;  // injected at document start
  std::vector<std::string> messageHandlers;
};

// The page's own script world, or one kept apart from the page's scripts.
enum class WebScriptWorld { page, client };

struct WebNavigationAction {
  std::optional<std::string> url;  // absolute; none for a request without one
  bool mainFrame = true;           // false also when there is no target frame
  bool linkActivated = false;
  bool download = false;  // the view would download the target
};

struct WebNavigationResponse {
  std::optional<std::string> url;
  std::optional<std::string> mimeType;
  bool mainFrame = true;
  bool canShow = true;
};

struct WebAuthenticationChallenge {
  bool serverTrust = false;
  std::string host;
};

struct WebMenuItem {
  std::string identifier;  // "WKMenuItemIdentifierCopy" ...; empty when the view gives none
  std::string title;
  std::string accelerator;  // GTK's accelerator the item shows, for the host's own items
};

// A picture of the page: premultiplied ARGB pixels and the size in points
// that they cover.
struct WebImage {
  std::shared_ptr<cairo_surface_t> surface;
  Size size;
};

// A script's value as JSON text; none for undefined, a function, or a value
// JSON cannot write.
using WebScriptResult = std::expected<std::optional<std::string>, WebError>;
using WebScriptCompletion = std::function<void(WebScriptResult)>;

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;

  // Navigation. True allows.
  virtual bool webViewDecideNavigation(const WebNavigationAction& action) = 0;
  virtual bool webViewDecideResponse(const WebNavigationResponse& response) = 0;
  virtual void webViewDidCommit() = 0;
  // True: the default handling (the certificate is checked as usual);
  // false cancels the challenge.
  virtual bool webViewDecideChallenge(const WebAuthenticationChallenge& challenge) = 0;
  virtual void webViewDidFinish() = 0;
  virtual void webViewDidFail(const WebError& error) = 0;
  virtual void webViewContentProcessDidTerminate() = 0;

  // What a page asks of its user. No web view is ever made for a window.
  virtual void webViewRequestsWindow(const WebNavigationAction& action) = 0;
  virtual void webViewRunAlert(const std::string& message) = 0;
  virtual bool webViewRunConfirm(const std::string& message) = 0;
  virtual std::optional<std::string> webViewRunPrompt(const std::string& prompt,
                                                      const std::string& defaultText) = 0;
  virtual std::vector<std::string> webViewRunOpenPanel() = 0;
  virtual bool webViewRequestsMediaCapture() = 0;

  virtual void webViewTitleDidChange() = 0;
  virtual void webViewURLDidChange() = 0;
  // The body as JSON text.
  virtual void webViewDidReceiveScriptMessage(const std::string& handler, const std::string& body) = 0;
  // The view's own menu, before it opens; the delegate replaces it.
  virtual void webViewContextMenu(std::vector<WebMenuItem>& items) = 0;
  // The delegate's own items of that menu, by the identifier it gave them.
  virtual bool webViewValidateMenuAction(const std::string& /*identifier*/) { return true; }
  virtual void webViewPerformMenuAction(const std::string& /*identifier*/) {}

  // Input that reached the page itself: a button press or release, or a key
  // press.
  virtual void webViewDidReceiveUserInput() = 0;
  virtual void webViewDidTakeFocus() = 0;
  // A scroll over the page, with the view tree's modifier flags; true when
  // the delegate used it, so the page does not scroll.
  virtual bool webViewWillScroll(double deltaX, double deltaY, bool precise, uint64_t modifierFlags) = 0;
};

// The editing commands of the page's focused frame.
enum class WebEditingCommand : uint8_t { copy, paste, selectAll };

struct WebFindOptions {
  bool backwards = false;
  bool caseInsensitive = true;
  bool wraps = true;
};

class WebView {
 public:
  virtual ~WebView() = default;

  // Held weakly in effect: the owner clears it before it goes.
  virtual void setDelegate(WebViewDelegate* delegate) = 0;

  virtual void loadRequest(const std::string& url, double timeoutSeconds, bool ignoringCache) = 0;
  // A file URL, with read access to the folder URL.
  virtual void loadFile(const std::string& url, const std::string& readAccess) = 0;
  virtual void loadHTMLString(const std::string& html) = 0;
  virtual void stopLoading() = 0;
  // Removes the memory and disk caches of the view's data store.
  virtual void removeCaches(std::function<void()> completion) = 0;
  // Removes every user script and script-message handler.
  virtual void removeScriptsAndHandlers() = 0;

  virtual std::optional<std::string> title() const = 0;
  virtual std::optional<std::string> url() const = 0;
  virtual bool canGoBack() const = 0;
  virtual bool canGoForward() const = 0;
  virtual void goBack() = 0;
  virtual void goForward() = 0;

  virtual double pageZoom() const = 0;
  virtual void setPageZoom(double zoom) = 0;
  virtual bool drawsBackground() const = 0;
  virtual void setDrawsBackground(bool draws) = 0;
  virtual void setHidden(bool hidden) = 0;
  // Where the view sits in its window, in points, y down.
  virtual void setFrame(Rect frame) = 0;
  virtual Size size() const = 0;

  virtual void evaluate(const std::string& script, WebScriptWorld world, WebScriptCompletion completion) = 0;
  // Runs the body of an async function with string arguments bound by name;
  // the caller's texts travel only as arguments.
  virtual void callAsync(const std::string& body,
                         const std::vector<std::pair<std::string, std::string>>& arguments,
                         WebScriptWorld world, WebScriptCompletion completion) = 0;

  virtual void find(const std::string& needle, WebFindOptions options,
                    std::function<void(bool found)> completion) = 0;
  virtual void runEditingCommand(WebEditingCommand command) = 0;

  // The visible area, at most `width` points wide when given.
  virtual void snapshotVisible(std::optional<double> width,
                               std::function<void(std::expected<WebImage, WebError>)> completion) = 0;
  // The page from its top-left corner, `size` points of it.
  virtual void snapshotPage(Size size, std::function<void(std::expected<WebImage, WebError>)> completion) = 0;
  // The page printed to a PDF document.
  virtual void createPDF(std::function<void(std::expected<std::string, WebError>)> completion) = 0;
  // Opens the desktop's print dialog for the page; false when it cannot.
  virtual bool print() = 0;

  // The native widget that the window hosts at the view's frame; none for
  // a view without a display.
  virtual GtkWidget* widget() const { return nullptr; }
  // Takes the native widget out of whatever shows it.
  virtual void removeFromHost() {}
  // Gives the native widget the keyboard focus, without telling the
  // delegate (the caller already knows).
  virtual void takeFocus() {}
  // Gives the keyboard focus back to the widget that hosts the native one,
  // when the native one has it.
  virtual void releaseFocus() {}
  // Whether the native widget has the keyboard focus.
  virtual bool hasFocus() const = 0;
};

using WebViewFactory = std::function<std::unique_ptr<WebView>(const WebViewConfiguration& configuration)>;

}  // namespace orvane::platform
