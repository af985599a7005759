/*
 * Builds terminal views, windows and canvases, wires their callbacks to the application delegate,
 * and loads the saved settings they are built from. The delegate is held weakly and locked again
 * at each use, inside callbacks too; once it is gone, a call gives null, a default or no effect.
 * Order matters: the delegate is set first, and `makeWindowSettings` must have taken a
 * configuration before a window can be made. `loadShortcuts` and `loadDirectoryStore` put their
 * results in the terminal settings, and the callbacks look the shortcuts up when they run, so a
 * reload reaches windows that are already open.
 */
#include "OrvaneApp/app/AppCommands.h"

#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/AppEnvironment.h"
#include "OrvaneApp/app/DesktopTerminalEnvironment.h"
#include "OrvaneApp/app/ShortcutMenuShortcuts.h"
#include "OrvaneApp/base/ClipboardPayload.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/remote/RemoteDownloadStore.h"
#include "OrvaneApp/settings/model/ClampedPreference.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/ShortcutChord.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/ui/PaneMenu.h"
#include "OrvaneApp/window/DesktopWindowChrome.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/WindowSidebarView.h"
#include "OrvaneApp/window/WorkspaceOverviewRules.h"

namespace orvane {

// The constructor is private, so `std::make_shared` cannot be used here. `self_` is weak because
// an owning pointer to itself would keep the object alive for good; it is what terminal views
// receive as their host. One environment object serves every view made later.
std::shared_ptr<AppCommands> AppCommands::make() {
  auto commands = std::shared_ptr<AppCommands>(new AppCommands());
  commands->self_ = commands;
  commands->environment_ = std::make_shared<DesktopTerminalEnvironment>();
  return commands;
}

std::shared_ptr<TerminalView> AppCommands::constructTerminalView(platform::Rect frame,
                                                                     const std::string& directory,
                                                                     const std::string& terminalID) {
  auto delegate = delegate_.lock();
  // Callers must expect null: without a delegate, or before it has an engine app, there is nothing
  // to attach a view to.
  if (!delegate || delegate->plinket() == nullptr) return nullptr;
  TerminalView::Options options;
  options.frame = frame;
  options.app = delegate->plinket();
  options.settings = delegate->sharedTerminalSettings();
  options.host = self_;
  options.startingDirectory = directory;
  // An ID that does not parse is replaced by a random one, so the view's ID may differ from the
  // string passed in.
  options.terminalID = Uuid::parse(terminalID).value_or(Uuid::random());
  options.environment = environment_;
  auto view = TerminalView::make(std::move(options));
  return view;
}

namespace {

// What happens to a terminal window reaches the delegate as its
// window-delegate events, while both are there.
void tellDelegate(TerminalWindow& window, const std::weak_ptr<AppDelegate>& delegate) {
  // The window must already be owned by a `shared_ptr`; called from its constructor, this would
  // give an empty pointer and the handlers below would never find their window. The handlers are
  // stored in the window itself, so capturing it strongly would form a cycle that keeps it alive.
  std::weak_ptr<TerminalWindow> weak =
      std::static_pointer_cast<TerminalWindow>(window.weak_from_this().lock());
  // Turns a delegate member function into a handler without arguments. The locked pointers last
  // for the whole call, so neither object can be destroyed while the event runs, even if the
  // handler drops the last other reference.
  const auto tell = [weak, delegate](void (AppDelegate::*event)(TerminalWindow&)) {
    return [weak, delegate, event] {
      auto self = weak.lock();
      auto to = delegate.lock();
      if (self && to) (*to.*event)(*self);
    };
  };
  // The same for the delegate's window geometry, which is fetched through the delegate at each
  // event and not captured, so no reference to it can outlive its owner.
  const auto geometry = [weak, delegate](void (WindowGeometry::*event)(TerminalWindow&)) {
    return [weak, delegate, event] {
      auto self = weak.lock();
      auto to = delegate.lock();
      if (self && to) (to->windowGeometry().*event)(*self);
    };
  };
  window.onWillClose = tell(&AppDelegate::windowWillClose);
  window.onResignKey = [delegate] {
    if (auto to = delegate.lock()) to->registry().scheduleSynchronize();
  };
  window.onMove = geometry(&WindowGeometry::moved);
  window.onResize = geometry(&WindowGeometry::moved);
  window.onWillEnterFullScreen = geometry(&WindowGeometry::willEnterFullScreen);
  window.onEnterFullScreen = geometry(&WindowGeometry::didEnterFullScreen);
  window.onWillExitFullScreen = geometry(&WindowGeometry::willExitFullScreen);
  window.onExitFullScreen = geometry(&WindowGeometry::didExitFullScreen);
  window.onScreenChange = geometry(&WindowGeometry::screenChanged);
  window.onOcclusionChange = geometry(&WindowGeometry::occlusionChanged);
  // With the window or the delegate gone there is no one to ask, and the answer is true: a close
  // is refused only by a living delegate.
  window.shouldClose = [weak, delegate] {
    auto self = weak.lock();
    auto to = delegate.lock();
    return !self || !to || to->windowShouldClose(*self);
  };
  window.onBecomeKey = [weak, delegate] {
    auto self = weak.lock();
    if (auto to = delegate.lock(); self && to) to->windowDidBecomeKey(self);
  };
  // A move of a workspace becomes the delegate's workspace commands', which
  // keep the registry in step.
  window.onMoveWorkspace = [delegate](const std::shared_ptr<DelegateWorkspace>& workspace, TerminalWindow* to,
                                      const std::shared_ptr<DelegateWorkspace>& before,
                                      std::optional<platform::Point> at) {
    // False when the delegate is gone: no move was made.
    auto self = delegate.lock();
    return self && self->workspaceCommands().move(workspace, to, before, at);
  };
  // The window asks the delegate's shortcut table, in the menu's terms,
  // once per key, and the delegate performs the action it names.
  window.shortcutRouter.actionFor = [delegate](const ShortcutChord& chord) -> std::optional<std::string> {
    auto to = delegate.lock();
    if (!to || !to->shortcuts()) return std::nullopt;
    return to->shortcuts()->actionForChord(shortcutMenuChord(chord));
  };
  window.onShortcut = [delegate](std::string_view action) {
    if (auto to = delegate.lock()) to->performAction(action);
  };
}

}  // namespace

std::shared_ptr<TerminalWindow> AppCommands::constructTerminalWindow(platform::Rect contentRect) {
  auto delegate = delegate_.lock();
  // `windowSettings_` is empty until `makeWindowSettings` has been given a configuration that is
  // not null.
  if (!delegate || !windowSettings_) return nullptr;
  const plinket_app_t app = delegate->plinket();
  auto window = std::make_shared<TerminalWindow>(
      contentRect, *windowSettings_, app,
      std::make_shared<DesktopWindowChrome>(app, delegate->environment().defaults));
  auto sidebar = WindowSidebarView::make();
  // The view fills the content area in the window's own coordinates, so only the size is taken: a
  // content rectangle at (200, 100) of 800 by 600 gives a view at (0, 0) of 800 by 600.
  auto workspaces = TerminalWorkspacesView::make({{0, 0}, contentRect.size}, sidebar);
  sidebar->attach(workspaces);
  // The first of the action's chords that a menu can show.
  sidebar->setShortcuts([weak = delegate_](std::string_view action) -> std::optional<ContextMenu::Shortcut> {
    auto delegate = weak.lock();
    if (!delegate || !delegate->shortcuts()) return std::nullopt;
    for (const MenuChord& chord : delegate->shortcuts()->bindings(action)) {
      // Chords with the function modifier are passed over. If the first binding has it and the
      // second does not, the second is returned; if all have it, the result is none.
      if ((chord.modifiers & kMenuFunction) == 0)
        return ContextMenu::Shortcut{chord.menuKey, shortcutEventModifiers(chord.modifiers)};
    }
    return std::nullopt;
  });
  sidebar->setChords(PaneMenu::chords([weak = delegate_] {
    const auto delegate = weak.lock();
    // Mixing a `shared_ptr` with `nullptr` makes this a temporary, which the reference keeps
    // alive. It therefore owns the table while it is copied below, even if `loadShortcuts` has
    // replaced it meanwhile.
    const auto& shortcuts = delegate ? delegate->terminalSettings().shortcuts : nullptr;
    return shortcuts ? *shortcuts : ShortcutSettings();
  }));
  workspaces->sendAction = [weak = delegate_](const std::string& action) {
    if (auto delegate = weak.lock()) delegate->perform(action);
  };
  workspaces->copyToPasteboard = [](const std::string& text) {
    if (const auto& pasteboard = AppEnvironment::current().pasteboard)
      pasteboard->write({{"text/plain", text}});
  };
  // One object serves as both draft rules and planner, so the two work from the same state.
  auto rules = std::make_shared<ArrangeDraftRules>();
  workspaces->draftRules = rules;
  workspaces->planner = rules;
  workspaces->gridLayout = overviewGridLayout();
  workspaces->gridNeighbor = overviewGridNeighbor();
  window->setWorkspaces(workspaces);
  window->enableWorkspaceLayout();
  window->setTitle("Orvane");
  window->setShowsMainMenu(true);
  // Comes last, so nothing done to the window above can reach the delegate through these handlers
  // before the window is complete.
  tellDelegate(*window, delegate_);
  return window;
}

std::shared_ptr<TerminalCanvasView> AppCommands::constructCanvas(TerminalWindow& window) {
  auto delegate = delegate_.lock();
  if (window.workspaceHost() == nullptr || !delegate) return nullptr;
  // Made once and then shared, so the width and animation values written below also change what
  // canvases already open read.
  if (!canvasSettings_) canvasSettings_ = std::make_shared<CanvasSettings>();
  const TerminalSettings& settings = delegate->terminalSettings();
  canvasSettings_->chromeWidth = settings.chromeWidth;
  canvasSettings_->animates = settings.animates;
  // Set only once: the function reads the current shortcuts through the delegate, so a reload
  // needs no new one.
  if (!canvasSettings_->shortcut) {
    canvasSettings_->shortcut = PaneMenu::chords([weak = delegate_] {
      const auto delegate = weak.lock();
      const auto& shortcuts = delegate ? delegate->terminalSettings().shortcuts : nullptr;
      return shortcuts ? *shortcuts : ShortcutSettings();
    });
  }
  auto canvas = std::make_shared<TerminalCanvasView>(window.contentBounds(), canvasSettings_);
  window.workspaceHost()->hostCanvas(*canvas);
  return canvas;
}

void AppCommands::setCanvasChromeWidth(int points) {
  // Before the first canvas there is nothing to update; `constructCanvas` reads the width from the
  // terminal settings itself.
  if (canvasSettings_) canvasSettings_->chromeWidth = points;
}

void AppCommands::shutdownTerminals(const std::vector<std::shared_ptr<TerminalView>>& terminals) {
  TerminalView::shutdown(terminals);
}

void AppCommands::removeRemoteDownloads() {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  if (const auto& store = delegate->sharedTerminalSettings()->remoteDownloadStore) store->removeAll();
}

// Prefers `windowDefaults` and falls back to `defaults`. Shortcuts and the working directories are
// read from `defaults` directly, so they can live in a different store from these settings.
std::shared_ptr<platform::UserDefaults> AppCommands::savedSettings() {
  auto delegate = delegate_.lock();
  // Where the settings model keeps them.
  const AppEnvironment* environment = delegate ? &delegate->environment() : nullptr;
  if (!environment) return nullptr;
  return environment->windowDefaults ? environment->windowDefaults : environment->defaults;
}

std::vector<std::string> AppCommands::refusedSavedSettings() {
  const auto defaults = savedSettings();
  // Without a store the list is empty, which a caller cannot tell from nothing having been
  // refused.
  if (!defaults) return {};
  return SettingsConfig::refused(SettingsConfig::savedOverrides(*defaults), SettingsConfig::savedSnapshot(*defaults));
}

plinket_config_t AppCommands::loadSavedConfig() {
  const auto defaults = savedSettings();
  if (defaults) {
    // Values written into the file from outside count as saved: this
    // desktop has no tool of its own for them but an editor.
    defaults->readAgainIfChangedOutside();
    return SettingsConfig::loadSaved(*defaults);
  }
  // Nothing saved: the engine's defaults.
  plinket_config_t config = plinket_config_new();
  // A null configuration is returned as it is; `makeWindowSettings` accepts one and changes
  // nothing.
  if (config != nullptr) plinket_config_finalize(config);
  return config;
}

void AppCommands::makeWindowSettings(plinket_config_t config) {
  // The previous settings stay in place, so windows can still be made after a configuration failed
  // to load.
  if (config == nullptr) return;
  auto delegate = delegate_.lock();
  windowSettings_ =
      WindowSettings::fromConfig(config, delegate ? delegate->terminalSettings().windowTheme : std::nullopt);
}

void AppCommands::loadShortcuts() {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  auto table = ShortcutSettings::load(delegate->environment().defaults.get());
  // One loaded table feeds both the terminal settings and the delegate's menu shortcuts, which
  // keeps the two in agreement. The copy must be made first, since the next line moves the table
  // away.
  delegate->terminalSettings().shortcuts = std::make_shared<ShortcutSettings>(table);
  delegate->setShortcuts(std::make_shared<ShortcutMenuShortcuts>(std::move(table)));
}

std::string AppCommands::startingDirectory() const {
  // Usable before `loadDirectoryStore`: until then the answer is the home folder.
  return directories_ ? directories_->startingDirectory() : WorkingDirectoryStore::homeFolder();
}

void AppCommands::loadDirectoryStore() {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  directories_ = WorkingDirectoryStore::make(delegate->environment().defaults);
  // `directories_` remains the store's owner. If a later load replaces it, a leftover copy of this
  // callback finds its store gone and does nothing.
  delegate->terminalSettings().rememberDirectory = [weak = std::weak_ptr(directories_)](const std::string& directory,
                                                                                          bool checked) {
    if (auto store = weak.lock()) store->remember(directory, checked);
  };
}

std::tuple<int, int, std::string> AppCommands::chromeSettings() const {
  auto delegate = delegate_.lock();
  // Both numbers are plain ints, opacity first and tint second, so a caller that swaps them gets
  // no error from the compiler.
  if (!delegate) return {ChromeOpacity::defaultValue, ChromeTint::defaultValue, std::string(ChromeTintSource::theme)};
  const TerminalSettings& settings = delegate->terminalSettings();
  return {settings.chromeOpacity, settings.chromeTint, settings.chromeTintSource};
}

int AppCommands::inactiveDimming() const {
  auto delegate = delegate_.lock();
  return static_cast<int>(delegate ? delegate->inactiveDimming() : InactiveTerminalDimming::defaultValue);
}

void AppCommands::closeTerminal(TerminalView& view) {
  if (auto delegate = delegate_.lock()) delegate->closePane(view, true, true);
}

}  // namespace orvane
