// Commands on panes: a terminal added beside a pane (a split in its column,
// a new column, a terminal below a preview), and the menu's commands on the
// front window's focused pane (new columns and the terminal below, moving
// the focus, column widths and dividers, the title and secure input) and
// Close Pane on the key window's.
// Where panes go inside a canvas is the canvas's business; these decide
// which terminal is made, with which directory and zoom.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/plinket.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

class DelegatePane;
class NewPaneSize;
class TerminalCanvasView;
class TerminalView;
class TerminalWindow;
class WindowRegistry;

class PaneCommands {
 public:
  PaneCommands(std::shared_ptr<WindowRegistry> registry, const NewPaneSize& sizes)
      : registry_(std::move(registry)), sizes_(sizes) {}

  // Set by the owner: whether terminals can be made (an engine app runs); a
  // new terminal of a frame, folder and zoom, none when it could not be
  // made; the folder new terminals start in; the refusal of a command that
  // cannot run; a window whose panes changed; and whether focus moves on
  // from a canvas's last pane to the next canvas's; and closing a terminal
  // or a preview (asking first, for undo).
  std::function<bool()> canMakeTerminals;
  std::function<std::shared_ptr<TerminalView>(platform::Rect, const std::string& directory, double zoom)>
      makeTerminal;
  std::function<std::string()> startingDirectory;
  std::function<void()> beep;
  std::function<void(TerminalWindow&)> panesChanged;
  std::function<bool()> cyclePanes;
  std::function<void(TerminalView&)> closeTerminal;
  std::function<void(DelegatePane&)> closePreview;

  // Up and down split the terminal's column; left and right add a column.
  void split(TerminalView& terminal, plinket_action_split_direction_e direction);
  void addColumn(DelegatePane& pane, bool right);
  void stack(DelegatePane& below, TerminalWindow& window);
  // The folder of the terminal nearest the pane, else the starting folder.
  std::optional<std::string> directoryNear(DelegatePane& pane, const TerminalCanvasView& canvas) const;

  // On the front window's focused pane; without one they do nothing.
  void newColumn(bool right);
  // The engine's split below a terminal, a terminal below a preview.
  void splitDown();
  void focus(plinket_action_goto_split_e direction);
  void resizeColumn(double by);
  void resizeSplit(double by);
  void equalize();
  void fit();
  void rename();
  void resetTitle();
  // On the key window's focused terminal.
  void toggleSecureInput();
  // The key window's focused pane; a window without one closes.
  void closeFocused();

 private:
  std::shared_ptr<WindowRegistry> registry_;
  const NewPaneSize& sizes_;
};

}  // namespace orvane
