// The application's terminal window. Its content view is one
// TerminalWorkspacesView; the window takes its look from the engine
// configuration (appearance, opacity, shadow, blur, title bar), routes
// keys to the user's shortcuts and Command-scrolls to workspace switching
// before anything else sees them, composes its title, and answers which
// pane has the focus, which terminals are seen and which pane lies next
// to another.
//
// The window sets its terminal views' own state (focus flag, whether they
// are seen) and reads their colours directly; the desktop's blur, its
// title-bar preference, the power policy and the saved frames it reaches
// through `WindowChrome`. The terminals reach the window as their
// `TerminalPaneWindow`, the automation controller as its
// `AutomationWindow`, which shows its permission questions as sheets, and
// the application delegate as its `TerminalWindow`: the window keeps the
// delegate's records of its workspaces and reports its events through the
// callbacks its maker sets.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/AttentionSchedule.h"
#include "OrvaneApp/ui/WindowSettings.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "platform/appkit/TitlebarDoubleClick.h"
#include "platform/appkit/Window.h"

namespace orvane {

class WorkspaceCanvas;
struct TextPromptAlert;

// The one place where a terminal's colour becomes the window's and back.
WindowColor windowColor(const TerminalColor& color);
TerminalColor terminalColor(const WindowColor& color);

// The desktop's side of the window that is not the window's own: the
// blur behind it, the title bar's double-click preference, the power
// policy, the frames saved by name and the screens.
class WindowChrome {
 public:
  virtual ~WindowChrome() = default;
  virtual void applyBlur(platform::Window& window) = 0;
  virtual void clearBlur(platform::Window& window) = 0;
  virtual platform::TitlebarDoubleClick doubleClickAction() const = 0;
  // Whether the power policy asks to save power.
  virtual bool savesPower() const = 0;
  // Saved frames and screens, in desktop coordinates.
  virtual std::optional<platform::Rect> savedFrame(const std::string& name) const = 0;
  virtual void saveFrame(const std::string& name, platform::Rect frame) = 0;
  virtual std::vector<platform::Rect> visibleScreenFrames() const = 0;
};

// The desktop's title bar as views, when the backend draws one in the
// view tree: the container of the title bar view (the buttons' superview)
// and the buttons.
struct WindowTitlebarViews {
  std::shared_ptr<platform::View> container;
  std::shared_ptr<platform::View> close;
  std::shared_ptr<platform::View> miniaturize;
  std::shared_ptr<platform::View> zoom;
};

class TerminalWindow : public platform::Window,
                       public TerminalWindow,
                       public WorkspaceMover,
                       public TerminalPaneWindow,
                       public PreviewPaneWindow,
                       public AttentionScheduling,
                       public AutomationWindow {
 public:
  enum class Appearance { system, light, dark };
  static constexpr double kUnseenGrace = 2.0;
  static constexpr double kOverviewUnseenGrace = 0.5;
  static constexpr const char* kSavedFrameName = "OrvaneTerminal";

  TerminalWindow(platform::Rect contentRect, WindowSettings settings, plinket_app_t app,
                 std::shared_ptr<WindowChrome> chrome);
  ~TerminalWindow() override;

  // Every terminal window that is open, oldest first; the one that was
  // key last while it is open, else the newest visible one; the terminal
  // window a window is, none for any other.
  static const std::vector<TerminalWindow*>& openWindows();
  static std::shared_ptr<TerminalWindow> front();
  static std::shared_ptr<TerminalWindow> of(const platform::Window* window);

  // The workspaces view becomes the content, and the window passes its
  // changes on as the delegate's and moves its workspaces to others.
  void setWorkspaces(const std::shared_ptr<TerminalWorkspacesView>& workspaces);
  TerminalWorkspacesView* workspaceHost() const;
  WorkspaceCanvas* activeCanvas() const;

  // The window delegate's events, which the window's maker hands on.
  std::function<bool()> shouldClose;
  std::function<void()> onWillClose;
  std::function<void()> onBecomeKey;
  std::function<void()> onResignKey;
  std::function<void()> onEnterFullScreen;
  std::function<void()> onExitFullScreen;
  std::function<void()> onScreenChange;
  // A workspace dragged to another window (none: a new one at `at`).
  std::function<bool(const std::shared_ptr<DelegateWorkspace>& workspace, TerminalWindow* to,
                     const std::shared_ptr<DelegateWorkspace>& before, std::optional<platform::Point> at)>
      onMoveWorkspace;

  // Settings and appearance.
  const WindowSettings& settings() const { return settings_; }
  void updateSettings(const WindowSettings& settings);
  void reapplySettings() override { applySettings(settings_); }
  void showColors(std::optional<WindowColor> background, std::optional<WindowColor> foreground);
  void applyAppearance() override;
  Appearance appearance() const { return appearance_; }
  bool isOpaque() const { return opaque_; }
  bool hasShadow() const { return settings_.shadow; }
  // The window's background: the settings' colour when opaque, else
  // white at alpha 0.001 so that the terminal's own opacity shows.
  std::pair<WindowColor, double> backgroundColor() const;
  bool isTitled() const { return titled_; }
  bool hasFullSizeContent() const { return fullSizeContent_; }
  bool blurSuspended() const { return blurSuspended_; }
  void powerPolicyChanged() { applyBackgroundBlur(); }

  double chromeOpacity = 1.0;
  double chromeTint = kWindowChromeTint;
  std::optional<WindowRGB> chromeTintSource;
  std::optional<WindowRGB> chromeColor(const WindowChromeMaths& maths) const {
    return settings_.chromeColor(maths, chromeTint, chromeTintSource);
  }
  std::optional<WindowRGB> lineColor(const WindowChromeMaths& maths) const {
    return settings_.lineColor(maths, chromeTintSource);
  }
  std::function<bool(const platform::KeyEvent&)> onShortcut;

  // The desktop's state, which the backend keeps up to date.
  bool hasSheet = false;
  bool isOccludedFully = false;
  // Top of the content layout rectangle in content view coordinates.
  double contentLayoutTop = 0;

  // Title bar.
  void enableWorkspaceLayout();
  bool workspaceLayoutEnabled() const { return workspaceLayout_; }
  double workspaceTitlebarHeight() const;
  bool canHostTitlebarNavigation() const;
  void moveOrZoom(const platform::MouseEvent& event);

  // Geometry: true when a frame was saved under the name. A frame that no
  // screen shows any more is centred on the main screen instead.
  bool restoreGeometry(const std::string& name);
  bool restoreGeometry() override { return restoreGeometry(kSavedFrameName); }
  const std::string& frameAutosaveName() const { return frameAutosaveName_; }
  void saveFrame(const std::string& name);
  void saveFrame() override { saveFrame(kSavedFrameName); }

  // Window buttons, centred in the workspace header.
  WindowTitlebarViews titlebarViews;
  void alignWorkspaceWindowButtons(double headerHeight, std::optional<bool> showsButtons = std::nullopt,
                                   std::optional<double> shift = std::nullopt);
  void centerWindowButtons();
  // The backend's report that a button or its containers moved.
  void windowButtonsMoved();
  bool showsWorkspaceWindowButtons() const { return showsButtons_; }
  std::optional<double> workspaceHeaderHeight() const { return headerHeight_; }
  // The title is hidden and the title bar transparent.
  bool titleHidden() const { return titleHidden_; }

  // Events: true when the shortcut or the workspaces took it.
  bool performKeyEquivalent(const platform::KeyEvent& event) override;
  void sendKeyDown(const platform::KeyEvent& event);
  bool sendScroll(const WorkspaceScroll& event, bool sheetAttached = false);
  // Scrolling goes to workspace switching before any view sees it.
  void sendEvent(const platform::Event& event) override;

  // Title.
  const std::optional<std::string>& windowName() const override { return windowName_; }
  void setWindowName(std::optional<std::string> name) override;
  std::string composedTitle() const;
  void showTitle() override;

  // Panes and focus.
  std::shared_ptr<platform::View> focusedTerminal() const;
  std::shared_ptr<platform::View> focusedPreview() const;
  std::shared_ptr<platform::View> focusedPane() const;
  void focusTerminal() override;
  void paneTookFocus(const std::shared_ptr<platform::View>& pane);

  // The terminals' side of the window.
  void paneTookFocus(TerminalView& view) override;
  // The desktop's zoom (maximise) and full screen.
  void performZoom() override { zoom(); }
  void toggleFullScreen() override { Window::toggleFullScreen(); }
  void showColors(std::optional<TerminalColor> background, std::optional<TerminalColor> foreground) override;
  std::optional<TerminalColor> configuredBackground() const override;
  std::optional<TerminalColor> configuredForeground() const override;
  TerminalColor agentChannelColor() const override;
  // The previews' side of the window.
  CanvasColor previewChromeColor() const override;
  void paneTookFocus(PreviewView& view) override;
  bool isRestoringFocus() const override;
  // A terminal's new configuration, read as window settings.
  void updateSettings(plinket_config_t config, const std::optional<std::string>& theme) override;
  bool removePane(platform::View& terminal);
  void updateTerminalOcclusion(bool overviewClosed);
  void updateTerminalOcclusion() override { updateTerminalOcclusion(false); }
  // One grid for the reminder pulses of every status ring in the window.
  AttentionSchedule& attentionSchedule() override { return attentionSchedule_; }
  std::shared_ptr<platform::View> adjacentPane(const platform::View& from, const WorkspaceCanvas* canvas,
                                               plinket_action_goto_split_e direction, bool cycling) const;

  // The automation controller's side (TerminalWindowAutomation.cpp).
  std::vector<std::shared_ptr<AutomationTerminal>> terminals() const override;
  bool hasAttachedSheet() const override;
  void beginSheet(const PermissionAlert& alert, std::function<void(int64_t button)> completion) override;
  void endSheet() override;

  // ---- The delegate's side (TerminalWindowDelegate.cpp) ----
  // The desktop window's own answers under the protocol's names.
  void performClose() override { platform::Window::performClose(); }
  bool isVisible() const override { return platform::Window::isVisible(); }
  void makeKeyAndOrderFront() override { platform::Window::makeKeyAndOrderFront(); }
  void orderFront() override { platform::Window::orderFront(); }
  bool isFullScreen() const override { return platform::Window::isFullScreen(); }
  bool isMiniaturized() const override { return platform::Window::isMiniaturized(); }
  void deminiaturize() override { platform::Window::deminiaturize(); }
  void close() override { platform::Window::close(); }
  bool isKey() const override { return isKeyWindow(); }

  std::vector<std::shared_ptr<TerminalView>> terminalViews() const override;
  std::vector<std::shared_ptr<DelegatePane>> previews() const override;
  std::shared_ptr<DelegatePane> focusedDelegatePane() const override;
  std::shared_ptr<TerminalCanvasView> activeCanvasView() const override;
  std::shared_ptr<DelegatePane> adjacentDelegatePane(DelegatePane& from, TerminalCanvasView* canvas,
                                                     plinket_action_goto_split_e direction,
                                                     bool cycling) override;
  std::optional<std::vector<WorkspaceFacts>> workspaces() const override;
  TerminalSession::Frame frame() const override;
  void setFrame(const TerminalSession::Frame& frame) override;
  bool inFullScreen() const override { return isFullScreen() || isChangingFullscreen; }
  std::optional<TerminalSession::Frame> sessionFrame() const override { return sessionFrame_; }
  void setSessionFrame(const TerminalSession::Frame& frame) override { sessionFrame_ = frame; }
  bool onScreen() const override;
  void centerContent() override;
  std::optional<std::string> preferences() const override;
  void setPreferences(const std::string& preferences) override;
  void makePaneFirstResponder(DelegatePane& pane) override;
  void selectWorkspace(int64_t index) override;
  void setSelectedTitle(std::optional<std::string> title) override;
  void setSelectedID(const Uuid& id) override;
  void setSelectedSidebarCollapsed(bool collapsed) override;
  void setWorkspaceTitle(const Uuid& workspace, const std::string& title) override;
  void reorderSelected(int64_t before) override;
  void replaceSelected(std::shared_ptr<TerminalCanvasView> canvas) override;
  std::shared_ptr<DelegatePane> focusedDelegatePreview() const override;
  bool responderCanUndo() const override;
  void responderUndo() override;
  platform::Rect contentBounds() const override;
  bool sheetShown() const override;
  void cascadeTopLeft(platform::Point from) override;
  void placeTopLeft(platform::Point at) override;
  void fitWindow(TerminalView& to) override;
  std::optional<double> backingScale() const override { return backingScaleFactor(); }
  void setChrome(double opacity, double tint, std::optional<std::string> tintSource) override;
  void setWorkspaceHostNeedsLayout() override;
  WindowPreferences windowPreferences() const override { return preferences_; }
  void setWindowPreferences(const WindowPreferences& preferences) override;
  void promptForText(const std::string& message, const std::string& detail, const std::string& text,
                     const std::string& action,
                     std::function<void(std::optional<std::string>)> done) override;
  // Where the window's questions for a line of text are answered in place
  // of its sheet, by a run without a display, which can show none; unset,
  // the sheet asks.
  std::function<void(const TextPromptAlert& prompt, std::function<void(std::optional<std::string>)> done)>
      answerTextPrompt;
  ResponderFacts firstResponderFacts() const override;
  bool removeDelegatePane(DelegatePane& pane) override;
  bool hasWorkspaceHost() const override { return workspaceHost() != nullptr; }
  std::vector<std::shared_ptr<DelegateWorkspace>> workspaceList() const override;
  size_t selectedIndex() const override;
  std::shared_ptr<DelegateWorkspace> appendWorkspace(std::shared_ptr<TerminalCanvasView> canvas) override;
  void removeWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace) override;
  void detachWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace) override;
  void insertWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace,
                       const std::shared_ptr<DelegateWorkspace>& before) override;
  bool reorderWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace,
                        const std::shared_ptr<DelegateWorkspace>& before) override;
  void renameWorkspace(size_t index) override;
  void refreshWorkspaces(bool updatingControls) override;
  void setAllWorkspacesCollapsed(bool collapsed) override;
  void endOverview() override;
  void dismissOverview() override;
  void scheduleActivityRefresh() override;
  // The delegate's record of a workspace of the window, made when first
  // asked.
  std::shared_ptr<DelegateWorkspace> record(const std::shared_ptr<TerminalWorkspace>& workspace) const;
  std::shared_ptr<TerminalWorkspace> workspaceOf(const std::shared_ptr<DelegateWorkspace>& record) const;

  // ---- Moving workspaces between the terminal windows ----
  std::vector<TerminalWindow*> terminalWindows() const override;
  bool moveWorkspace(const std::shared_ptr<TerminalWorkspace>& workspace, TerminalWindow* to,
                     const std::shared_ptr<TerminalWorkspace>& before,
                     std::optional<platform::Point> at) override;

  // The window delegate's events.
  bool windowShouldClose() override { return !shouldClose || shouldClose(); }
  void windowWillClose() override;
  void windowDidBecomeKey() override;
  void windowDidResignKey() override;
  void windowDidEnterFullScreen() override;
  void windowDidExitFullScreen() override;
  void windowDidChangeBackingProperties() override;

 private:
  void enterOpenWindows();
  void leaveOpenWindows();
  void applySettings(const WindowSettings& settings);
  void applyBackgroundBlur();
  void applyTitlebar();
  bool buttonsMovable() const;

  WindowSettings settings_;
  AttentionSchedule attentionSchedule_;
  WindowColor configuredBackground_;
  WindowColor configuredForeground_;
  plinket_app_t app_;
  std::shared_ptr<WindowChrome> chrome_;
  Appearance appearance_ = Appearance::system;
  bool opaque_ = true;
  bool titled_ = true;
  bool fullSizeContent_ = false;
  bool workspaceLayout_ = false;
  bool blurSuspended_ = false;
  std::optional<std::string> windowName_;
  std::string frameAutosaveName_;
  std::optional<double> headerHeight_;
  double buttonShift_ = 0;
  bool showsButtons_ = true;
  bool titleHidden_ = false;
  bool alignmentPending_ = false;
  bool centeringButtons_ = false;
  std::optional<double> buttonSpacing_;
  // Ends the permission question's sheet while it is shown.
  std::function<void()> endSheet_;
  std::optional<TerminalSession::Frame> sessionFrame_;
  WindowPreferences preferences_;
  mutable std::unordered_map<const TerminalWorkspace*, std::shared_ptr<DelegateWorkspace>> records_;
  // Queued work holds this weakly: the window may be gone when it runs.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane
