// What the terminal list of the sidebar asks of a pane: its kind, the row
// it shows, its focus and identifier, and the actions of the row's
// buttons. A pane view adopts it beside its view class.
#pragma once

#include <string>
#include <string_view>

#include "OrvaneApp/jobs/StatusLine.h"
#include "OrvaneApp/terminal/TerminalSidebarContent.h"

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
  virtual bool hasCustomTitle() const = 0;
  // The pane's identifier as 32 lower-case hexadecimal digits.
  virtual std::string paneIdentifier() const = 0;
  // The row's jobs, folded or not, and the actions of its buttons; a pane
  // without jobs or transfers answers that it has none.
  virtual bool sidebarJobsFolded() const = 0;
  virtual void setSidebarJobsFolded(bool folded) = 0;
  virtual void acknowledgeNotification() = 0;
  virtual void clearFinishedSidebarEntries() = 0;
  virtual void toggleCompletionTracking(const StatusLine& line) = 0;
  virtual void toggleReportedTasks(const StatusLine& line) = 0;
  virtual void dismissSidebarLine(const StatusLine& line) = 0;
  virtual void cancelTransfer(const StatusLine& line) = 0;
  virtual bool canCancelTransfer(const StatusLine& line) const = 0;
  // Whether the pane's content is drawn by an engine surface.
  virtual bool hasEngineSurface() const = 0;
  // Text dropped on the row; false when the pane takes none.
  virtual bool pasteDropped(std::string_view text) = 0;
};

}  // namespace orvane
