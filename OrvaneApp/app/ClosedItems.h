// The closed windows, workspaces and panes that Undo Close can bring back,
// each recorded with the panes that were its neighbours, and the kept
// output of their terminals: a closed terminal's output lives as long as
// some item or open terminal still names it.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "OrvaneApp/session/CloseHistory.h"
#include "OrvaneApp/session/ClosedItem.h"

namespace orvane {

class DelegatePane;
class KeptOutputController;
class TerminalView;
class TerminalWindow;
class WindowRegistry;
struct KeptOutputShared;
struct Uuid;

class ClosedItems {
 public:
  ClosedItems(std::shared_ptr<WindowRegistry> registry, std::shared_ptr<KeptOutputShared> kept)
      : registry_(std::move(registry)), kept_(std::move(kept)) {}

  // Set by the owner: the controller that saves a terminal's output.
  std::function<KeptOutputController&()> keptOutput;

  // Each records nothing that holds no pane or could not come back.
  void recordWindowClose(TerminalWindow& window);
  void recordWorkspaceClose(const Uuid& workspace, TerminalWindow& window);
  void recordPaneClose(DelegatePane& pane);
  void record(ClosedItem item, const std::vector<std::shared_ptr<TerminalView>>& terminals);
  // Drops the kept output of items no longer held, unless an open
  // terminal or another item still names it.
  void releaseOutput(const std::vector<ClosedItem>& items);

  // The terminals whose kept output stays: those the history's items name.
  std::set<std::string> heldTerminals() const;
  void forget();
  std::string undoTitle() const;

  CloseHistory& history() { return history_; }
  const CloseHistory& history() const { return history_; }

 private:
  std::shared_ptr<WindowRegistry> registry_;
  std::shared_ptr<KeptOutputShared> kept_;
  CloseHistory history_;
};

}  // namespace orvane
