// The pane's data, its creation with the web view's configuration, and the
// load lifecycle: starting (after the cache is emptied), finishing, the
// time-out, deferred starts, waiting callers, read access for files, the
// title and the page result.
#include "OrvaneApp/preview/PreviewView.h"

#include <fmt/format.h>

#include <algorithm>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/PreviewAddress.h"
#include "OrvaneApp/jobs/ProgramStatus.h"
#include "OrvaneApp/preview/PreviewFailureView.h"
#include "OrvaneApp/preview/PreviewNoticeView.h"
#include "OrvaneApp/preview/PreviewOverlayView.h"
#include "OrvaneApp/preview/PreviewPageView.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {
namespace {

// Goes through a floating-point duration so that fractions survive: 0.5 becomes 500,000,000 ns,
// where whole seconds would give 0.
std::chrono::nanoseconds previewSeconds(double s) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(s));
}

std::string_view stateText(const PreviewView::LoadState& state) {
  switch (state.kind) {
    case PreviewView::LoadState::Kind::failed:
      return PreviewPageResult::failed;
    case PreviewView::LoadState::Kind::loading:
      return PreviewPageResult::loading;
    case PreviewView::LoadState::Kind::loaded:
      return PreviewPageResult::loaded;
  }
  // Reached only by a value outside the enumerators, which then reads as still loading.
  return PreviewPageResult::loading;
}

// The result is a view into the caller's text and lives no longer than it. For "  Hi\n", first is
// 2 and the last kept index 3, so 3 - 2 + 1 = 2 characters remain. Text of nothing but space gives
// an empty view.
std::string_view trimmedSpace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\v\f";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::optional<std::string> fileFolder(const std::string& url) {
  return PreviewAddress::isFile(url) ? PreviewAddress::folderURL(url) : std::nullopt;
}

}  // namespace

// Two steps are needed because the page view, the relay and start() take references to a pane that
// a shared_ptr already owns, which the constructor cannot offer. Returns null when the factory is
// empty or makes no web view, before any pane exists.
std::shared_ptr<PreviewView> PreviewView::make(std::string url, Uuid id,
                                               std::weak_ptr<PreviewHost> host, bool deferred,
                                               PreviewServices services,
                                               const platform::WebViewFactory& makeWebView) {
  platform::WebViewConfiguration configuration;
  configuration.ephemeral = true;
  configuration.javaScriptCanOpenWindowsAutomatically = true;
  configuration.javaScriptEnabled = true;
  configuration.mediaPlaybackRequiresUserAction = true;
  configuration.applicationNameForUserAgent = std::string(kApplicationName);
  configuration.inspectable = true;
  configuration.messageHandlers.push_back(std::string(PreviewConsoleRelay::name));
  configuration.userScripts.push_back({PreviewConsoleRelay::script(), true});

  auto webView = makeWebView ? makeWebView(configuration) : nullptr;
  if (!webView) return nullptr;
  auto pane = std::shared_ptr<PreviewView>(
      new PreviewView(std::move(url), id, std::move(host), deferred, std::move(services)));
  pane->page_ = std::make_shared<PreviewPageView>(std::move(webView));
  pane->page_->setColumn(pane);
  pane->relay_->column = pane;
  pane->webView().setDelegate(pane.get());
  // The order stacks the views: the overlay above the page, the notice above both. showFailure()
  // relies on it when it slips the panel in below the overlay.
  pane->addSubview(pane->page_);
  pane->addSubview(pane->dimmingOverlay_);
  pane->addSubview(pane->notice_);
  // Comes last, since starting uses the web view and reports a page change. A deferred pane waits
  // for setShown(), whenStarted() or a direct start.
  if (!deferred) pane->start();
  return pane;
}

// The url parameter has been moved from by the time readRoot_ is set, so its initializer reads the
// member. That depends on url_ being declared before readRoot_ in the class.
PreviewView::PreviewView(std::string url, Uuid id, std::weak_ptr<PreviewHost> host, bool deferred,
                         PreviewServices services)
    : previewID_(id),
      paneKey_(Uuid::random()),
      host_(std::move(host)),
      url_(std::move(url)),
      readRoot_(fileFolder(url_)),
      dimmingOverlay_(std::make_shared<PreviewOverlayView>()),
      notice_(PreviewNoticeView::make()),
      isDeferred_(deferred),
      services_(std::move(services)) {
  setClipsToBounds(true);
  notice_->onAnnounce = services_.announce;
  if (!services_.uptime) services_.uptime = systemUptime;
  // Empty policy members are filled once here, so that later callers find a function in them. The
  // link policy, desktop, sheet and pasteboard stay as given and may be empty.
  if (!services_.allowed) {
    services_.allowed = [](const std::string& text) -> std::optional<std::string> {
      const auto address = WebTarget::allowed(text);
      return address ? std::optional<std::string>(address->absoluteString()) : std::nullopt;
    };
  }
  if (!services_.decide) {
    services_.decide = [](const std::string& url, const std::string& from, bool mainFrame, bool clicked,
                          bool download) {
      return WebTarget::decide(url, from, mainFrame, clicked, download);
    };
  }
  if (!services_.safeJSON) {
    services_.safeJSON = [](const std::string& text) { return WebTarget::safeJSON(text); };
  }
  if (!services_.readIcon) {
    services_.readIcon = [](PreviewView& pane) {
      PreviewIconReader::read(std::static_pointer_cast<PreviewView>(pane.shared_from_this()));
    };
  }
}

// Uses shared_ptr's aliasing constructor: the pointer is to the DelegatePane base, while the
// reference count is the pane's own.
std::shared_ptr<DelegatePane> PreviewView::delegatePane() {
  return std::shared_ptr<DelegatePane>(shared_from_this(), this);
}

std::optional<PaneFacts> PreviewView::facts() const {
  PaneFacts facts;
  facts.id = previewID();
  facts.key = paneKey();
  facts.preview = true;
  facts.title = title();
  facts.url = url();
  return facts;
}

std::optional<TerminalSession::Pane> PreviewView::savedPane() const {
  TerminalSession::Preview saved;
  saved.url = url();
  saved.name = alias();
  saved.id = previewID();
  // A zoom of 1 is left unset, so the saved pane names only a zoom that differs from the default.
  if (zoomFactor() != 1) saved.zoom = zoomFactor();
  saved.root = savedReadRoot();
  saved.background = savedBackground();
  return TerminalSession::Pane{std::move(saved)};
}

// The web view holds this pane as a plain pointer, and the page view may outlive the pane through
// another owner, so the delegate is cleared here.
PreviewView::~PreviewView() {
  if (page_) webView().setDelegate(nullptr);
}

// Needs a shared owner, so it cannot be called from the constructor or the destructor.
std::weak_ptr<PreviewView> PreviewView::weakSelf() {
  return std::static_pointer_cast<PreviewView>(shared_from_this());
}

platform::WebView& PreviewView::webView() const { return page_->webView(); }

PreviewConsoleList PreviewView::consoleList() const {
  return console_.list(previewID_, url_);
}

std::string PreviewView::previewIDString() const {
  return previewID_.hex();
}

std::shared_ptr<AutomationWindow> PreviewView::terminalWindow() const { return AutomationWindow::of(window()); }

// Begins a new load of url_ and supersedes one in progress. Waiters of the earlier load stay in
// the list and get the answer of this one. On a closed pane the completion is answered at once
// with the failed state that close() left.
void PreviewView::start(ResultCallback completion) {
  if (closed_) {
    if (completion) completion(result());
    return;
  }
  isDeferred_ = false;
  ++generation_;
  loadedTitle_.reset();
  if (completion) waiters_.push_back(std::move(completion));

  // Each start has its own token. Setting the old one makes the earlier timer do nothing when it
  // fires, so it cannot cut short the 20 seconds of this load.
  if (timeout_) *timeout_ = true;
  timeout_ = std::make_shared<bool>(false);
  // Running out of time answers the callers with the state "loading" but does not stop the load;
  // finish() can still come later.
  platform::DispatchQueue::main().asyncAfter(previewSeconds(kLoadTimeout), [weak = weakSelf(), token = timeout_] {
    auto self = weak.lock();
    if (self && !*token) self->answerWaiters();
  });

  loadState_ = LoadState::loading();
  console_.reset();
  removeFailure();
  webView().stopLoading();

  // Loading waits until the caches are emptied. If another start came meanwhile, generation_ has
  // moved on and this callback drops out, so only the newest start loads. The address is the one
  // captured at the start, but readRoot_ is read when the callback runs.
  webView().removeCaches([weak = weakSelf(), generation = generation_, url = url_] {
    auto self = weak.lock();
    if (!self || self->closed_ || self->generation_ != generation) return;
    if (PreviewAddress::isFile(url)) {
      self->webView().loadFile(url, readAccess(url, self->readRoot_));
    } else {
      self->webView().loadRequest(url, kRequestTimeout, true);
    }
  });
  pageDidChange();
}

// Both members must be set before start(), which captures the address. reload() skips this step
// and so keeps the address and read root.
void PreviewView::load(std::string url, ResultCallback completion) {
  url_ = std::move(url);
  readRoot_ = fileFolder(url_);
  start(std::move(completion));
}

// Updates the state and the views before the waiters run, so a callback that inspects the pane
// sees the finished load. Does nothing after close(), whose failed state therefore stands.
void PreviewView::finish(LoadState state) {
  if (closed_) return;
  loadState_ = std::move(state);
  if (loadState_.kind == LoadState::Kind::failed) {
    showFailure(loadState_.message);
    PreviewIconReader::loadFailed(*this);
  } else if (loadState_.kind == LoadState::Kind::loaded) {
    removeFailure();
  }
  pageDidChange();
  answerWaiters();
  platform::DispatchQueue::main().asyncAfter(previewSeconds(kThumbnailDelay), [weak = weakSelf()] {
    if (auto self = weak.lock()) self->refreshThumbnail();
  });
}

// Shared end of a load, a time-out and a close. The list is moved out first, so a callback that
// starts a load or waits again adds to a fresh list and not to the one being walked. All waiters
// get the same result, built once.
void PreviewView::answerWaiters() {
  if (timeout_) *timeout_ = true;
  timeout_.reset();
  auto waiters = std::exchange(waiters_, {});
  const PreviewPageResult answer = result();
  for (auto& waiter : waiters) waiter(answer);
}

// A deferred pane also has the state "loading", though nothing is under way, so it is answered at
// once instead of being queued for a start that may not come.
void PreviewView::whenLoaded(ResultCallback callback) {
  if (loadState_.kind == LoadState::Kind::loading && !closed_ && !isDeferred_) {
    waiters_.push_back(std::move(callback));
    return;
  }
  callback(result());
}

// For a deferred pane the callback is handed to start() as a waiter, so it runs when that load
// finishes, times out or the pane closes, not when loading begins. Otherwise it runs immediately.
void PreviewView::whenStarted(std::function<void()> callback) {
  if (isDeferred_ && !closed_) {
    start([callback = std::move(callback)](const PreviewPageResult&) { callback(); });
    return;
  }
  callback();
}

void PreviewView::setCaptures(int64_t captures) {
  captures_ = captures;
  applyVisibility();
}

void PreviewView::applyVisibility() {
  // The failure panel covers the page; the native page under it would
  // take the panel's clicks.
  const bool hidden = failureView_ || (!isShown_ && !isColumnFocused() && captures_ <= 0);
  if (page_->isHidden() != hidden) page_->setPageHidden(hidden);
}

void PreviewView::setShown(bool shown) {
  isShown_ = shown;
  applyVisibility();
  if (!shown || !isDeferred_ || startScheduled_) return;
  // Repeated calls before the queued block runs schedule one start. The block checks again,
  // because the pane may have started or gone out of sight by then; without a sees function it
  // does not start.
  startScheduled_ = true;
  platform::DispatchQueue::main().async([weak = weakSelf()] {
    auto self = weak.lock();
    if (!self) return;
    self->startScheduled_ = false;
    if (self->isDeferred_ && self->holder().sees && self->holder().sees()) self->start();
  });
}

void PreviewView::webViewTitleDidChange() {
  if (observing_) pageDidChange();
}

// An address the policy refuses leaves url_ as it was. readRoot_ is not touched here, so a file
// page reached by a link keeps the root it was opened with.
void PreviewView::webViewURLDidChange() {
  if (!observing_) return;
  const auto reported = webView().url();
  if (!reported || !services_.allowed || !services_.allowed(*reported)) return;
  url_ = *reported;
  pageDidChange();
}

// Grants the root only when the file lies below it, otherwise the file's own folder.
std::string PreviewView::readAccess(const std::string& file, const std::optional<std::string>& root) {
  const auto folder = PreviewAddress::folderURL(file).value_or(file);
  if (!root) return folder;
  const auto rootPath = PreviewAddress::filePath(*root);
  const auto filePath = PreviewAddress::filePath(file);
  if (!rootPath || !filePath) return folder;
  std::string prefix = PreviewAddress::standardized(*rootPath);
  // The closing slash makes the comparison stop at a folder name: root /a/b becomes /a/b/, which
  // matches /a/b/x.html but not /a/bc/x.html.
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  return PreviewAddress::standardized(*filePath).starts_with(prefix) ? *root : folder;
}

std::optional<std::string> PreviewView::savedReadRoot() const {
  if (!PreviewAddress::isFile(url_) || !readRoot_) return std::nullopt;
  const std::string granted = readAccess(url_, readRoot_);
  const auto grantedPath = PreviewAddress::filePath(granted);
  const auto ownFolder = PreviewAddress::folderURL(url_);
  const auto ownPath = ownFolder ? PreviewAddress::filePath(*ownFolder) : std::nullopt;
  // A root equal to the file's own folder is not saved, since the constructor derives it again
  // from the address.
  if (grantedPath && ownPath &&
      PreviewAddress::standardized(*grantedPath) == PreviewAddress::standardized(*ownPath)) {
    return std::nullopt;
  }
  return granted;
}

// Takes effect at the next load that reads readRoot_; a page already loaded keeps its access.
// Anything but a file pane with a root that has a path is ignored.
void PreviewView::restoreReadRoot(std::optional<std::string> root) {
  if (!PreviewAddress::isFile(url_) || !root || !PreviewAddress::filePath(*root)) return;
  readRoot_ = std::move(root);
}

// Tries the web view's title, then loadedTitle_, the file name, the host and at last the whole
// address. A title of only space counts as missing.
std::string PreviewView::title() const {
  const std::optional<std::string> candidates[] = {webView().title(), loadedTitle_};
  for (const auto& candidate : candidates) {
    if (!candidate) continue;
    const std::string_view trimmed = trimmedSpace(*candidate);
    if (trimmed.empty()) continue;
    return cutToCharacters(DisplayText::sanitized(trimmed), size_t(TerminalSession::titleLimit));
  }
  if (PreviewAddress::isFile(url_)) {
    const auto path = PreviewAddress::filePath(url_);
    if (path) return std::filesystem::path(PreviewAddress::standardized(*path)).filename().string();
  }
  if (auto host = PreviewAddress::host(url_)) return *host;
  return url_;
}

// Counts lead bytes and skips continuation bytes (10xxxxxx), so a code point is never split. For
// "héllo" and limit 2, the count reaches 2 after é, and the l at byte 3 ends the text as "hé".
std::string PreviewView::cutToCharacters(const std::string& text, size_t limit) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count++ == limit) return text.substr(0, i);
  }
  return text;
}

// Leaves created unset, so the encoded answer has no such field unless a caller adds it.
PreviewPageResult PreviewView::result() const {
  PreviewPageResult r;
  r.version = 1;
  r.id = previewIDString();
  r.url = url_;
  r.title = title();
  r.state = std::string(stateText(loadState_));
  if (loadState_.kind == LoadState::Kind::failed) r.error = loadState_.message;
  return r;
}

void PreviewView::showFailure(const std::string& message) {
  removeFailure();
  // The pane owns the panel, so the retry callback holds the pane weakly; a strong reference would
  // keep both alive.
  failureView_ = PreviewFailureView::make(url_, message, [weak = weakSelf()] {
    if (auto self = weak.lock()) self->start();
  });
  addSubview(failureView_, Ordering::below, dimmingOverlay_.get());
  applyVisibility();
  setNeedsLayout();
}

void PreviewView::removeFailure() {
  if (!failureView_) return;
  failureView_->removeFromSuperview();
  // Must be reset before applyVisibility(), which keeps the page hidden as long as failureView_ is
  // set.
  failureView_.reset();
  applyVisibility();
}

// Waiters are answered with the closed message before closed_ is set. The delegate and handlers
// are removed before the final load call, so that load cannot report back to the pane. The page
// view itself stays, so webView() remains valid, and a second close does nothing.
void PreviewView::close() {
  if (closed_) return;
  if (auto host = host_.lock()) host->record(OrvaneEvent::Kind::paneClosed, *this);
  hideSearch();
  loadState_ = LoadState::failed(std::string(kClosedMessage));
  answerWaiters();
  closed_ = true;
  observing_ = false;
  platform::WebView& web = webView();
  web.stopLoading();
  web.setDelegate(nullptr);
  web.removeScriptsAndHandlers();
  web.loadHTMLString("");
}

}  // namespace orvane
