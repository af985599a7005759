// What the pane answers its web view: navigation and response decisions,
// the end of a load, and everything a page asks for beyond showing itself
// (sign-ins, windows, dialogs, uploads, camera and microphone), which is
// refused, answered neutrally and recorded. A link leaves the preview only
// within a second of the user's own input in the page.
#include <nlohmann/json.hpp>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/preview/PreviewNoticeView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/settings/model/PaneZoom.h"

namespace orvane {
namespace {

constexpr std::string_view kRefused = "refused";

}  // namespace

// The console keeps the entry and decides whether it deserves a banner; the notice appears only
// when it returns one.
void PreviewView::record(std::string level, std::string_view text) {
  if (auto banner = console_.record(std::move(level), text)) notice_->show(*banner);
}

// Gives the completion an empty value when the script fails, returns nothing or returns text that
// is not JSON. The last argument of parse turns exceptions off, so bad text comes back as a
// discarded value.
void PreviewView::evaluateIconScript(const std::string& script,
                                     std::function<void(std::optional<JsonIn>)> completion) {
  webView().evaluate(
      script, platform::WebScriptWorld::client,
      [completion = std::move(completion)](platform::WebScriptResult answer) {
        if (!answer || !*answer) return completion(std::nullopt);
        auto value = nlohmann::json::parse(**answer, nullptr, false);
        completion(value.is_discarded() ? std::nullopt : std::optional<JsonIn>(std::move(value)));
      });
}

// True lets the web view go on. A link meant for outside returns false, so the pane stays on its
// page while openOutside() decides about the link. An action without a URL is refused without a
// record.
bool PreviewView::webViewDecideNavigation(const platform::WebNavigationAction& action) {
  if (!action.url) return false;
  PreviewNavigationDecision decision;
  if (services_.decide) {
    decision = services_.decide(*action.url, url_, action.mainFrame, action.linkActivated, action.download);
  } else {
    decision.message = "Navigation refused: " + *action.url;
  }
  switch (decision.kind) {
    case PreviewNavigationDecision::Kind::allow:
      return true;
    case PreviewNavigationDecision::Kind::openOutside:
      openOutside(*action.url);
      return false;
    case PreviewNavigationDecision::Kind::refuse:
      record(std::string(kRefused), decision.message);
      return false;
  }
  return false;
}

bool PreviewView::webViewDecideResponse(const platform::WebNavigationResponse& response) {
  if (response.canShow) {
    // Whether the page zoom follows the font depends on the main document's type, not on that of a
    // frame. The answer waits until the commit, because until then the earlier page is still on
    // show and would be rescaled.
    if (response.mainFrame) pendingFollowsFont_ = PreviewScale::followsFont(response.mimeType);
    return true;
  }
  record(std::string(kRefused), "Download refused: " + response.url.value_or("unknown"));
  return false;
}

// Marks that the new page has replaced the old one, which fail() needs to judge an interrupted
// load, and uses up the pending zoom rule so that it applies to one load only.
void PreviewView::webViewDidCommit() {
  pageCommitted_ = true;
  if (!pendingFollowsFont_) return;
  followsFont_ = *pendingFollowsFont_;
  pendingFollowsFont_.reset();
  applyZoom();
}

// Server trust challenges alone get true. Any other kind, such as a password request, is recorded
// with its host and refused.
bool PreviewView::webViewDecideChallenge(const platform::WebAuthenticationChallenge& challenge) {
  if (challenge.serverTrust) return true;
  record(std::string(kRefused),
         "Authentication refused for " + challenge.host + ": previews do not sign in.");
  return false;
}

// The load counts as finished only once the title has been read, so whatever finish() triggers can
// already use it. The event and the icon come after that.
void PreviewView::webViewDidFinish() {
  const int64_t generation = generation_;
  webView().evaluate("document.title", platform::WebScriptWorld::page,
                     [weak = weakSelf(), generation](platform::WebScriptResult answer) {
                       auto self = weak.lock();
                       // The answer arrives later. If the pane is gone or another load has begun
                       // meanwhile, it must not mark the newer load as finished.
                       if (!self || self->generation_ != generation) return;
                       self->loadedTitle_.reset();
                       if (answer && *answer) {
                         // Answers come as JSON text, so a title is accepted only if it parses to
                         // a string. Otherwise the title stays empty and the load still succeeds.
                         const auto value = nlohmann::json::parse(**answer, nullptr, false);
                         if (value.is_string()) self->loadedTitle_ = value.get<std::string>();
                       }
                       self->finish(LoadState::loaded());
                       if (auto host = self->host_.lock())
                         host->record(OrvaneEvent::Kind::previewNavigated, *self);
                       if (self->services_.readIcon) self->services_.readIcon(*self);
                     });
}

void PreviewView::webViewDidFail(const platform::WebError& error) { fail(error); }

void PreviewView::fail(const platform::WebError& error) {
  // A cancelled load is not a failure, for example when a new navigation replaces one still under
  // way, so the state is left alone.
  if (error.domain == platform::kURLErrorDomain && error.code == platform::kURLErrorCancelled) return;
  if (error.domain == platform::kWebKitErrorDomain &&
      error.code == platform::kWebKitErrorFrameLoadInterrupted) {
    // An interrupted load matters only while loading. Before the commit there is nothing to show,
    // so it fails; after it the page is already on display and counts as loaded.
    if (loadState_.kind != LoadState::Kind::loading) return;
    if (!pageCommitted_) {
      finish(LoadState::failed("The response cannot be shown."));
    } else {
      finish(LoadState::loaded());
    }
    return;
  }
  finish(LoadState::failed(error.description));
}

void PreviewView::webViewContentProcessDidTerminate() {
  finish(LoadState::failed("The page's process ended unexpectedly."));
}

// A clicked link that wants a new window is treated as a link to the outside. Windows opened by
// script are recorded and refused.
void PreviewView::webViewRequestsWindow(const platform::WebNavigationAction& action) {
  if (action.linkActivated && action.url) {
    openOutside(*action.url);
    return;
  }
  record(std::string(kRefused), "New window refused: " + action.url.value_or("about:blank"));
}

void PreviewView::webViewRunAlert(const std::string& message) {
  record(std::string(kRefused), "alert() not shown: " + message);
}

bool PreviewView::webViewRunConfirm(const std::string& message) {
  record(std::string(kRefused), "confirm() not shown, answered false: " + message);
  return false;
}

// The default text offered by the page is ignored, and the empty result stands for a dismissed
// prompt.
std::optional<std::string> PreviewView::webViewRunPrompt(const std::string& prompt, const std::string&) {
  record(std::string(kRefused), "prompt() not shown, answered null: " + prompt);
  return std::nullopt;
}

std::vector<std::string> PreviewView::webViewRunOpenPanel() {
  record(std::string(kRefused), "File upload refused.");
  return {};
}

bool PreviewView::webViewRequestsMediaCapture() {
  record(std::string(kRefused), "Camera and microphone access refused.");
  return false;
}

// Messages for other handler names are ignored.
void PreviewView::webViewDidReceiveScriptMessage(const std::string& handler, const std::string& body) {
  if (handler == PreviewConsoleRelay::name) relay_->didReceive(std::string_view(body));
}

void PreviewView::openOutside(const std::string& url) {
  const double now = services_.uptime();
  // The limit itself is excluded: with a window of one second and input at 10.0, a request at 10.9
  // passes and one at 11.0 is refused. Without any input so far it is refused as well.
  if (!lastUserInput_ || now - *lastUserInput_ >= kUserInputWindow) {
    record(std::string(kRefused), "Opening " + url + " refused: the page asked without a click.");
    return;
  }
  // The input is spent before the policy is asked, so one click lets through at most one link,
  // even if that link is then refused.
  lastUserInput_.reset();
  if (!services_.linkPolicy) {
    record(std::string(kRefused), "Opening " + url + " refused: no application can open this link.");
    return;
  }
  const TerminalLinkDecision decision = services_.linkPolicy->decision(url, "/", true);
  switch (decision.kind) {
    case TerminalLinkDecision::Kind::open:
      // Uses the address returned by the policy, not the one the page asked for.
      if (auto host = host_.lock()) host->openInBrowser(decision.url);
      return;
    case TerminalLinkDecision::Kind::confirm:
      confirmOpening(decision.url);
      return;
    // Other callers may reveal a file here; a preview only records the refusal.
    case TerminalLinkDecision::Kind::reveal:
      record(std::string(kRefused), "Opening " + url + " refused: the file could run code.");
      return;
    case TerminalLinkDecision::Kind::deny:
      record(std::string(kRefused), "Opening " + url + " refused: " + decision.message);
      return;
  }
}

void PreviewView::confirmOpening(const std::string& url) {
  const std::string shown = DisplayText::sanitized(url);
  // Asking takes a window, the desktop and the sheet service. If one is missing there is no
  // application name either, and the link is refused instead of being opened without a question.
  const auto application = window() && services_.desktop && services_.sheet
                               ? services_.desktop->applicationFor(url)
                               : std::nullopt;
  if (!application) {
    record(std::string(kRefused), "Opening " + shown + " refused: no application can open this link.");
    return;
  }
  const std::string information =
      "This link will open in " + *application + ". Only continue if you recognize it.\n\n" + shown;
  services_.sheet(*this, "Open Link from Preview?", information, {"Open Link", "Cancel"},
                  [weak = weakSelf(), url](std::optional<size_t> chosen) {
                    auto self = weak.lock();
                    // Only the first button opens the link. Cancel gives 1 and a sheet closed
                    // without a choice gives an empty value, and both differ from 0.
                    if (!self || chosen != size_t(0)) return;
                    if (auto host = self->host_.lock()) host->openInBrowser(url);
                  });
}

}  // namespace orvane
