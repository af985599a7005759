// The engine's actions aimed at one terminal: which the view takes, how
// their payloads read, and what it does with each. Work that opens
// windows, bars and links waits for the next main-queue turn, after the
// engine's tick has returned.
#include <cstring>

#include "OrvaneApp/base/TerminalTextRange.h"
#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/terminal/TerminalInspectorController.h"
#include "OrvaneApp/terminal/TerminalNotificationController.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

namespace {

std::string text(const char* cstring) { return cstring != nullptr ? terminalRepairUtf8(cstring) : std::string(); }

std::optional<TerminalColor> configColor(plinket_config_t config, std::string_view key) {
  plinket_config_color_s color{};
  if (!plinket_config_get(config, &color, key.data(), key.size())) return std::nullopt;
  return TerminalColor{color.r / 255.0, color.g / 255.0, color.b / 255.0};
}

}  // namespace

void TerminalView::later(std::function<void(TerminalView&)> work) {
  platform::DispatchQueue::main().async([weak = weakSelf(), work = std::move(work)] {
    if (auto view = weak.lock()) work(*view);
  });
}

// The engine may send values its C enumerations do not name; they are read
// as plain numbers.
template <typename Enum>
uint32_t rawValue(const Enum& value) {
  static_assert(sizeof(Enum) == sizeof(uint32_t));
  uint32_t raw = 0;
  std::memcpy(&raw, &value, sizeof raw);
  return raw;
}

bool TerminalView::handle(const plinket_action_s& action) {
  const plinket_action_u& a = action.action;
  auto* paneWindow = dynamic_cast<TerminalPaneWindow*>(window());
  switch (rawValue(action.tag)) {
    case PLINKET_ACTION_TOGGLE_MAXIMIZE:
      if (paneWindow != nullptr) paneWindow->performZoom();
      return true;
    case PLINKET_ACTION_TOGGLE_FULLSCREEN:
      if (paneWindow != nullptr) paneWindow->toggleFullScreen();
      return true;
    case PLINKET_ACTION_CELL_SIZE:
      // The engine resizes the grid itself. A font size the engine changed
      // on its own (a key it binds) becomes the pane's zoom, which the
      // session keeps; then the view measures again.
      later([](TerminalView& view) {
        view.noteFontSize();
        view.reportCell();
      });
      return false;
    case PLINKET_ACTION_INITIAL_SIZE:
      // Sent as the surface is made, and again as its font changes; only a
      // window not yet sized takes it, so the last one is kept.
      initialSize_ = platform::Size{double(a.initial_size.width), double(a.initial_size.height)};
      return true;
    case PLINKET_ACTION_RENDER:
      if (surface_ != nullptr) terminalSurfaceCalls().draw(surface_);
      forgetAccessibilityCache();
      return true;
    case PLINKET_ACTION_DESKTOP_NOTIFICATION:
      desktopNotification(text(a.desktop_notification.title), text(a.desktop_notification.body));
      return true;
    case PLINKET_ACTION_SET_TITLE:
      reportTitle(text(a.set_title));
      return true;
    case PLINKET_ACTION_PROMPT_TITLE:
      later([](TerminalView& view) { view.promptForTitle(); });
      return true;
    case PLINKET_ACTION_PWD:
      shellReported_ = true;
      reportWorkingDirectory(text(a.pwd));
      return true;
    case PLINKET_ACTION_MOUSE_SHAPE:
      setPointer(cursor(a.mouse_shape));
      return true;
    case PLINKET_ACTION_MOUSE_VISIBILITY:
      // Typing hides the pointer; moving it shows it again on its own.
      if (platform::Window* w = window()) {
        if (a.mouse_visibility == 1) {
          w->hideCursorUntilMouseMoves();
        } else {
          w->unhideCursor();
        }
      }
      return true;
    case PLINKET_ACTION_MOUSE_OVER_LINK: {
      std::optional<std::string> target;
      if (a.mouse_over_link.ptr != nullptr && a.mouse_over_link.len > 0) {
        target = terminalRepairUtf8(std::string_view(a.mouse_over_link.ptr, a.mouse_over_link.len));
      }
      overLink_ = target.has_value();
      later([target = std::move(target)](TerminalView& view) { view.showLinkTarget(target); });
      return true;
    }
    case PLINKET_ACTION_SECURE_INPUT:
      switch (rawValue(a.secure_input)) {
        case PLINKET_FLAG_ON: passwordInput = true; break;
        case PLINKET_FLAG_OFF: passwordInput = false; break;
        case PLINKET_FLAG_TOGGLE: passwordInput = !passwordInput; break;
        default: return false;
      }
      updateFocus();
      return true;
    case PLINKET_ACTION_COLOR_CHANGE:
      changeColor(a.color_change);
      return true;
    case PLINKET_ACTION_CONFIG_CHANGE:
      changeConfiguration(a.config_change);
      return true;
    case PLINKET_ACTION_RING_BELL:
      ringBell();
      return true;
    case PLINKET_ACTION_SELECTION_CHANGED:
      scheduleAccessibilitySelectionChange();
      return true;
    case PLINKET_ACTION_OPEN_URL: {
      std::string link;
      if (a.open_url.url != nullptr) link = terminalRepairUtf8(std::string_view(a.open_url.url, a.open_url.len));
      const bool hyperlink = static_cast<int32_t>(a.open_url.kind) == 3;
      later([link = std::move(link), hyperlink](TerminalView& view) { view.openLink(link, hyperlink, false); });
      return true;
    }
    case PLINKET_ACTION_SHOW_CHILD_EXITED:
      childExited = true;
      reportChildExited();
      closeIfStartupShellEnded(a.show_child_exited.runtime_ms);
      if (!launcherCompletionID) return false;
      closeSuccessfulLauncherIfExited();
      return true;
    case PLINKET_ACTION_COMMAND_FINISHED: {
      commandStarted_ = true;
      const plinket_action_command_finished_s& finished = a.command_finished;
      const std::optional<int> exitCode =
          finished.exit_code < 0 ? std::nullopt : std::optional<int>(finished.exit_code);
      // In its place among the program status messages of the same tick: a
      // finish taken later would land after the next command's start.
      finishCommand(exitCode, finished.duration_ns);
      return true;
    }
    case PLINKET_ACTION_PROGRESS_REPORT:
      reportProgress(a.progress_report);
      return true;
    case PLINKET_ACTION_START_SEARCH:
      later([needle = text(a.start_search)](TerminalView& view) { view.showSearch(needle, true); });
      return true;
    case PLINKET_ACTION_END_SEARCH:
      later([](TerminalView& view) { view.hideSearch(); });
      return true;
    case PLINKET_ACTION_SEARCH_TOTAL:
      later([total = a.search_total](TerminalView& view) { view.searchTotalReported(total); });
      return true;
    case PLINKET_ACTION_SEARCH_SELECTED:
      later([selected = a.search_selected](TerminalView& view) { view.searchSelectedReported(selected); });
      return true;
    case PLINKET_ACTION_PROGRAM_STATUS:
      programStatus(text(a.program_status));
      return true;
    case PLINKET_ACTION_EXPORT_IO_EVENTS:
      // The engine frees the text when this returns; written as it came.
      return terminalInspectorExport(
          *this, a.export_io_events.ptr != nullptr ? std::string(a.export_io_events.ptr, a.export_io_events.len)
                                                   : std::string());
    default:
      return false;
  }
}

void TerminalView::reportWorkingDirectory(const std::string& directory) {
  // Inside a remote shell the directory is another host's; behind a
  // remote client it is too, even under this computer's own name (hosts
  // made from one image share it).
  if (activity_->context().hasRemoteShell() || remoteClientInFront()) return;
  updateSessionMetadata([&](TerminalSessionMetadataModel& m) { return m.reportDirectory(directory); });
  if (directory == workingDirectory_) {
    if (settings_->rememberDirectory) settings_->rememberDirectory(directory, false);
    return;
  }
  if (!terminalDirectoryIsAvailable(directory)) return;
  workingDirectory_ = directory;
  if (settings_->rememberDirectory) settings_->rememberDirectory(directory, true);
  scheduleControlsRefresh();
  if (onWorkingDirectoryChange) onWorkingDirectoryChange();
}

void TerminalView::changeColor(const plinket_action_color_change_s& change) {
  const TerminalColor color{change.r / 255.0, change.g / 255.0, change.b / 255.0};
  // The cursor and palette entries are the engine's alone.
  if (change.kind == -1) {
    paneForeground_ = color;
  } else if (change.kind == -2) {
    paneBackground_ = color;
  } else {
    return;
  }
  if (TerminalPanelHost* p = panel()) p->updateAppearance();
  auto* paneWindow = dynamic_cast<TerminalPaneWindow*>(window());
  if (isPaneFocused_ && paneWindow != nullptr) paneWindow->showColors(paneBackground_, paneForeground_);
}

// The window's own settings follow the application's configuration in one
// pass over the windows; the terminal keeps the colours the engine gives
// its surface, which the window shows while it is focused.
void TerminalView::changeConfiguration(plinket_config_t config) {
  if (dynamic_cast<TerminalPaneWindow*>(window()) == nullptr || config == nullptr) return;
  paneBackground_ = configColor(config, "background");
  paneForeground_ = configColor(config, "foreground");
  if (TerminalPanelHost* p = panel()) p->updateAppearance();
}

void TerminalView::ringBell() {
  environment_->beep();
  recordActivity({.kind = "bell"});
  if (!settings_->notifications) return;
  PaneNotificationOrigin origin = notificationOrigin();
  origin.command.reset();
  origin.program = applicationName();
  settings_->notifications->post(
      {.terminal = notificationID_, .source = {PaneNotificationSource::Bell{}}, .origin = std::move(origin)});
}

}  // namespace orvane
