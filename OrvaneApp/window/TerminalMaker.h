// The one place terminal panes are made: a view of a frame, folder, zoom,
// launch and identifier, with the callbacks that report its changes up.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/appkit/Geometry.h"

namespace orvane {

class TerminalView;
class WindowRegistry;

class TerminalMaker : public std::enable_shared_from_this<TerminalMaker> {
 public:
  // The views made here call back through a weak handle, so that a view
  // outliving its maker does nothing.
  static std::shared_ptr<TerminalMaker> make(std::shared_ptr<WindowRegistry> registry);

  // Set by the owner: whether terminals can be made (an engine app runs);
  // a bare view of a frame, folder and identifier, none when it could not
  // be made; the inactive dimming new views take; whether a session is
  // being restored.
  std::function<bool()> canMakeTerminals;
  std::function<std::shared_ptr<TerminalView>(platform::Rect, const std::string& directory,
                                              const std::string& terminalID)>
      construct;
  std::function<int()> inactiveDimming;
  std::function<bool()> restoring;
  // Set by the owner, heard from each view: its zoom or folder changed, or
  // its focus (for the session); its folder changed; it took the focus in
  // the key window with its surface; it asked to close, on a later turn;
  // its surface started, or could not be made (and whether it was made
  // while a session was being restored).
  std::function<void()> changed;
  std::function<void(TerminalView&)> directoryChanged;
  std::function<void(TerminalView&)> focusedInKeyWindow;
  std::function<void(TerminalView&, bool confirm)> closeRequested;
  std::function<void(TerminalView&)> surfaceReady;
  std::function<void(TerminalView&, bool madeWhileRestoring)> surfaceFailed;

  // None without an engine app or a view.
  std::shared_ptr<TerminalView> terminal(platform::Rect frame, const std::string& directory, double zoom = 1,
                                         std::optional<std::string> launchCommand = std::nullopt,
                                         std::optional<std::string> launcherCompletionID = std::nullopt,
                                         std::optional<std::string> terminalID = std::nullopt);

 private:
  explicit TerminalMaker(std::shared_ptr<WindowRegistry> registry) : registry_(std::move(registry)) {}
  void installCallbacks(TerminalView& view);

  std::shared_ptr<WindowRegistry> registry_;
};

}  // namespace orvane
