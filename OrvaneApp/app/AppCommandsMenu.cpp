// The main menu on the desktop: the delegate's menu data becomes the bar of
// every terminal window, its items' states come from the delegate's rules
// each time a menu opens or a key equivalent is about to run, and a chosen
// item goes where its command is performed: to the delegate, to the key
// window's focused terminal, or to the application and its windows. A
// command whose handler belongs to a part of the application not yet
// joined stays disabled, so that nothing in the menu does nothing.
#include <array>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/ShortcutMenuShortcuts.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/settings/model/TerminalLauncher.h"
#include "OrvaneApp/terminal/SecureInput.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/welcome/SoftwareUpdateService.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/WindowSidebarView.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/ChildWindow.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/SecureKeyboardEntry.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/Workspace.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

namespace {

using platform::Window;

// Where a command is performed, when not by the delegate.
enum class Route : uint8_t { terminal, application, output, activity, unjoined };

struct CommandRoute {
  std::string_view selector;
  Route route;
};

constexpr std::array kRoutes = {
    // The focused terminal's engine bindings.
    CommandRoute{"copy:", Route::terminal},
    CommandRoute{"paste:", Route::terminal},
    CommandRoute{"selectAll:", Route::terminal},
    CommandRoute{"increaseFont:", Route::terminal},
    CommandRoute{"decreaseFont:", Route::terminal},
    CommandRoute{"resetFont:", Route::terminal},
    CommandRoute{"previousPrompt:", Route::terminal},
    CommandRoute{"nextPrompt:", Route::terminal},
    CommandRoute{"scrollToBottom:", Route::terminal},
    // The focused terminal's selection, spoken.
    CommandRoute{"startSpeaking:", Route::terminal},
    CommandRoute{"stopSpeaking:", Route::terminal},
    // The application's and its windows' own.
    CommandRoute{"terminate:", Route::application},
    CommandRoute{"hide:", Route::application},
    CommandRoute{"unhideAllApplications:", Route::application},
    CommandRoute{"arrangeInFront:", Route::application},
    CommandRoute{"performMiniaturize:", Route::application},
    CommandRoute{"performZoom:", Route::application},
    // No desktop lets an application hide the others'.
    CommandRoute{"hideOtherApplications:", Route::unjoined},
    // The jobs sidebar, its activity and attention.
    CommandRoute{"toggleActivity:", Route::activity},
    CommandRoute{"goToNextAttention:", Route::activity},
    // The output tools.
    CommandRoute{"saveAllOutput:", Route::output},
    CommandRoute{"saveVisibleOutput:", Route::output},
    CommandRoute{"saveOutputSelection:", Route::output},
    CommandRoute{"openAllOutput:", Route::output},
    CommandRoute{"openVisibleOutput:", Route::output},
    CommandRoute{"openOutputSelection:", Route::output},
    CommandRoute{"exportSelectionAsImage:", Route::output},
    CommandRoute{"viewSelectionAsTable:", Route::output},
};

std::optional<Route> routeOf(std::string_view selector) {
  for (const CommandRoute& entry : kRoutes)
    if (entry.selector == selector) return entry.route;
  return std::nullopt;
}

// The commands of a focused terminal that a focused preview takes too: its
// page zooms, copies, pastes and selects.
bool previewTakes(std::string_view selector) {
  return selector == "increaseFont:" || selector == "decreaseFont:" || selector == "resetFont:" ||
         selector == "copy:" || selector == "paste:" || selector == "selectAll:";
}

// The items that show a check mark.
bool checkable(std::string_view selector) {
  return selector == "toggleSecureInput:" || selector == "canvasPan:" || selector == "canvasOverview:" ||
         selector == "canvasSwipes:";
}

constexpr std::string_view kSecureInputUnavailable = "Secure Input (Not Available on This Desktop)";

// A Linux desktop hides no application and has no front of all of an
// application's windows; it names no services either.
bool meansNothingHere(const MenuItem& item) {
  return item.kind == MenuItem::Kind::services || item.selector == "hide:" ||
         item.selector == "hideOtherApplications:" || item.selector == "unhideAllApplications:" ||
         item.selector == "arrangeInFront:";
}

std::vector<platform::MenuEntry> entriesOf(const std::vector<MenuItem>& items) {
  std::vector<platform::MenuEntry> entries;
  const auto separated = [&entries] {
    return entries.empty() || entries.back().kind == platform::MenuEntry::Kind::separator;
  };
  for (const MenuItem& item : items) {
    platform::MenuEntry entry;
    if (item.kind == MenuItem::Kind::separator) {
      if (separated()) continue;
      entry.kind = platform::MenuEntry::Kind::separator;
      entries.push_back(std::move(entry));
      continue;
    }
    if (meansNothingHere(item)) continue;
    entry.title = item.title;
    entry.command = item.selector;
    // The desktop reports no Function key: such a chord shows nothing.
    if ((item.modifiers & kMenuFunction) == 0) {
      entry.key = item.key;
      entry.modifierFlags = shortcutEventModifiers(item.modifiers);
    }
    entry.enabled = item.enabled;
    if (checkable(item.selector)) entry.checked = item.checked;
    entry.submenu = entriesOf(item.submenu);
    entries.push_back(std::move(entry));
  }
  if (!entries.empty() && entries.back().kind == platform::MenuEntry::Kind::separator) entries.pop_back();
  return entries;
}

// The key window when it is one of ours but no terminal window (settings,
// a viewer, the inspector...) and stands on the desktop on its own: the
// close chords close it as its title bar's button does.
Window* keyOtherWindow() {
  Window* key = Window::keyWindowOrRequested();
  if (key == nullptr || dynamic_cast<TerminalWindow*>(key) != nullptr) return nullptr;
  return platform::childWindowPlacement(*key) == nullptr ? key : nullptr;
}

bool closesWindow(std::string_view selector) {
  return selector == "closeFocusedTerminal:" || selector == "closeTerminalWindow:";
}

TerminalView* keyTerminal() {
  Window* key = Window::keyWindowOrRequested();
  return key != nullptr ? dynamic_cast<TerminalView*>(key->firstResponder()) : nullptr;
}

bool anyWindow(bool (*test)(const Window&)) {
  for (const Window* window : Window::windows())
    if (test(*window)) return true;
  return false;
}

bool applicationCommandEnabled(std::string_view selector) {
  if (selector == "terminate:") return true;
  if (selector == "performMiniaturize:" || selector == "performZoom:") return Window::keyWindowOrRequested() != nullptr;
  if (selector == "unhideAllApplications:")
    return anyWindow([](const Window& w) { return w.isMiniaturized(); });
  return anyWindow([](const Window& w) { return w.isVisible() && !w.isMiniaturized(); });
}

void performApplicationCommand(std::string_view selector) {
  if (selector == "terminate:") {
    // After the menu or the key that asked has finished: the quit question
    // and the end of every window come next.
    platform::DispatchQueue::main().async([] { platform::Application::shared().terminate(); });
  } else if (selector == "performMiniaturize:" || selector == "performZoom:") {
    Window* key = Window::keyWindowOrRequested();
    if (key == nullptr) return;
    if (selector == "performMiniaturize:") {
      key->miniaturize();
    } else {
      key->zoom();
    }
  } else {
    // A copy: ordering windows may change the list.
    const std::vector<Window*> windows = Window::windows();
    for (Window* window : windows) {
      if (!window->isVisible()) continue;
      if (selector == "hide:") {
        window->miniaturize();
      } else {
        if (window->isMiniaturized()) window->deminiaturize();
        window->orderFront();
      }
    }
  }
}

// The jobs sidebar of the key terminal window, shown or hidden.
struct WindowJobs {
  TerminalWindow* window = nullptr;
  JobsSidebarView* jobs = nullptr;
  bool shown = false;
};

WindowJobs keyJobs() {
  auto* window = dynamic_cast<TerminalWindow*>(Window::keyWindowOrRequested());
  TerminalWorkspacesView* host = window != nullptr ? window->workspaceHost() : nullptr;
  auto* sidebar = host != nullptr ? dynamic_cast<WindowSidebarView*>(&host->sidebar()) : nullptr;
  if (sidebar == nullptr) return {window};
  return {window, &sidebar->jobs(), !sidebar->isHidden()};
}

bool validateActivityCommand(std::string_view selector, std::string& title) {
  if (selector == "goToNextAttention:") return true;
  const WindowJobs key = keyJobs();
  const bool shown = key.shown && key.jobs->isActivityShown();
  title = shown ? "Hide Activity" : "Show Activity";
  if (key.jobs == nullptr || !key.window->activeCanvasView()) return false;
  return shown || key.jobs->hasActivity();
}

// A hidden sidebar comes out with its activity card open.
void toggleActivity(const WindowJobs& key) {
  if (key.jobs == nullptr) return;
  if (!key.shown) {
    auto canvas = key.window->activeCanvasView();
    if (!canvas) return;
    canvas->setJobsSidebarDismissed(false);
    if (key.jobs->isActivityShown()) return;
  }
  key.jobs->toggleActivity();
}

void update(const std::vector<MenuItem>& items, AppDelegate& delegate, platform::Menu& menu) {
  for (const MenuItem& item : items) {
    if (!item.selector.empty()) {
      MenuItem state = item;
      const bool enabled = delegate.validateMenuItem(state);
      menu.setEnabled(item.selector, enabled);
      menu.setTitle(item.selector, state.title);
      if (checkable(item.selector)) menu.setChecked(item.selector, state.checked);
    }
    update(item.submenu, delegate, menu);
  }
}

}  // namespace

void AppCommands::installMainMenu(const std::vector<MenuItem>& menu) {
  std::weak_ptr<AppCommands> weak = self_;
  auto desktop = std::make_shared<platform::Menu>(entriesOf(menu), [weak](const std::string& selector) {
    if (auto self = weak.lock()) self->performMenuCommand(selector);
  });
  desktop->setUpdate([weak](platform::Menu& shown) {
    if (auto self = weak.lock()) self->updateMainMenu(shown);
  });
  platform::Application::shared().setMainMenu(std::move(desktop));
}

void AppCommands::updateMainMenu(platform::Menu& menu) const {
  if (auto delegate = delegate_.lock()) update(delegate->mainMenu(), *delegate, menu);
}

std::optional<bool> AppCommands::validateMenuItem(std::string_view selector, std::string& title,
                                                  bool& checked) {
  (void)checked;
  if (selector == "toggleSecureInput:" &&
      !(secureEntry_ ? secureEntry_() : platform::SecureKeyboardEntry::isAvailable())) {
    title = kSecureInputUnavailable;
    return false;
  }
  if (selector == "checkForUpdates:") return updateService_ && updateService_->canCheckForUpdates();
  if (selector == "quickLookLink:") return hoveredLinkTerminal() != nullptr;
  if (closesWindow(selector) && keyOtherWindow() != nullptr) return true;
  const std::optional<Route> route = routeOf(selector);
  if (!route) return std::nullopt;
  switch (*route) {
    case Route::unjoined:
      return false;
    case Route::application:
      return applicationCommandEnabled(selector);
    case Route::output:
      return validateOutputCommand(selector, keyTerminal());
    case Route::activity:
      return validateActivityCommand(selector, title);
    case Route::terminal: {
      const TerminalView* view = keyTerminal();
      if (view == nullptr && previewTakes(selector)) return keyPreview() != nullptr;
      if (view == nullptr || view->surface() == nullptr || !view->validateAction(selector)) return false;
      // Without a selection the chord is the program's.
      return selector != "copy:" || plinket_surface_has_selection(view->surface());
    }
  }
  return std::nullopt;
}

void AppCommands::performMenuCommand(const std::string& selector) {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  if (Window* other = closesWindow(selector) ? keyOtherWindow() : nullptr) {
    other->performClose();
    return;
  }
  MenuItem item;
  item.selector = selector;
  if (routeOf(selector) == Route::application) {
    if (delegate->validateMenuItem(item)) performApplicationCommand(selector);
    return;
  }
  delegate->performMenuItem(std::move(item));
}

bool AppCommands::performMenuItem(std::string_view selector) {
  // The key window's focused pane, a terminal or a preview, whichever way
  // the command came.
  if (routeOf(selector) == Route::output) {
    performOutputCommand(selector, keyTerminal());
    return true;
  }
  if (routeOf(selector) == Route::terminal) {
    PreviewView* preview = previewTakes(selector) && keyTerminal() == nullptr ? keyPreview() : nullptr;
    return preview != nullptr && preview->perform(std::string(selector));
  }
  if (routeOf(selector) != Route::activity) return false;
  const WindowJobs key = keyJobs();
  if (selector == "toggleActivity:") {
    toggleActivity(key);
  } else if (key.jobs == nullptr || !key.jobs->goToNextAttention(keyTerminal())) {
    // The only command that answers a miss.
    platform::Workspace::beep();
  }
  return true;
}

std::string AppCommands::launcherName(int slot) const {
  auto delegate = delegate_.lock();
  if (!delegate || slot < 0 || static_cast<size_t>(slot) >= TerminalLauncher::slotCount) return {};
  return TerminalLauncher::load(delegate->environment().defaults.get())[size_t(slot)].name;
}

std::optional<bool> AppCommands::validateCommand(const TerminalView& view, std::string_view action) {
  const std::optional<Route> route = routeOf(action);
  if (route == Route::output) return validateOutputCommand(action, &view);
  if (route == Route::unjoined) return false;
  return std::nullopt;
}

std::shared_ptr<TerminalView> AppCommands::hoveredLinkTerminal() const {
  auto delegate = delegate_.lock();
  const std::optional<HoveredLink>& hovered = delegate ? delegate->terminalSettings().hoveredLink : std::nullopt;
  return hovered ? hovered->view.lock() : nullptr;
}

bool AppCommands::performCommand(TerminalView& view, std::string_view action) {
  if (action == "quickLookLink:") {
    auto delegate = delegate_.lock();
    const std::shared_ptr<TerminalView> terminal = hoveredLinkTerminal();
    const TerminalSettings* settings = delegate ? &delegate->terminalSettings() : nullptr;
    if (!terminal || !settings || !settings->linkPolicy) return false;
    const std::string target = settings->hoveredLink->target;
    terminal->openLink(target, settings->linkPolicy->hasScheme(target), true);
    return true;
  }
  if (action == "promptForAliasFromMenu:") {
    if (auto delegate = delegate_.lock()) delegate->paneAliases().prompt(view.sharedSelf());
    return true;
  }
  if (routeOf(action) != Route::output || !validateOutputCommand(action, &view)) return false;
  performOutputCommand(action, &view);
  return true;
}

}  // namespace orvane
