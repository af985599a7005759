// Working-directory changes batched into one event per terminal per turn
// of the main queue, so that a shell that changes folder many times in one
// burst is logged once, with the folder it ends in.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace orvane {

class TerminalView;

class DirectoryChangeBatch : public std::enable_shared_from_this<DirectoryChangeBatch> {
 public:
  static std::shared_ptr<DirectoryChangeBatch> make() {
    return std::shared_ptr<DirectoryChangeBatch>(new DirectoryChangeBatch());
  }

  // Set by the owner: a terminal's change, reported when the batch runs;
  // a terminal closed by then reports nothing.
  std::function<void(TerminalView&)> report;

  void changed(TerminalView& terminal);

 private:
  DirectoryChangeBatch() = default;
  std::vector<std::weak_ptr<TerminalView>> pending_;
};

}  // namespace orvane
