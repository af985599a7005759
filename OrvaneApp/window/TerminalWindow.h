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
// `AutomationWindow`, which shows its permission questions as sheets. The
// application delegate holds the window itself: the window keeps the
// delegate's records of its workspaces and reports its events through the
// callbacks its maker sets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/settings/model/WindowPreferences.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/AttentionSchedule.h"
#include "OrvaneApp/ui/DelegatePane.h"
#include "OrvaneApp/ui/WindowSettings.h"
#include "OrvaneApp/window/ShortcutRouter.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/WindowRecords.h"
#include "platform/appkit/TitlebarDoubleClick.h"
#include "platform/appkit/Window.h"

namespace orvane {

class TerminalCanvasView;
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
  // Saved frames, with the display scale of their points where it is
  // known, and screens, in desktop coordinates.
  virtual std::optional<TerminalSession::Frame> savedFrame(const std::string& name) const = 0;
  virtual void saveFrame(const std::string& name, const TerminalSession::Frame& frame) = 0;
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
  std::function<void()> onOcclusionChange;
  // A workspace dragged to another window (none: a new one at `at`).
  std::function<bool(const std::shared_ptr<DelegateWorkspace>& workspace, TerminalWindow* to,
                     const std::shared_ptr<DelegateWorkspace>& before, std::optional<platform::Point> at)>
      onMoveWorkspace;

  // Settings and appearance.
  const WindowSettings& settings() const { return settings_; }
  // New settings, shown with the focused terminal's own colours.
  void updateSettings(const WindowSettings& settings);
  void reapplySettings() { applySettings(settings_); }
  void showColors(std::optional<WindowColor> background, std::optional<WindowColor> foreground);
  void applyAppearance();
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
  // Decides once per key whether it is one of the user's shortcuts; the
  // action it names is reported up here.
  ShortcutRouter shortcutRouter;
  std::function<void(std::string_view action)> onShortcut;

  // The desktop's state, which the backend keeps up to date.
  bool isOccludedFully = false;
  // Top of the content layout rectangle in content view coordinates.
  double contentLayoutTop = 0;

  // Title bar.
  void enableWorkspaceLayout();
  bool workspaceLayoutEnabled() const { return workspaceLayout_; }
  double workspaceTitlebarHeight() const;
  bool canHostTitlebarNavigation() const;
  void moveOrZoom(const platform::MouseEvent& event);

  // Geometry: true when a frame was saved under the name, which then lands
  // as setFrameOnScreen puts it; the name is where the window's moves are
  // saved from then on.
  bool restoreGeometry(const std::string& name);
  bool restoreGeometry() { return restoreGeometry(kSavedFrameName); }
  void saveFrame(const std::string& name);
  void saveFrame() { saveFrame(frameAutosaveName_); }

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

  // Events: true when a shortcut or the focused terminal took the key.
  bool performKeyEquivalent(const platform::KeyEvent& event) override;
  // The shortcut router's decision for the key, its action reported up
  // through onShortcut; true when the key was a shortcut.
  bool performShortcut(const platform::KeyEvent& event);
  bool sendScroll(const WorkspaceScroll& event, bool sheetAttached = false);
  // Scrolling goes to workspace switching before any view sees it.
  void sendEvent(const platform::Event& event) override;

  // Title.
  const std::optional<std::string>& windowName() const { return windowName_; }
  void setWindowName(std::optional<std::string> name);
  std::string composedTitle() const;
  void showTitle();

  // Panes and focus.
  std::shared_ptr<platform::View> focusedTerminal() const;
  std::shared_ptr<platform::View> focusedPreview() const;
  std::shared_ptr<platform::View> focusedPane() const;
  void focusTerminal();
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
  bool removePane(platform::View& terminal);
  void updateTerminalOcclusion(bool overviewClosed);
  void updateTerminalOcclusion() { updateTerminalOcclusion(false); }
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
  // Every terminal of every workspace, in order.
  std::vector<std::shared_ptr<TerminalView>> terminalViews() const;
  std::vector<std::shared_ptr<DelegatePane>> previews() const;
  std::shared_ptr<DelegatePane> focusedDelegatePane() const;
  std::shared_ptr<TerminalCanvasView> activeCanvasView() const;
  std::shared_ptr<DelegatePane> adjacentDelegatePane(DelegatePane& from, TerminalCanvasView* canvas,
                                                     plinket_action_goto_split_e direction, bool cycling);
  // The workspaces in order; none when the content is no workspaces view.
  std::optional<std::vector<WorkspaceFacts>> workspaces() const;
  TerminalSession::Frame frame() const;
  void setFrame(const TerminalSession::Frame& frame);
  // A saved frame set at this window's display scale, wholly on the screen
  // that shows most of it or else the nearest; the width the screen could
  // not hold, 0 when it held it all.
  double setFrameOnScreen(const TerminalSession::Frame& frame);
  // The window's own frame made to fit the screen, as a new one opens.
  void fitOnScreen();
  // The frame with its display scale, as it is saved: in full screen, the
  // frame the window had outside it.
  TerminalSession::Frame savedFrame() const;
  // In full screen or going into or out of it.
  bool inFullScreen() const { return isFullScreen() || isChangingFullscreen; }
  // The frame outside full screen that the window commands keep.
  std::optional<TerminalSession::Frame> sessionFrame() const { return sessionFrame_; }
  void setSessionFrame(const TerminalSession::Frame& frame) { sessionFrame_ = frame; }
  // Puts the content in the middle of its screen's visible frame.
  void centerContent();
  // The window's preferences as their compact JSON object.
  std::optional<std::string> preferences() const;
  void setPreferences(const std::string& preferences);
  void makePaneFirstResponder(DelegatePane& pane);
  // The selected workspace: selection without animation, its title and
  // sidebar, and moving it before the workspace at an index.
  void selectWorkspace(int64_t index);
  void setSelectedTitle(std::optional<std::string> title);
  void setSelectedSidebarCollapsed(bool collapsed);
  // Any workspace's own title, by its identifier.
  void setWorkspaceTitle(const Uuid& workspace, const std::string& title);
  void reorderSelected(int64_t before);
  // Shows `canvas` in place of the selected workspace, keeping its title.
  void replaceSelected(std::shared_ptr<TerminalCanvasView> canvas);
  std::shared_ptr<DelegatePane> focusedDelegatePreview() const;

  // What the window's first responder is, for the focus repair.
  struct ResponderFacts {
    bool isView = false;
    bool inThisWindow = false;
    bool hidden = false;  // itself or an ancestor
    bool isTerminal = false;
    bool hasSurface = false;
    bool isTextView = false;        // a field editor
    bool inFocusedPreview = false;  // inside the focused preview's page
  };
  // The first responder's undo manager.
  bool responderCanUndo() const;
  void responderUndo();
  bool fitsFirstTerminal = false;
  bool isChangingFullscreen = false;
  std::function<void()> onAppearanceChange;
  std::function<void(const WindowPreferences&)> onPreferencesChange;
  // Of its workspaces view.
  std::function<void()> onWorkspacesChange;
  std::function<void(const std::string& kind, const std::shared_ptr<DelegateWorkspace>&)> onWorkspaceActivity;
  std::function<void(const std::shared_ptr<DelegateWorkspace>&)> onWorkspaceArranged;
  std::function<void(const std::shared_ptr<DelegateWorkspace>&)> onWorkspaceClose;

  platform::Rect contentBounds() const;
  // A sheet or an alert is in front of it.
  bool sheetShown() const;
  void cascadeTopLeft(platform::Point from);
  // Top-left corner at a screen point, kept on the screen holding it.
  void placeTopLeft(platform::Point at);
  // Content for the terminal at that many columns and 24 rows.
  void fitWindow(TerminalView& to, int columns);
  // Content for the terminal at a size in points, its column the whole
  // width.
  void fitWindow(TerminalView& to, platform::Size size);
  void setChrome(double opacity, double tint, std::optional<std::string> tintSource);
  // The workspaces view lays itself out again (the chrome width changed).
  void setWorkspaceHostNeedsLayout();
  WindowPreferences windowPreferences() const { return preferences_; }
  void setWindowPreferences(const WindowPreferences& preferences);
  // Asks for a text in a sheet whose first button is `action`; none when
  // cancelled. An empty detail shows none, an empty placeholder no hint.
  // The result ends the sheet unanswered, `done` uncalled.
  std::function<void()> promptForText(const std::string& message, const std::string& detail,
                                      const std::string& text, const std::string& action,
                                      std::function<void(std::optional<std::string>)> done,
                                      const std::string& placeholder = {});
  // Where the window's questions for a line of text are answered in place
  // of its sheet, by a run without a display, which can show none; unset,
  // the sheet asks.
  std::function<void(const TextPromptAlert& prompt, std::function<void(std::optional<std::string>)> done)>
      answerTextPrompt;
  ResponderFacts firstResponderFacts() const;
  // False when the pane is the only one of its canvas.
  bool removeDelegatePane(DelegatePane& pane);
  // The workspaces view; false when the content view is something else.
  bool hasWorkspaceHost() const { return workspaceHost() != nullptr; }
  // The workspaces as shared handles, in order.
  std::vector<std::shared_ptr<DelegateWorkspace>> workspaceList() const;
  size_t selectedIndex() const;
  std::shared_ptr<DelegateWorkspace> appendWorkspace(std::shared_ptr<TerminalCanvasView> canvas,
                                                     WorkspaceIdentity identity = {});
  // Shuts its terminals down and closes its previews.
  void removeWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace);
  // Releases it without closing its panes.
  void detachWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace);
  void insertWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace,
                       const std::shared_ptr<DelegateWorkspace>& before);
  // True when the order changed.
  bool reorderWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace,
                        const std::shared_ptr<DelegateWorkspace>& before);
  void renameWorkspace(size_t index);
  void refreshWorkspaces(bool updatingControls);
  void setAllWorkspacesCollapsed(bool collapsed);
  void endOverview();
  // Applies the overview's arrangement, chooses nothing, keeps the focus.
  void dismissOverview();
  void scheduleActivityRefresh();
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
  // A minimised window shows none of its terminals.
  void windowDidMiniaturize() override;
  void windowDidDeminiaturize() override;

 private:
  // Content whose canvas viewport is that size.
  void fitViewport(platform::Size size);
  // The terminals as wide as the window stay so across the backend's fit
  // of the window to its screen, as in a window made at the size that fits.
  void fillingColumnsFollowFit(bool fitting);
  // The visible frame of the window's screen, or before the desktop has
  // placed it, those of all the desktop's screens.
  std::vector<platform::Rect> placementScreens() const;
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
  std::string frameAutosaveName_ = kSavedFrameName;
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
