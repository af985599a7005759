// The delegate's protocol of a terminal pane: its engine surface and the
// actions, reads, find, remote operations and sizing the delegate asks of
// it, and the callbacks it reports through. The terminal is its surface's
// userdata.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/ForwardTarget.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/ui/DelegatePane.h"
#include "OrvaneApp/ui/PaneFacts.h"
#include "engine/plinket.h"
#include "platform/appkit/Geometry.h"

namespace orvane {

// What the delegate uses of a terminal view. This face is its surface's
// userdata; fromUserdata() turns that pointer back into the face.
class TerminalView : public DelegatePane {
 public:
  static TerminalView* fromUserdata(void* userdata) { return static_cast<TerminalView*>(userdata); }
  // The userdata to give plinket_surface_new for this view.
  void* userdata() { return this; }
  TerminalView* asTerminal() override { return this; }
  // A handle that keeps the terminal alive.
  virtual std::shared_ptr<TerminalView> sharedSelf() = 0;
  std::weak_ptr<TerminalView> weakSelf() { return sharedSelf(); }

  virtual plinket_surface_t surface() const = 0;
  virtual bool handle(const plinket_action_s& action) = 0;
  virtual void queueInspectorAction(plinket_action_inspector_e action) = 0;
  virtual void queueInspectorRender() = 0;
  virtual bool binding(std::string_view action) = 0;
  virtual bool needsCloseConfirmation() const = 0;
  virtual void updateFocus() = 0;
  virtual void updateColorScheme() = 0;
  // The close-surface callback's handler; false when the view has none.
  virtual bool closeRequested(bool needsConfirm) = 0;
  // The identifier as its text; the view's own is its UUID.
  virtual std::string terminalIDText() const = 0;
  // The history's bytes, none when the engine could not write them.
  virtual std::optional<std::string> outputHistory(int lines) = 0;
  virtual bool wantsSecureInput() const = 0;
  virtual bool nothingRanSinceRestore() const = 0;
  virtual void promptForTitle() = 0;
  virtual void setCustomTitle(std::optional<std::string> title) = 0;
  virtual void toggleManualSecureInput() = 0;
  virtual bool manualSecureInput() const = 0;
  // ---- Session, records, queries and find ----
  // The engine's text of the screen (or of scrollback and screen), styled
  // or plain, at most `lines` last lines when not 0; none when the read
  // failed.
  virtual std::optional<std::string> readScreen(bool screenOnly, bool styled, int64_t lines) = 0;
  // Files dropped on the pane are being uploaded to its remote host.
  virtual bool uploadingDroppedFiles() const = 0;
  // None when the engine cannot tell.
  virtual std::optional<TerminalInputState> inputState() = 0;
  virtual void sendText(std::string_view text) {
    if (surface() != nullptr) plinket_surface_text(surface(), text.data(), text.size());
  }
  virtual void sendKey(const plinket_input_key_s& key) {
    if (surface() != nullptr) plinket_surface_key(surface(), key);
  }
  // The command lines of the last `prompts` prompts, newest first, each
  // ended by a NUL; none when the read failed.
  virtual std::optional<std::string> commandInputs(int64_t prompts) = 0;
  // The command at an engine position with its output, cut to `lines`
  // last lines when not 0; none when the read failed.
  virtual std::optional<TerminalCommandRead> readCommand(bool styled, int64_t lines, int64_t position) = 0;
  virtual std::vector<std::string> runningCommands() const = 0;
  virtual std::vector<TerminalCommandResult> recentResults() const = 0;
  virtual bool hasRemoteShell() const = 0;
  virtual std::optional<TerminalLastCommand> lastCommand() const = 0;
  // Replaces the view's SSH control session.
  virtual void setSSHSession(int32_t pid, const std::string& socket, bool shared, const std::string& sshPath) = 0;
  // Opens a forward (its local port) or closes one, completing on the
  // main thread.
  virtual void forward(const ForwardTarget& target,
                       std::function<void(std::expected<int64_t, QueryFailure>)> done) = 0;
  virtual void closeForward(const ForwardTarget& target,
                            std::function<void(std::expected<void, QueryFailure>)> done) = 0;
  // Where a copy reads or writes; refused unless the terminal is an idle
  // local shell or a remote shell with a live SSH session.
  virtual std::expected<TerminalCopyEndpoint, QueryFailure> copyEndpoint() const = 0;
  // Transfers over the terminal's SSH session; the paths they produced.
  using TerminalCopyDone = std::function<void(std::expected<std::vector<std::string>, QueryFailure>)>;
  virtual void download(const std::vector<std::string>& remote, const std::string& to, bool force,
                        TerminalCopyDone done) = 0;
  // No destination: a fresh temporary folder on the host.
  virtual void upload(const std::vector<std::string>& local, const std::optional<std::string>& destination,
                      bool force, TerminalCopyDone done) = 0;
  // Find: the find bar with a needle (its field focused or not), a search
  // still pending run at once, and the grid's number of rows.
  virtual void showSearch(std::optional<std::string> needle, bool focusField) = 0;
  virtual void performPendingSearch() = 0;
  virtual int64_t gridRows() const {
    if (surface() == nullptr) return 0;
    return plinket_surface_size(surface()).rows;
  }

  // ---- Terminal, pane, window and workspace commands ----
  // Set once by the delegate when it makes the view.
  std::function<void()> onZoomChange;
  std::function<void()> onWorkingDirectoryChange;
  std::function<void()> onPaneFocus;
  std::function<void(bool confirm)> onCloseRequest;
  std::function<void(TerminalView&)> onSurfaceReady;
  std::function<void(TerminalView&)> onSurfaceFailure;
  virtual void setLaunch(std::optional<std::string> command, std::optional<std::string> completionID) = 0;
  // Re-applies its zoom after the configuration changed.
  virtual void applyZoomFactor() = 0;
  virtual void setFrameSize(platform::Size size) = 0;
  virtual std::string workingDirectory() const = 0;
  // The focused pane of its canvas.
  virtual bool isPaneFocused() const = 0;
  // n of its own cells plus padding wide, 24 rows plus padding high.
  virtual platform::Size measuredTerminalSize(int columns) const = 0;
  // The engine's cell width in pixels; 0 when unknown.
  virtual double surfaceCellWidth() const = 0;
  virtual void resizeSurface(bool force) = 0;
  virtual void clearMouseHover() = 0;
};

}  // namespace orvane
