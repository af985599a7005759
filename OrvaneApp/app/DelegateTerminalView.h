// The application delegate's face of a real terminal view. The view owns
// it, so the face lives exactly as long as the view; handles to it share
// the view's ownership. It is the surface's userdata, so every engine
// callback that names a surface reaches the delegate and the view alike.
#pragma once

#include <memory>

#include "OrvaneApp/app/AppDelegateHosts.h"
#include "OrvaneApp/terminal/LinkHoverPreview.h"

namespace orvane {

class SSHSession;
class TerminalRemoteView;
class TerminalView;

class DelegateTerminalView final : public DelegateTerminal {
 public:
  explicit DelegateTerminalView(TerminalView& view);

  TerminalView& view() const { return view_; }
  // The view a surface's userdata stands for.
  static TerminalView& viewOf(DelegateTerminal& face) { return static_cast<DelegateTerminalView&>(face).view_; }

  std::shared_ptr<DelegateTerminal> sharedTerminal() override;

  // ---- The pane ----
  std::shared_ptr<DelegateCanvas> delegateCanvas() const override;
  std::optional<std::string> alias() const override;
  void setAlias(std::optional<std::string> alias) override;
  std::optional<PaneFacts> facts() const override;
  std::optional<TerminalSession::Pane> savedPane() const override;
  // Closes the terminal as its menu's Close does.
  void close() override;
  std::optional<std::string> searchBarText() const override;
  // The Find commands reach the terminal's find bar; the engine picks
  // the selected match itself, so `skipping` is a page's only.
  void showSearch(std::optional<std::string> needle, int64_t skipping) override;
  void findNext(bool forward) override;
  void useSelectionForFind() override;
  // The whole screen's text, scrollback included.
  void readText(std::function<void(std::optional<std::string>)> completion) override;
  double zoomFactor() const override;
  void setInactiveDimming(int percent) override;
  // The engine sizes a terminal's font from the configuration itself.
  void setFontScale(double scale) override;
  platform::Rect bounds() const override;
  bool isHiddenOrHasHiddenAncestor() const override;

  // ---- The terminal ----
  plinket_surface_t surface() const override;
  bool handle(const plinket_action_s& action) override;
  void queueInspectorAction(plinket_action_inspector_e action) override;
  void queueInspectorRender() override;
  bool binding(std::string_view action) override;
  bool needsCloseConfirmation() const override;
  void updateFocus() override;
  void updateColorScheme() override;
  bool closeRequested(bool needsConfirm) override;
  std::string terminalIDText() const override;
  std::optional<std::string> outputHistory(int lines) override;
  bool wantsSecureInput() const override;
  bool nothingRanSinceRestore() const override;
  void promptForTitle() override;
  void setCustomTitle(std::optional<std::string> title) override;
  void toggleManualSecureInput() override;
  bool manualSecureInput() const override;
  std::optional<std::string> readScreen(bool screenOnly, bool styled, int64_t lines) override;
  bool uploadingDroppedFiles() const override;
  std::optional<TerminalInputState> inputState() override;
  std::optional<std::string> commandInputs(int64_t prompts) override;
  std::optional<TerminalCommandRead> readCommand(bool styled, int64_t lines, int64_t position) override;
  std::vector<std::string> runningCommands() const override;
  std::vector<TerminalCommandResult> recentResults() const override;
  std::optional<TerminalLastCommand> lastCommand() const override;
  void showSearch(const std::string& needle, bool focusField) override;
  void performPendingSearch() override;
  void setLaunch(std::optional<std::string> command, std::optional<std::string> completionID) override;
  void setZoomFactor(double factor) override;
  void applyZoomFactor() override;
  void setFrameSize(platform::Size size) override;
  std::optional<std::string> workingDirectory() const override;
  bool isPaneFocused() const override;
  platform::Size measuredTerminalSize(int columns) const override;
  double surfaceCellWidth() const override;
  void resizeSurface(bool force) override;
  void clearMouseHover() override;

  // ---- The remote side: SSH session, forwards and copies ----
  // (DelegateTerminalViewRemote.cpp)
  bool hasRemoteShell() const override;
  void setSSHSession(int32_t pid, const std::string& socket, bool shared, const std::string& sshPath) override;
  std::shared_ptr<SSHSession> sshSession() const;
  // Lets go of the session when the view shuts down.
  void endSSHSession();
  bool hasAgentChannel() const;
  void forward(const ForwardTarget& target, std::function<void(std::expected<int64_t, QueryFailure>)> done) override;
  void closeForward(const ForwardTarget& target, std::function<void(std::expected<void, QueryFailure>)> done) override;
  std::expected<TerminalCopyEndpoint, QueryFailure> copyEndpoint() const override;
  void download(const std::vector<std::string>& remote, const std::string& to, bool force, CopyDone done) override;
  void upload(const std::vector<std::string>& local, const std::optional<std::string>& destination, bool force,
              CopyDone done) override;
  // A link that the remote shell printed, routed to its host or a forward
  // (or refused); false for a link that is this computer's.
  bool openRemoteLink(const std::string& link, bool isHyperlink, bool preview);
  // Shows, through `show`, the text beside the pointer for such a link, at
  // once and again once its path is resolved; false for this computer's.
  bool showRemoteLinkTarget(const std::string& link, bool isHyperlink,
                            std::function<void(std::optional<std::string>)> show);
  // Where the hover preview of such a link finds its local copy (none:
  // no preview); false for this computer's links.
  bool remoteHoverPreviewSource(const std::string& link, bool isHyperlink,
                                std::optional<LinkHoverPreview::URLSource>& source);
  // The view as its remote operations see it; shares the view's ownership.
  std::shared_ptr<TerminalRemoteView> remoteView();

 private:
  TerminalView& view_;

  class Remote;
  Remote& remote();
  std::shared_ptr<Remote> remote_;  // made on first use
};

}  // namespace orvane
