// The window's own side: appearance from the settings, the blur under
// the power policy, the title bar merged into the workspace header, event
// routing and the title.
#include "OrvaneApp/window/TerminalWindow.h"

#include <algorithm>

#include "OrvaneApp/canvas/CanvasLeaf.h"
#include "OrvaneApp/ui/AmbientMotion.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/WorkspaceOverview.h"
#include "platform/appkit/Alert.h"

namespace orvane {

namespace {

// The weights add up to 1, so channels from 0 to 1 give a result in the same range. Pure green
// gives 0.587 and counts as light; pure red gives 0.299 and counts as dark.
bool isLight(const WindowColor& c) { return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue > 0.5; }

}  // namespace

WindowColor windowColor(const TerminalColor& color) { return {color.red, color.green, color.blue}; }

TerminalColor terminalColor(const WindowColor& color) { return {color.red, color.green, color.blue}; }

// settings_ is declared before the configured colours, so it is already filled when they read it;
// the parameter has been moved from by then. The configured colours are separate copies because
// showColors overwrites those in settings_.
TerminalWindow::TerminalWindow(platform::Rect contentRect, WindowSettings settings, plinket_app_t app,
                               std::shared_ptr<WindowChrome> chrome)
    : Window(contentRect),
      settings_(std::move(settings)),
      configuredBackground_(settings_.background),
      configuredForeground_(settings_.foreground),
      app_(app),
      chrome_(std::move(chrome)),
      titled_(settings_.decorations) {
  setDecorated(titled_);
  // The window manager's blur hint goes on a realised window.
  onOrderOnScreen = [this] { applyBackgroundBlur(); };
  onWillFitScreen = [this] { fillingColumnsFollowFit(true); };
  onDidFitScreen = [this] { fillingColumnsFollowFit(false); };
  applyAppearance();
  AmbientMotion::start();
  // The observer holds a raw this, so it asks the weak token first: alive_ goes with the window,
  // and a later policy change then does nothing.
  AmbientMotion::observe([this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) powerPolicyChanged();
  });
  enterOpenWindows();
}

// The views leave while the window's attention schedule still exists: a
// status ring with a reminder releases into it as it leaves.
TerminalWindow::~TerminalWindow() {
  // A question's sheet still shown goes with the window and answers
  // declined, so its asker learns of it.
  leaveOpenWindows();
  // Members are destroyed before the base class's destructor runs, so leaving the views to Window
  // would release them after attentionSchedule_ is gone.
  detachViews();
}

TerminalWorkspacesView* TerminalWindow::workspaceHost() const {
  return dynamic_cast<TerminalWorkspacesView*>(contentView());
}

WorkspaceCanvas* TerminalWindow::activeCanvas() const {
  const TerminalWorkspacesView* host = workspaceHost();
  const auto workspace = host != nullptr ? host->selected() : nullptr;
  return workspace ? workspace->canvas().get() : nullptr;
}

void TerminalWindow::applyAppearance() {
  if (settings_.theme == "light") {
    appearance_ = Appearance::light;
  } else if (settings_.theme == "dark") {
    appearance_ = Appearance::dark;
  } else if (settings_.theme == "auto") {
    // This goes by the shown background, which may be a terminal's own colour, so showColors can
    // turn the window from dark to light. A background of 0.9 in all three channels gives 0.9, so
    // light.
    appearance_ = isLight(settings_.background) ? Appearance::light : Appearance::dark;
  } else {
    appearance_ = Appearance::system;
  }
  setDarkAppearance(appearance_ == Appearance::system ? std::nullopt
                                                      : std::optional<bool>(appearance_ == Appearance::dark));
  // Both opacities must be full: 1 and 0.9 make a translucent window, except in full screen. It is
  // set before the blur step below, which reads it.
  opaque_ = (settings_.opacity >= 1 && chromeOpacity >= 1) || isFullScreen();
  applyTitlebar();
  // The content draws the window's background.
  if (contentView() != nullptr) contentView()->setNeedsDisplay();
  if (onAppearanceChange) onAppearanceChange();
  // Clearing the flag makes applyBackgroundBlur act on a visible translucent window even if the
  // power state is unchanged: with saving off the two match and the blur is applied again; with
  // saving on they differ and it is cleared.
  blurSuspended_ = false;
  applyBackgroundBlur();
}

std::pair<WindowColor, double> TerminalWindow::backgroundColor() const {
  if (opaque_) return {settings_.background, 1.0};
  return {WindowColor{1, 1, 1}, 0.001};
}

// Saving power turns the blur off; it comes back when the policy relaxes.
void TerminalWindow::applyBackgroundBlur() {
  const bool saves = chrome_->savesPower();
  if (!isVisible() || app_ == nullptr) {
    blurSuspended_ = saves;
    return;
  }
  // A window made opaque drops the blur it asked for while translucent.
  if (opaque_) {
    blurSuspended_ = saves;
    chrome_->clearBlur(*this);
    return;
  }
  // The policy has not changed. The blur is still applied again when allowed, since this is also
  // reached when the window comes on screen or its look changes; while saving there is nothing
  // more to do.
  if (saves == blurSuspended_) {
    if (!saves) chrome_->applyBlur(*this);
    return;
  }
  blurSuspended_ = saves;
  if (saves) {
    chrome_->clearBlur(*this);
  } else {
    chrome_->applyBlur(*this);
  }
}

void TerminalWindow::updateSettings(const WindowSettings& settings) {
  // Stored before the focused terminal's colours are laid over the copy, so that showColors
  // without a colour returns to the settings' own. A focused preview, or no pane, leaves the copy
  // as it is.
  configuredBackground_ = settings.background;
  configuredForeground_ = settings.foreground;
  WindowSettings shown = settings;
  if (const auto* terminal = dynamic_cast<const TerminalView*>(focusedPane().get())) {
    if (const auto& background = terminal->paneBackground()) shown.background = windowColor(*background);
    if (const auto& foreground = terminal->paneForeground()) shown.foreground = windowColor(*foreground);
  }
  applySettings(shown);
  if (const TerminalWorkspacesView* host = workspaceHost()) {
    for (const auto& pane : host->previews()) {
      if (auto* preview = dynamic_cast<CanvasPreviewPane*>(pane.get())) preview->updateAppearance();
    }
  }
}

// In full screen the title bar stays as it is until the window leaves it.
void TerminalWindow::applySettings(const WindowSettings& settings) {
  settings_ = settings;
  const bool decorations = settings.decorations;
  // With decorations, full-size content must match workspaceLayout_; without them it must be off.
  // Turning decorations off fails the first test, so titled_ and fullSizeContent_ both become
  // false. In full screen neither moves, though settings_ already has the new value, so a later
  // call outside it still sees the difference.
  const bool unchanged = titled_ == decorations &&
                         (decorations ? fullSizeContent_ == workspaceLayout_ : !fullSizeContent_);
  if (!unchanged && !isFullScreen()) {
    titled_ = decorations;
    fullSizeContent_ = decorations && workspaceLayout_;
    setDecorated(titled_);
  }
  applyAppearance();
}

void TerminalWindow::showColors(std::optional<WindowColor> background, std::optional<WindowColor> foreground) {
  // Each colour falls back on its own: a terminal with a background but no foreground shows its
  // background with the configured foreground.
  settings_.background = background.value_or(configuredBackground_);
  settings_.foreground = foreground.value_or(configuredForeground_);
  applyAppearance();
}

void TerminalWindow::showColors(std::optional<TerminalColor> background, std::optional<TerminalColor> foreground) {
  std::optional<WindowColor> back;
  std::optional<WindowColor> fore;
  if (background) back = windowColor(*background);
  if (foreground) fore = windowColor(*foreground);
  showColors(back, fore);
}

std::optional<TerminalColor> TerminalWindow::configuredBackground() const { return terminalColor(configuredBackground_); }

std::optional<TerminalColor> TerminalWindow::configuredForeground() const { return terminalColor(configuredForeground_); }

TerminalColor TerminalWindow::agentChannelColor() const { return terminalColor(settings_.agentChannel); }

bool TerminalWindow::isRestoringFocus() const {
  const TerminalWorkspacesView* host = workspaceHost();
  return host != nullptr && host->isRestoringFocus();
}

// Taken from the configured background, not settings_, so a focused terminal's own colour does not
// spread to the previews.
CanvasColor TerminalWindow::previewChromeColor() const {
  return {configuredBackground_.red, configuredBackground_.green, configuredBackground_.blue, 1};
}

void TerminalWindow::enableWorkspaceLayout() {
  workspaceLayout_ = true;
  // In full screen the change waits: fullSizeContent_ then differs from workspaceLayout_, which
  // applySettings notices on a later call outside full screen.
  if (settings_.decorations && !isFullScreen()) fullSizeContent_ = true;
  applyAppearance();
}

double TerminalWindow::workspaceTitlebarHeight() const {
  // settings_.decorations and titled_ are both asked because they can differ after a settings
  // change in full screen.
  if (!workspaceLayout_ || !settings_.decorations || !titled_ || isFullScreen() || isChangingFullscreen) return 0;
  return std::max(0.0, contentLayoutTop);
}

bool TerminalWindow::canHostTitlebarNavigation() const {
  return settings_.decorations && titled_ && !isFullScreen() && !isChangingFullscreen;
}

void TerminalWindow::moveOrZoom(const platform::MouseEvent& event) {
  if (event.clickCount != 2) {
    performDrag();
    return;
  }
  switch (chrome_->doubleClickAction()) {
    case platform::TitlebarDoubleClick::none: return;
    case platform::TitlebarDoubleClick::minimize: miniaturize(); return;
    case platform::TitlebarDoubleClick::zoom: zoom(); return;
  }
}

bool TerminalWindow::restoreGeometry(const std::string& name) {
  const std::optional<TerminalSession::Frame> saved = chrome_->savedFrame(name);
  // Set before the early return, so a window with nothing saved under the name yet still saves to
  // it later.
  frameAutosaveName_ = name;
  if (!saved) return false;
  setFrameOnScreen(*saved);
  return true;
}

void TerminalWindow::saveFrame(const std::string& name) { chrome_->saveFrame(name, savedFrame()); }

bool TerminalWindow::performKeyEquivalent(const platform::KeyEvent& event) {
  // The shortcuts are asked here, once per key, whoever has the focus; a
  // chord they leave goes to the focused terminal's bindings it can perform
  // before the main menu's keys. The overview's resize chords are also the
  // pane focus chords; while it has the keys they resize.
  if (TerminalWorkspacesView* host = workspaceHost()) {
    const std::shared_ptr<WorkspaceOverview>& overview = host->overview();
    if (overview && firstResponder() == overview.get() && overview->handleArrangeKey(event)) return true;
  }
  if (performShortcut(event)) return true;
  if (auto* focused = dynamic_cast<TerminalView*>(focusedTerminal().get());
      focused != nullptr && focused->endSearchFromField(event)) {
    return true;
  }
  // Shift is not in the mask: Shift with a letter is typing, so false lets it go on as a key,
  // while Control-Shift with a letter is offered to the terminal. The first responder is asked,
  // not the focused terminal, so a text field with the keys does not lose them to a terminal.
  constexpr uint32_t kChord = platform::kModifierControl | platform::kModifierOption | platform::kModifierCommand;
  auto* terminal = dynamic_cast<TerminalView*>(firstResponder());
  return terminal != nullptr && (event.modifierFlags & kChord) != 0 && terminal->performKeyEquivalent(event);
}

bool TerminalWindow::performShortcut(const platform::KeyEvent& event) {
  const ResponderFacts facts = firstResponderFacts();
  const ShortcutRouter::Decision decision =
      shortcutRouter.decide(event, {facts.isTextView, facts.inFocusedPreview}, inputMethod());
  switch (decision.kind) {
    case ShortcutRouter::Decision::Kind::none:
      return false;
    case ShortcutRouter::Decision::Kind::undo:
      if (responderCanUndo()) {
        responderUndo();
        return true;
      }
      // No closed pane comes back while text is being edited.
      if (facts.isTextView) return true;
      // A preview's page with nothing to undo ends up here, so Undo Close runs for it.
      break;
    case ShortcutRouter::Decision::Kind::perform:
      break;
  }
  // The chord is consumed whether or not its command can run now.
  if (onShortcut) onShortcut(decision.action);
  return true;
}

bool TerminalWindow::sendScroll(const WorkspaceScroll& event, bool sheetAttached) {
  TerminalWorkspacesView* host = workspaceHost();
  return !sheetAttached && host != nullptr && host->handleWorkspaceScroll(event);
}

void TerminalWindow::sendEvent(const platform::Event& event) {
  if (event.type == platform::EventType::scrollWheel) {
    const platform::ScrollEvent& scroll = event.scroll;
    const WorkspaceScroll workspace{scroll.deltaX,        scroll.deltaY,   scroll.hasPreciseScrollingDeltas,
                                    scroll.modifierFlags, scroll.timestamp};
    // The alert count is not tied to this window, so an alert over another one stops workspace
    // switching here too; the scroll still reaches Window::sendEvent.
    if (sendScroll(workspace, showsSheet() || platform::Alert::shownCount() > 0)) return;
  }
  Window::sendEvent(event);
}

void TerminalWindow::setWindowName(std::optional<std::string> name) {
  if (name == windowName_) return;
  windowName_ = std::move(name);
  showTitle();
}

std::string TerminalWindow::composedTitle() const {
  if (windowName_) return *windowName_;
  if (const TerminalWorkspacesView* host = workspaceHost(); host != nullptr && host->selected()) {
    return host->displayName(host->selectedIndex());
  }
  return "Orvane";
}

void TerminalWindow::showTitle() {
  std::string composed = composedTitle();
  if (composed == title()) return;
  setTitle(std::move(composed));
  // Runs after setTitle so the buttons are placed with the new title in effect; before a header
  // height has been given there is nothing to align them to.
  if (headerHeight_) alignWorkspaceWindowButtons(*headerHeight_);
}

}  // namespace orvane
