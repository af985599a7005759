// Preview panes on the desktop: each is made on WebKitGTK with the
// application's dimming, font scale, link policy and pasteboard, and
// reaches the application through these commands as its host; the
// delegate places, closes and drives them.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/DesktopTerminalEnvironment.h"
#include "OrvaneApp/terminal/EngineClipboard.h"
#include "OrvaneApp/terminal/TerminalOutputExportCoordinator.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "platform/appkit/Alert.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/webkit/WebKitGtkModule.h"
#include "platform/webkit/WebKitGtkWebView.h"

namespace orvane {

// Builds preview panes and answers what they ask of the application afterwards. The making call
// gathers services from the settings and environment, makes the view, restores its saved state and
// then hooks up zoom changes; closing, aliases, links, saved data and events come back through the
// other methods. Those that need the delegate lock a weak pointer first, and without it return
// null, do nothing or fall back to defaults. The opening of a pane is recorded in a later turn of
// the main queue, so the caller has to place the returned pane before that turn runs.
std::shared_ptr<DelegatePane> AppCommands::makePreview(const TerminalSession::Preview& saved, const SessionUUID& id,
                                                       bool deferred) {
  auto delegate = delegate_.lock();
  if (!delegate) return nullptr;
  PreviewServices services;
  const TerminalSettings& settings = delegate->terminalSettings();
  services.linkPolicy = settings.linkPolicy;
  // The pointer shares ownership with environment_ while pointing at its link desktop, so the
  // environment stays alive as long as the pane keeps its services.
  services.desktop = std::shared_ptr<TerminalLinkDesktop>(environment_, environment_->linkDesktop());
  services.pasteboard = EngineClipboard::pasteboard();
  services.sheet = [](PreviewView& pane, const std::string& message, const std::string& information,
                      const std::vector<std::string>& buttons, std::function<void(std::optional<size_t>)> completion) {
    platform::Window* window = pane.window();
    // A pane outside a window has nothing to attach a sheet to, so the completion runs at once
    // with no choice instead of being left unanswered.
    if (window == nullptr) return completion(std::nullopt);
    platform::Alert alert;
    alert.messageText = message;
    alert.informativeText = information;
    alert.buttons = buttons;
    const size_t count = buttons.size();
    alert.beginSheet(*window, [count, completion = std::move(completion)](size_t button, const platform::Alert&) {
      // With two buttons, 0 and 1 are passed on, and an index of 2 or more becomes no choice.
      completion(button < count ? std::optional(button) : std::nullopt);
    });
  };
  std::weak_ptr<AppDelegate> weakDelegate = delegate_;
  services.promptForAlias = [weakDelegate](PreviewView& pane) {
    if (auto d = weakDelegate.lock()) d->paneAliases().prompt(pane.delegatePane());
  };
// Linked in only under the sanitizers.
#ifdef ORVANE_WEBKIT_LINKED
  static const platform::WebViewFactory makeWebView = platform::makeWebKitGtkWebView;
#else
  // Being static, the factory is built on the first call and shared by later previews. A factory
  // in webViews_ is used in its place when one is set.
  static const platform::WebViewFactory makeWebView =
      platform::webKitGtkModuleFactory(platform::Bundle::main().modulePath() + "/orvane-webkit.so");
#endif
  auto preview = PreviewView::make(saved.url, id, std::static_pointer_cast<PreviewHost>(self_.lock()), deferred,
                                   std::move(services), webViews_ ? webViews_ : makeWebView);
  if (!preview) return nullptr;
  preview->setInactiveDimming(delegate->inactiveDimming());
  preview->setFontScale(settings.previewFontScale);
  // What a closed or saved pane kept comes back with it.
  preview->restoreReadRoot(saved.root);
  // Zoom is restored before onZoomChange is assigned, so putting back a saved value cannot
  // schedule another session save.
  if (saved.zoom) preview->setZoomFactor(*saved.zoom);
  preview->setSavedBackground(saved.background);
  preview->onZoomChange = [weakDelegate] {
    if (auto d = weakDelegate.lock()) d->scheduleSessionSave();
  };
  // Recorded only once its caller has placed it, by whoever asked for it
  // now: the query being answered, else the application.
  std::weak_ptr<PreviewView> weakPreview = preview;
  platform::DispatchQueue::main().async([self = self_, weakPreview, actor = queryActor()] {
    auto commands = self.lock();
    auto p = weakPreview.lock();
    // The preview is held weakly while the block waits: one that was freed, or sits on no canvas
    // by now, gets no event.
    if (commands && p && p->canvas() != nullptr)
      commands->recordAppPaneEvent("pane.opened", *p, actor ? &*actor : nullptr);
  });
  return preview->delegatePane();
}

void AppCommands::closePreview(DelegatePane& pane) {
  if (auto delegate = delegate_.lock()) delegate->closePreviewPane(pane);
}

std::shared_ptr<DelegatePane> AppCommands::aliasedPreview(std::string_view alias) {
  auto delegate = delegate_.lock();
  return delegate ? delegate->registry().aliasedPreview(alias) : nullptr;
}

// Passes the alias to the delegate's alias store and turns its error pair into text for the
// caller. Without a delegate nothing is set and the result is still success.
std::expected<void, std::string> AppCommands::setAlias(const std::optional<std::string>& alias, PreviewView& pane) {
  auto delegate = delegate_.lock();
  if (!delegate) return {};
  auto set = delegate->paneAliases().set(alias, pane);
  if (set) return {};
  return std::unexpected(TerminalAlias::errorDescription(set.error().first, set.error().second));
}

// The cast picks the DelegatePane overload; without it this method would call itself.
void AppCommands::closePreview(PreviewView& pane) { closePreview(static_cast<DelegatePane&>(pane)); }

void AppCommands::openInBrowser(const std::string& url) {
  TerminalLinkDesktop* desktop = environment_->linkDesktop();
  // The beep tells the user that the desktop refused the link. With no link desktop there is
  // neither an opening nor a beep.
  if (desktop != nullptr && !desktop->open(url)) desktop->beep();
}

void AppCommands::save(const std::string& data, const std::string& name, PreviewView& pane) {
  // The data is copied into the closure, so the exporter can ask for it after this call has
  // returned.
  outputExporter().save([data]() -> std::expected<std::string, std::string> { return data; }, pane.window(), name);
}

void AppCommands::record(OrvaneEvent::Kind kind, PreviewView& pane) {
  // Focus has its own recording path, and returning here keeps it from being recorded a second
  // time as a general pane event.
  if (kind == OrvaneEvent::Kind::paneFocused) return recordPaneFocus(pane);
  recordAppPaneEvent(OrvaneEvent::kindName(kind), pane, nullptr);
  // A closed preview is no longer the program's that opened it.
  auto delegate = delegate_.lock();
  // Points into the delegate's settings, so it is valid while the local delegate pointer is held.
  // The test below checks both this pointer and whether a callback is set.
  const auto* closed = delegate ? &delegate->terminalSettings().onPaneClosed : nullptr;
  if (kind != OrvaneEvent::Kind::paneClosed || !closed || !*closed) return;
  if (const auto facts = pane.delegatePane()->facts()) (*closed)(facts->key.hex());
}

ShortcutSettings AppCommands::shortcutSettings() const {
  auto delegate = delegate_.lock();
  // A missing delegate and a missing shortcut table end the same way, with default-constructed
  // settings.
  const auto& shortcuts = delegate ? delegate->terminalSettings().shortcuts : nullptr;
  return shortcuts ? *shortcuts : ShortcutSettings();
}

}  // namespace orvane
