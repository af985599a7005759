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
// `AutomationWindow`, which shows its permission questions as sheets.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/AttentionSchedule.h"
#include "OrvaneApp/ui/WindowSettings.h"
#include "platform/appkit/TitlebarDoubleClick.h"
#include "platform/appkit/Window.h"

namespace orvane {

class TerminalWorkspacesView;
class WorkspaceCanvas;
struct WorkspaceScroll;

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

  TerminalWorkspacesView* workspaceHost() const;
  WorkspaceCanvas* activeCanvas() const;

  // Settings and appearance.
  const WindowSettings& settings() const { return settings_; }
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
  // Kept by the window factory: the frame last saved for the session and
  // whether the window is still to be fitted to its first terminal.
  std::optional<platform::Rect> sessionFrame;
  bool fitsFirstTerminal = false;
  std::function<void()> onAppearanceChange;
  std::function<bool(const platform::KeyEvent&)> onShortcut;

  // The desktop's state, which the backend keeps up to date.
  bool isChangingFullscreen = false;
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
  bool restoreGeometry(const std::string& name = kSavedFrameName);
  const std::string& frameAutosaveName() const { return frameAutosaveName_; }
  void saveFrame(const std::string& name = kSavedFrameName);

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
  // A terminal's new configuration, read as window settings.
  void updateSettings(plinket_config_t config, const std::optional<std::string>& theme) override;
  bool removePane(platform::View& terminal);
  void updateTerminalOcclusion(bool overviewClosed = false);
  // One grid for the reminder pulses of every status ring in the window.
  AttentionSchedule& attentionSchedule() override { return attentionSchedule_; }
  std::shared_ptr<platform::View> adjacentPane(const platform::View& from, const WorkspaceCanvas* canvas,
                                               plinket_action_goto_split_e direction, bool cycling) const;

  // The automation controller's side (TerminalWindowAutomation.cpp).
  std::vector<std::shared_ptr<AutomationTerminal>> terminals() const override;
  bool hasAttachedSheet() const override;
  void beginSheet(const PermissionAlert& alert, std::function<void(int64_t button)> completion) override;
  void endSheet() override;

 private:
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
  // Queued work holds this weakly: the window may be gone when it runs.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane
