// What the terminal list of the sidebar asks of a pane: its kind, the row
// it shows, its focus and identifier, and the actions of the row's
// buttons. A pane view adopts it beside its view class.
#pragma once

#include <string>
#include <string_view>

#include "OrvaneApp/jobs/StatusLine.h"
#include "OrvaneApp/sidebar/TerminalSidebarContent.h"

namespace orvane {

// What the list asks of a terminal or preview pane view.
class TerminalSidebarPane {
 public:
  enum class Kind { terminal, preview };
  virtual ~TerminalSidebarPane() = default;
  virtual Kind sidebarKind() const = 0;
  virtual TerminalSidebarContent sidebarContent() const = 0;
  // A terminal's pane focus, a preview's column focus.
  virtual bool isSidebarFocused() const = 0;
  virtual bool hasCustomTitle() const { return false; }
  // The pane's identifier as 32 lower-case hexadecimal digits.
  virtual std::string paneIdentifier() const = 0;
  // Terminals only.
  virtual bool sidebarJobsFolded() const { return true; }
  virtual void setSidebarJobsFolded(bool) {}
  virtual void acknowledgeNotification() {}
  virtual void clearFinishedSidebarEntries() {}
  virtual void toggleCompletionTracking(const StatusLine&) {}
  virtual void toggleReportedTasks(const StatusLine&) {}
  virtual void dismissSidebarLine(const StatusLine&) {}
  virtual void cancelTransfer(const StatusLine&) {}
  virtual bool canCancelTransfer(const StatusLine&) const { return false; }
  virtual bool hasEngineSurface() const { return true; }
  virtual bool pasteDropped(std::string_view) { return false; }
};

}  // namespace orvane
