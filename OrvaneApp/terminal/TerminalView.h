// One terminal pane: a view that hosts exactly one engine surface (the
// terminal, its program, its pty and renderer) and connects it to the rest
// of the application. It makes the surface the first time it enters a
// window, keeps it sized, focused and told of its visibility and colour
// scheme, feeds it keys, composed text and the pointer, reads its text back
// and frees it when the pane closes. Main thread only, as every engine call.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/ForwardTarget.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/base/TerminalTextRange.h"
#include "OrvaneApp/base/Uuid.h"
#include "OrvaneApp/jobs/ActivityClearance.h"
#include "OrvaneApp/terminal/TerminalSidebarPane.h"
#include "OrvaneApp/terminal/CanvasTerminalPane.h"
#include "OrvaneApp/terminal/LinkHoverPreview.h"
#include "OrvaneApp/terminal/SecureInput.h"
#include "OrvaneApp/terminal/TerminalCommandHistory.h"
#include "OrvaneApp/terminal/TerminalLinkOutcome.h"
#include "OrvaneApp/terminal/TerminalPanelHost.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/terminal/TerminalUploadOverlay.h"
#include "OrvaneApp/terminal/TerminalViewAccessibilityText.h"
#include "OrvaneApp/ui/AutomationPane.h"
#include "OrvaneApp/ui/DelegatePane.h"
#include "OrvaneApp/ui/JobsSidebarTerminal.h"
#include "OrvaneApp/ui/PaneFacts.h"
#include "engine/plinket.h"
#include "platform/appkit/AccessibleText.h"
#include "platform/appkit/Cursor.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/TextInputClient.h"
#include "platform/appkit/TrackingArea.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/iosurface/frame.h"

namespace orvane {

namespace platform {
class Menu;
}

class TerminalView;
class TerminalInspectorController;
class SSHSession;
class TerminalRemoteView;

// A terminal is named by the application's identifier.
using TerminalUUID = Uuid;

// An sRGB colour, components 0 to 1.
struct TerminalColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  friend bool operator==(const TerminalColor&, const TerminalColor&) = default;
};

// The owner that may take a key as a user shortcut and closes terminals.
class TerminalViewHost {
 public:
  virtual ~TerminalViewHost() = default;
  virtual void closeTerminal(TerminalView& view) = 0;
  // The application's commands on this terminal from its context menu:
  // whether one can run now (none: not the host's), and running it.
  virtual std::optional<bool> validateCommand(const TerminalView& view, std::string_view action) = 0;
  virtual bool performCommand(TerminalView& view, std::string_view action) = 0;
};

// The window side a pane reports focus to; the window implements it.
class TerminalPaneWindow {
 public:
  virtual ~TerminalPaneWindow() = default;
  virtual void paneTookFocus(TerminalView& view) = 0;
  virtual void performZoom() = 0;
  virtual void toggleFullScreen() = 0;
  // The focused pane's own colours, for the window's chrome.
  virtual void showColors(std::optional<TerminalColor> background, std::optional<TerminalColor> foreground) = 0;
  // The window's own colours, where a pane has none.
  virtual std::optional<TerminalColor> configuredBackground() const = 0;
  virtual std::optional<TerminalColor> configuredForeground() const = 0;
  // The colour of the border around a pane whose program has an agent
  // channel.
  virtual TerminalColor agentChannelColor() const = 0;
};

// What the view reads of the desktop that the view tree does not model:
// key window, backing scale, screen, the application's state, its alert.
class TerminalViewEnvironment {
 public:
  virtual ~TerminalViewEnvironment() = default;
  virtual bool isKeyWindow(const platform::Window& window) const = 0;
  virtual double backingScaleFactor(const platform::Window& window) const = 0;
  // The display the window shows on, as the engine's display links name
  // it; none off screen.
  virtual std::optional<uint32_t> screenNumber(const platform::Window& window) const = 0;
  virtual bool applicationIsActive() const = 0;
  virtual bool darkAppearance() const = 0;
  // The modifier keys held now, as event modifier flags.
  virtual uint32_t currentModifierFlags() const = 0;
  virtual platform::InputMethod& inputMethod() const = 0;
  virtual platform::Pasteboard& pasteboard() const = 0;
  // Opening links, alerts about them; none where links cannot be opened.
  virtual TerminalLinkDesktop* linkDesktop() const = 0;
  virtual void invalidateCursorRects(platform::View& view) = 0;
  // Shows the cursor at once over the view's own window, which has the
  // pointer whether or not it has the keyboard.
  virtual void setCursor(platform::View& view, platform::Cursor cursor) = 0;
  virtual void beep() = 0;
  // The application's one voice: says the text in place of what it was
  // saying (false when it cannot), stops, and whether it is speaking.
  virtual bool startSpeaking(std::string_view text) = 0;
  virtual void stopSpeaking() = 0;
  virtual bool isSpeaking() const = 0;
  // A dictionary application for a word: whether there is one, and showing
  // the word's definitions in it (false when it did not open).
  virtual bool canLookUp() const = 0;
  virtual bool lookUp(std::string_view word) = 0;
  // Activates the application and makes the window key and frontmost.
  virtual void bringForward(platform::Window& window) = 0;
  // The view's text or its selection changed: screen readers are told.
  enum class AccessibilityNotification : uint8_t { valueChanged, selectedTextChanged };
  virtual void postAccessibilityNotification(platform::View& view, AccessibilityNotification kind) = 0;
  // The application's text prompt over `parent`, the pane's window (none
  // for the key window); none when cancelled.
  virtual std::optional<std::string> promptForText(const std::string& message, const std::string& detail,
                                                   const std::string& text, const std::string& action,
                                                   platform::Window* parent) = 0;
  // A modal alert over `parent`; the process ends with status 1 once it is
  // dismissed.
  virtual void alertAndExit(std::string_view message, std::string_view information, platform::Window* parent) = 0;
};

using platform::kDeviceLeftCommand;
using platform::kDeviceLeftControl;
using platform::kDeviceLeftOption;
using platform::kDeviceLeftShift;
using platform::kDeviceRightCommand;
using platform::kDeviceRightControl;
using platform::kDeviceRightOption;
using platform::kDeviceRightShift;

// XKB key codes the view treats specially.
enum TerminalKeyCode : uint16_t {
  kKeyEscape = 9,
  kKeyReturn = 36,
  kKeyLeftControl = 37,
  kKeyLeftShift = 50,
  kKeyRightShift = 62,
  kKeyLeftOption = 64,
  kKeyCapsLock = 66,
  kKeyRightControl = 105,
  kKeyRightOption = 108,
  kKeyLeftCommand = 133,
  kKeyRightCommand = 134,
};

// The engine calls whose effect the C interface does not report back, in
// one table so that a test can see what the view sent (and pass it on).
struct TerminalSurfaceCalls {
  decltype(&plinket_surface_set_focus) set_focus = plinket_surface_set_focus;
  decltype(&plinket_surface_set_occlusion) set_occlusion = plinket_surface_set_occlusion;
  decltype(&plinket_surface_set_content_scale) set_content_scale = plinket_surface_set_content_scale;
  decltype(&plinket_surface_set_size) set_size = plinket_surface_set_size;
  decltype(&plinket_surface_set_display_id) set_display_id = plinket_surface_set_display_id;
  decltype(&plinket_surface_refresh) refresh = plinket_surface_refresh;
  decltype(&plinket_surface_draw) draw = plinket_surface_draw;
  decltype(&plinket_surface_set_color_scheme) set_color_scheme = plinket_surface_set_color_scheme;
  decltype(&plinket_surface_key) key = plinket_surface_key;
  decltype(&plinket_surface_text) text = plinket_surface_text;
  decltype(&plinket_surface_preedit) preedit = plinket_surface_preedit;
  decltype(&plinket_surface_mouse_pos) mouse_pos = plinket_surface_mouse_pos;
  decltype(&plinket_surface_mouse_button) mouse_button = plinket_surface_mouse_button;
  decltype(&plinket_surface_mouse_scroll) mouse_scroll = plinket_surface_mouse_scroll;
  decltype(&plinket_surface_binding_action) binding_action = plinket_surface_binding_action;
  decltype(&plinket_surface_paste_text) paste_text = plinket_surface_paste_text;
  decltype(&plinket_surface_read_text) read_text = plinket_surface_read_text;
  decltype(&plinket_surface_read_selection) read_selection = plinket_surface_read_selection;
};
TerminalSurfaceCalls& terminalSurfaceCalls();

// One entry of a menu the view builds: an action sent to the view (or,
// when `toFirstResponder`, to whoever is first responder), a separator, or
// a submenu.
struct TerminalMenuItem {
  std::string title;
  std::string action;  // "copy:"; empty for separators and submenus
  std::string keyEquivalent;
  uint32_t keyModifiers = 0;
  bool separator = false;
  bool toFirstResponder = false;
  std::vector<TerminalMenuItem> submenu;

  static TerminalMenuItem separatorItem() { return {.separator = true}; }
};

// The word under the pointer and where its first character sits, in view
// coordinates.
struct TerminalWord {
  std::string text;
  platform::Point position;
};

// Absolute, without NUL, an existing folder that can be searched.
bool terminalDirectoryIsAvailable(const std::string& path);

// A path with the home folder written as a tilde.
std::string terminalAbbreviateHome(const std::string& path);

struct PaneNotificationOrigin;
struct PaneNotificationSource;
struct TerminalActivityEffect;
class TerminalActivity;
class TerminalSessionMetadataModel;
struct ProgramStatusMessage;
struct ProgramStatus;
struct ActivityStatusLine;

// The remote shell the terminal is inside, as its context reports it.
struct TerminalRemoteShell {
  std::string host;
  std::optional<std::string> directory;
};

// Engine modifier bits of an event's flags.
uint32_t terminalMods(uint32_t modifierFlags);

class TerminalView : public CanvasTerminalPane,
                     public platform::TextInputClient,
                     public platform::AccessibleText,
                     public TerminalSidebarPane,
                     public JobsSidebarTerminal,
                     public AutomationTerminal,
                     public DelegatePane {
 public:
  static constexpr double kUnseenGrace = 2.0;
  static constexpr double kOverviewUnseenGrace = 0.5;
  static constexpr int kDefaultInactiveDimming = 25;
  static constexpr size_t kHangUpWindow = 16;
  static constexpr std::string_view kSurfaceFailureLine = "Orvane: could not create a terminal surface\n";

  struct Options {
    platform::Rect frame;
    plinket_app_t app = nullptr;
    std::shared_ptr<TerminalSettings> settings;
    std::weak_ptr<TerminalViewHost> host;
    std::optional<std::string> startingDirectory;
    std::optional<std::string> alias;
    TerminalUUID terminalID;
    // The last remembered working directory, used when the starting
    // directory is missing or unusable; the home folder without one.
    std::optional<std::string> rememberedDirectory;
    // The desktop the view reads; required.
    std::shared_ptr<TerminalViewEnvironment> environment;
    // The process's switch unless a test gives its own.
    SecureInput* secureInput = nullptr;
  };

  static std::shared_ptr<TerminalView> make(Options options);
  ~TerminalView() override;

  // Set by the creator before the view enters a window.
  std::optional<std::string> launcherCompletionID;
  std::optional<bool> launcherSucceeded;
  std::optional<std::string> launchCommand;
  bool passwordInput = false;
  // Whether the program's child has exited, from the session metadata.
  bool childExited = false;

  TerminalUUID terminalID() const override { return terminalID_; }
  Uuid paneID() const override { return terminalID_; }
  std::string paneKind() const override { return "terminal"; }
  const TerminalUUID& paneKey() const override { return paneKey_; }
  const TerminalUUID& notificationID() const { return notificationID_; }
  std::optional<std::string> alias() const override { return alias_; }
  void setAlias(std::optional<std::string> alias) override;
  std::string workingDirectory() const override { return workingDirectory_; }
  plinket_app_t app() const { return app_; }
  plinket_surface_t surface() const { return surface_; }
  bool hasSurface() const override { return surface_ != nullptr; }
  int64_t foregroundPID() const override;
  bool waitsAtPrompt() const override;
  std::optional<std::string> runningCommand() const override;
  std::shared_ptr<AutomationWindow> terminalWindow() const override;
  bool surfaceFailed() const { return surfaceFailed_; }
  bool surfaceSeen() const { return surfaceSeen_; }
  bool everSeen() const { return everSeen_; }
  bool hasPendingUnseen() const { return pendingUnseen_ != nullptr; }
  TerminalSettings& settings() const { return *settings_; }
  void setEnvironment(std::shared_ptr<TerminalViewEnvironment> environment) { environment_ = std::move(environment); }

  // The view is its surface's userdata.
  static TerminalView* fromUserdata(void* userdata) { return static_cast<TerminalView*>(userdata); }
  void* userdata() { return this; }
  // The terminal a view is; none for a view that is no terminal.
  static std::shared_ptr<TerminalView> fromView(platform::View* view);
  TerminalView* asTerminal() override { return this; }
  std::shared_ptr<TerminalView> sharedSelf();
  std::weak_ptr<TerminalView> weakSelf();

  // Set once by the delegate when it makes the view.
  std::function<void()> onZoomChange;
  std::function<void()> onWorkingDirectoryChange;
  std::function<void()> onPaneFocus;
  std::function<void(bool confirm)> onCloseRequest;
  std::function<void(TerminalView&)> onSurfaceReady;
  std::function<void(TerminalView&)> onSurfaceFailure;

  // Key window, and this view its first responder.
  bool isKeyFirstResponder() const;

  // Secure keyboard entry.
  bool wantsSecureInput() const { return manualSecureInput_ || passwordInput; }
  bool manualSecureInput() const { return manualSecureInput_; }
  // Kept output was replayed into the surface, the shell has reported in
  // and no command has run since: the terminal shows only what it kept.
  bool nothingRanSinceRestore() const;
  bool secureInputActive() const;
  void toggleManualSecureInput() override;

  // Surface control.
  void resizeSurface(bool force) override;
  void updateFocus();
  void updateColorScheme();
  // Text and keys straight to the surface, as typed; nothing without one.
  void sendText(std::string_view text);
  void sendKey(const plinket_input_key_s& key);
  // The grid's number of rows; 0 without a surface.
  int64_t gridRows() const;
  void reportCell();
  void setSeen(bool seen, double grace);
  void shutdown() override;
  // Runs `end` as the terminal shuts down, while its surface still lives,
  // unless the returned token was let go of first.
  [[nodiscard]] std::shared_ptr<void> untilShutdown(std::function<void()> end);
  // The terminal's one question about a program's clipboard access, held
  // while the token lives; none while another holds it.
  [[nodiscard]] std::shared_ptr<void> holdClipboardQuestion();
  // How many such questions have ended: a read asked before the last one
  // ended was asked while it was open, or before it.
  uint64_t clipboardQuestionsEnded() const { return clipboardQuestionsEnded_; }
  // The inspector window (TerminalViewInspector.cpp): shown by the menu
  // command, and on the engine's requests for this terminal's surface.
  void showInspector();
  void queueInspectorAction(plinket_action_inspector_e action);
  void queueInspectorRender();
  const std::shared_ptr<TerminalInspectorController>& inspectorController() const { return inspectorController_; }
  void forgetInspector(const TerminalInspectorController& controller);
  void closeInspector();
  // Hangs up the programs up to 16 terminals ahead of the shutdowns, and
  // ticks the engine after each.
  static void shutdown(std::span<const std::shared_ptr<TerminalView>> views);
  void recordActivity(const TerminalEvent& event);
  // Closes a launcher terminal once its program succeeded and exited.
  void closeSuccessfulLauncherIfExited();

  // What the canvas reads of the terminal.
  std::optional<GridSize> surfaceGrid() const override;
  std::optional<std::string> viewportText() const override;
  int displayWidth(char32_t character) const override;
  std::shared_ptr<platform::View> makeSearchBar() const override;
  void refreshSurface() override;

  // Text reads: UTF-8 bytes, or the text with invalid bytes replaced.
  std::optional<std::string> readTextData(const TerminalTextRange& range) const;
  std::optional<std::string> readText(const TerminalTextRange& range) const;

  // View overrides.
  void viewDidMoveToWindow() override;
  void layout() override;
  void viewDidChangeBackingProperties();
  void viewDidChangeEffectiveAppearance();
  bool acceptsFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // Keyboard.
  void keyDown(const platform::KeyEvent& event) override;
  void keyUp(const platform::KeyEvent& event) override;
  void flagsChanged(const platform::KeyEvent& event) override;
  // A chord the window's shortcuts left, taken when it is a binding the
  // engine can perform; any other key goes on to the main menu's keys and
  // then comes down as a key.
  bool performKeyEquivalent(const platform::KeyEvent& event);
  // A chord of the engine's end of search pressed in this terminal's find
  // field: the field has the keyboard while the search runs, so the
  // terminal's own bindings would never see it. True when it ended the
  // search.
  bool endSearchFromField(const platform::KeyEvent& event);

  // Text input client.
  void insertText(std::string_view text) override;
  void setMarkedText(std::string_view text, platform::TextRange selected) override;
  void unmarkText() override;
  bool hasMarkedText() const override { return !marked_.empty(); }
  platform::TextRange markedRange() const override;
  platform::TextRange selectedRange() const override { return markedSelection_; }
  platform::Rect firstRectForCharacterRange(platform::TextRange range) override;
  // Never acted on; it only tells that the input method passed the key on.
  void doCommand(std::string_view /*selector*/) override { keyPassedOn_ = keyText_.has_value(); }

  // Pointer.
  void updateTrackingAreas();
  const std::optional<platform::TrackingArea>& trackingArea() const { return tracking_; }
  std::vector<platform::CursorRect> cursorRects() const override;
  std::vector<platform::TrackingArea> trackingAreas() const override;
  platform::Cursor pointerCursor() const { return pointerCursor_; }
  bool mouseDownCanMoveWindow() const { return false; }
  void mouseDown(const platform::MouseEvent& event) override;
  void mouseUp(const platform::MouseEvent& event) override;
  void rightMouseDown(const platform::MouseEvent& event) override;
  void rightMouseUp(const platform::MouseEvent& event) override;
  void otherMouseDown(const platform::MouseEvent& event) override;
  void otherMouseUp(const platform::MouseEvent& event) override;
  void mouseMoved(const platform::MouseEvent& event) override;
  void mouseDragged(const platform::MouseEvent& event) override;
  void rightMouseDragged(const platform::MouseEvent& event) override;
  void otherMouseDragged(const platform::MouseEvent& event) override;
  void scrollWheel(const platform::ScrollEvent& event) override;
  // A scroll with the momentum phase the desktop reported after the fingers
  // lifted; the values are the engine's codes.
  enum class ScrollMomentum : uint8_t { none = 0, began = 1, changed = 3, ended = 4, cancelled = 5 };
  void scroll(const platform::ScrollEvent& event, ScrollMomentum momentum);
  void mouseExited(const platform::MouseEvent& event);
  void clearMouseHover();
  // Presentation: title, zoom, focus dimming and the pane's own colours.
  static constexpr size_t kTitleLimit = 256;
  std::optional<std::string> customTitle() const override { return customTitle_; }
  // Cleaned and trimmed; empty or none shows the program's title again.
  void setCustomTitle(std::optional<std::string> title) override;
  std::string paneTitle() const override { return customTitle_ ? *customTitle_ : reportedTitle_; }
  void setPaneTitle(std::string title) { reportedTitle_ = std::move(title); }
  void promptForTitle();
  double zoomFactor() const override { return zoomFactor_; }
  void setZoomFactor(double factor) override;
  bool fontZoomed() const;
  // Takes the zoom from the engine's font size after a font-size action.
  void noteFontSize();
  bool isPaneFocused() const override { return isPaneFocused_; }
  // The SSH session's agent channel is live; the pane's chrome marks it.
  bool hasAgentChannel() const override;
  void setPaneFocused(bool focused);
  int inactiveDimming() const override { return inactiveDimming_; }
  void setInactiveDimming(int percent) override;
  // The pane's own background, else the window's, opaque.
  CanvasColor dimmingBackground() const override;
  // The window's colour for the agent-channel border; none outside a pane
  // window.
  std::optional<CanvasColor> agentChannelColor() const override;
  TerminalColor imageForeground() const;
  // Its row in the sidebar's terminal list.
  Kind sidebarKind() const override { return Kind::terminal; }
  TerminalSidebarContent sidebarContent() const override;
  bool isSidebarFocused() const override { return isPaneFocused_; }
  bool hasCustomTitle() const override { return customTitle_.has_value(); }
  std::string paneIdentifier() const override { return terminalID_.hex(); }
  bool sidebarJobsFolded() const override { return sidebarJobsFolded_; }
  void setSidebarJobsFolded(bool folded) override;
  void acknowledgeNotification() override;
  void clearFinishedSidebarEntries() override;
  void toggleCompletionTracking(const StatusLine& line) override;
  void toggleReportedTasks(const StatusLine& line) override;
  void dismissSidebarLine(const StatusLine& line) override;
  // A running upload or download, cancelled on the remote side too.
  bool canCancelTransfer(const StatusLine& line) const override;
  void cancelTransfer(const StatusLine& line) override;
  bool hasEngineSurface() const override { return surface_ != nullptr; }
  // Dropped files are being uploaded to the remote host: the upload
  // overlay covers the pane.
  bool isUploadingDroppedFiles() const { return uploadOverlay() != nullptr; }

  // An engine action aimed at this terminal; false leaves it to the
  // engine's own handling.
  bool handle(const plinket_action_s& action);
  const std::string& reportedTitle() const { return reportedTitle_; }
  const std::optional<TerminalColor>& paneBackground() const { return paneBackground_; }
  const std::optional<TerminalColor>& paneForeground() const { return paneForeground_; }
  // Notifications: the event goes to the application's controller, named
  // after this terminal; a program's request is recorded first.
  struct NotificationCommand {
    std::optional<std::string> text;
    std::optional<std::string> directory;
  };
  void postNotification(const PaneNotificationSource& source, const std::optional<NotificationCommand>& command,
                        const std::optional<std::string>& program, bool recorded);
  PaneNotificationOrigin notificationOrigin() const;
  // Brings the window forward and the pane into focus.
  void comeForward();
  std::optional<TerminalRemoteShell> remoteShell;

  // The program in the foreground of the terminal: asked of the engine
  // once per turn of the main queue, and of the process table again only
  // for a new process or, once a second, when it may have been replaced.
  static constexpr double kIdentityRecheck = 1.0;
  std::optional<std::string> applicationName() override;
  std::optional<std::string> applicationInterpreter() override;
  // A remote shell reported itself, or the foreground program is a remote
  // client (ssh, mosh...).
  bool isRemoteSession() override;
  // A remote client runs anywhere in the foreground group, as ssh does
  // under a wrapper: what the terminal shows now comes from afar.
  bool remoteClientInFront();
  // Changes the activity's session metadata; a change refreshes the
  // status, no change does nothing more.
  void updateSessionMetadata(const std::function<bool(TerminalSessionMetadataModel&)>& change);
  // Expires reported progress at its deadline (a passed one next turn).
  void scheduleProgressExpiry();
  bool hasPendingProgressExpiry() const { return progressExpiry_ != nullptr; }
  // Carries out the activity model's effects in their order.
  void perform(std::span<const TerminalActivityEffect> effects);
  // The activity model of the terminal's program: its finished commands
  // and their results.
  const TerminalActivity& activity() const { return *activity_; }
  // The rows of the terminal's uploads, downloads and forwards.
  void setTransferRecords(std::vector<ProgramStatus> records);
  // A shell command ended (exit code none when the shell reported none).
  void finishCommand(std::optional<int> exitCode, uint64_t durationNs);
  // A decoded program-status message for the activity model; focused is
  // whether the user is looking at this terminal.
  void receiveStatus(const ProgramStatusMessage& message, bool focused);
  // What the sidebars do with the terminal's rows. The program a running
  // local command is named after is the foreground one.
  std::vector<ProgramStatus> plainActivityRecords();
  // The terminal as the jobs sidebar lists it.
  ActivityList::Pane activityPane(int number, std::string workspace);
  void clearFromActivity(const ActivityClearance::Item& item) override;
  void toggleActivityFold(const std::string& id) override;
  void scheduleStatusRefresh() override { scheduleControlsRefresh(); }
  void dismissFinishedJobs();
  void acknowledgeNavigatorAttention();
  void dismissSidebarLine(const ActivityStatusLine& line) override;
  // What the canvas navigator shows of the terminal's attention.
  std::optional<std::string> navigatorAttention() const override;
  std::function<void(const std::string& command)> onCloseForwards;
  // A remote shell, or the engine's view of a running program.
  bool needsCloseConfirmation() const;

  // Binding actions and menu commands.
  bool binding(std::string_view action);
  void applyZoomFactor() override;
  // A responder action of the menus ("copy:", "closeFromMenu:" ...); false
  // for one the view does not know.
  bool performAction(std::string_view action);
  bool validateAction(std::string_view action) const;
  std::vector<TerminalMenuItem> contextMenu() const;
  std::optional<TerminalWord> wordUnderPointer() const;
  // Shows the word's definitions in the desktop's dictionary; beeps when
  // there is no word or nothing took it.
  void lookUp(const std::optional<TerminalWord>& word);
  std::optional<std::string> selectedText() const;

  // The find bar: the engine searches, the bar shows and steers it.
  static constexpr double kShortNeedleDelay = 0.3;
  TerminalSearchBar* searchBar() const;
  void showSearch(std::optional<std::string> needle, bool focusField);
  // Debounced: a needle of one or two characters waits for a pause.
  void search(const std::string& needle);
  // Sends a search still waiting out its pause at once.
  void performPendingSearch();
  void hideSearch();
  void updateSearchCount();
  // The engine's reports; a negative value clears the count.
  void searchTotalReported(int64_t total);
  void searchSelectedReported(int64_t selected);
  std::optional<int> searchTotal() const { return searchTotal_; }
  std::optional<int> searchSelected() const { return searchSelected_; }

  // Links in the output.
  void openLink(const std::string& target, bool isHyperlink, bool preview);
  TerminalLinkOutcome linkOutcome(const std::string& target, bool isHyperlink, bool preview) const;
  void performLinkOutcome(const TerminalLinkOutcome& outcome, const std::string& display);
  void showLinkTarget(const std::optional<std::string>& target);
  // Where the hover preview finds the local file a link shows; none when
  // the link gets no preview.
  std::optional<LinkHoverPreview::URLSource> hoverPreviewSource(const std::string& target);
  void dismissLinkHoverPreview() {
    if (linkHoverPreview_) linkHoverPreview_->dismiss();
  }
  static platform::Cursor cursor(plinket_action_mouse_shape_e shape);
  void setPointer(platform::Cursor cursor);

  // Files dragged onto the pane, and text dropped from the application.
  bool acceptsDrop(const platform::Pasteboard& pasteboard, bool sourceAllowsCopy) const;
  bool performDrop(const platform::Pasteboard& pasteboard, bool sourceAllowsCopy, uint32_t modifierFlags);
  bool acceptsDragging(const platform::DraggingInfo& info) const override;
  bool performDragOperation(const platform::DraggingInfo& info) override;
  bool pasteDropped(std::string_view text) override;
  // The remote session's upload, which may take dropped files for its host
  // (never offered while Option is held); true when it took them.
  std::function<bool(const platform::Pasteboard&)> onUploadDrop;

  // Whether a click shows the context menu, and the engine's side of it.
  // Ctrl is also the link's modifier here: a Ctrl-click on a link opens
  // it, anywhere else it is the secondary click it is under AppKit.
  bool menuForEvent(const platform::MouseEvent& event, bool secondaryButton);
  bool showContextMenu(const platform::MouseEvent& event);
  const std::optional<platform::Point>& lastMousePoint() const { return lastMousePoint_; }
  // What a link's preview and click are held with, as the engine takes
  // them: Ctrl, since the desktop owns Super with the pointer.
  static constexpr uint32_t kLinkModifier = platform::kModifierControl;
  bool linkHoverCommandHeld() const { return linkHoverCommandHeld_; }

  // Screen readers: a read-only text area holding the visible screen.
  static constexpr double kAccessibilityCacheLifetime = 0.1;
  static constexpr double kAccessibilitySelectionDelay = 0.1;
  static constexpr double kAccessibilityValueDelay = 0.5;
  static constexpr double kAccessibilityObserverLifetime = 60.0;
  static constexpr std::string_view kAccessibilityRole = "AXTextArea";
  static constexpr std::string_view kAccessibilityHelp =
      "Terminal output visible in this pane. Scroll the terminal to read earlier output.";
  struct AccessibilitySelection {
    std::string text;
    TerminalAccessibilityRange range = TerminalAccessibleText::unavailable;
  };
  bool isAccessibilityElement() const { return true; }
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::textArea,
            .label = accessibilityLabel(),
            .help = std::string(kAccessibilityHelp),
            .readOnly = true};
  }
  // The visible screen and the cursor's place in it, as the desktop's
  // screen readers get them; none without a surface.
  std::optional<Content> accessibleText() const override;
  std::optional<Content::Selection> shownSelection(std::string_view text) const;
  std::string_view accessibilityRole() const { return kAccessibilityRole; }
  std::string accessibilityLabel() const { return paneTitle(); }
  std::string_view accessibilityHelp() const { return kAccessibilityHelp; }
  std::string accessibilityValue();
  int64_t accessibilityNumberOfCharacters();
  TerminalAccessibilityRange accessibilityVisibleCharacterRange();
  int64_t accessibilityLine(int64_t index);
  TerminalAccessibilityRange accessibilityRange(int64_t line);
  TerminalAccessibilityRange accessibilityRangeForIndex(int64_t index);
  std::optional<std::u16string> accessibilityString(TerminalAccessibilityRange range);
  std::optional<std::string> accessibilitySelectedText();
  TerminalAccessibilityRange accessibilitySelectedTextRange();
  TerminalAccessibleText accessibilitySnapshot();
  std::optional<AccessibilitySelection> accessibilitySelection();
  void scheduleAccessibilityValueCheck();
  void scheduleAccessibilitySelectionChange();
  void clearAccessibilityState();
  // New output: the next question reads the screen again.
  void forgetAccessibilityCache() { accessibilityCache_.reset(); }

  // ---- The delegate's pane and terminal (TerminalViewPane.cpp) ----
  std::shared_ptr<TerminalCanvasView> canvasView() const override;
  std::optional<PaneFacts> facts() const override;
  std::optional<TerminalSession::Pane> savedPane() const override;
  // Closes the terminal as its menu's Close does.
  void close() override;
  std::optional<std::string> searchBarText() const override;
  // The engine picks the selected match itself, so `skipping` is a
  // preview's only.
  void showSearch(std::optional<std::string> needle, int64_t skipping) override;
  void findNext(bool forward) override;
  void useSelectionForFind() override;
  // The whole screen's text, scrollback included.
  void readText(std::function<void(std::optional<std::string>)> completion) override;
  // The engine sizes a terminal's font from the configuration itself; only
  // a preview's page follows the scale.
  void setFontScale(double /*scale*/) override {}
  platform::Rect bounds() const override { return View::bounds(); }
  bool isHiddenOrHasHiddenAncestor() const override { return View::isHiddenOrHasHiddenAncestor(); }
  // The close-surface callback's handler; false when the view has none.
  bool closeRequested(bool needsConfirm);
  // The history's bytes, none when the engine could not write them.
  std::optional<std::string> outputHistory(int lines);
  // The engine's text of the screen (or of scrollback and screen), styled
  // or plain, at most `lines` last lines when not 0; none when the read
  // failed.
  std::optional<std::string> readScreen(bool screenOnly, bool styled, int64_t lines);
  // Runs `then` on the main queue once the terminal has applied what its
  // program wrote before this call, or half a second on, or once the view
  // or its surface is gone: a read of the screen then sees that output.
  void afterOutputApplied(std::function<void()> then);
  // None when the engine cannot tell.
  std::optional<TerminalInputState> inputState();
  // The command lines of the last `prompts` prompts, newest first, each
  // ended by a NUL; none when the read failed.
  std::optional<std::string> commandInputs(int64_t prompts);
  // The command at an engine position with its output, cut to `lines`
  // last lines when not 0; none when the read failed.
  std::optional<TerminalCommandRead> readCommand(bool styled, int64_t lines, int64_t position);
  std::vector<std::string> runningCommands() const;
  // The completed commands the shell reported, newest first.
  std::vector<TerminalCommandResult> recentResults() const;
  std::optional<TerminalLastCommand> lastCommand() const;
  void setLaunch(std::optional<std::string> command, std::optional<std::string> completionID);
  // n of its own cells plus padding wide, 24 rows plus padding high.
  platform::Size measuredTerminalSize(int columns) const;
  // The engine's cell width in pixels; 0 when unknown.
  double surfaceCellWidth() const;
  // The size in points the configuration asks of a new window's terminal,
  // padding included; none unless it sets both a width and a height in
  // cells.
  std::optional<platform::Size> initialSize() const { return initialSize_; }

  // ---- The remote side: SSH session, forwards and copies ----
  // (TerminalViewRemote.cpp)
  bool hasRemoteShell() const { return remoteShell.has_value(); }
  // Replaces the view's SSH control session.
  void setSSHSession(int32_t pid, const std::string& socket, bool shared, const std::string& sshPath);
  std::shared_ptr<SSHSession> sshSession() const;
  // Opens a forward (its local port) or closes one, completing on the
  // main thread.
  void forward(const ForwardTarget& target, std::function<void(std::expected<int64_t, QueryFailure>)> done);
  void closeForward(const ForwardTarget& target, std::function<void(std::expected<void, QueryFailure>)> done);
  // Where a copy reads or writes; refused unless the terminal is an idle
  // local shell or a remote shell with a live SSH session.
  std::expected<TerminalCopyEndpoint, QueryFailure> copyEndpoint() const;
  // Transfers over the terminal's SSH session; the paths they produced.
  void download(const std::vector<std::string>& remote, const std::string& to, bool force,
                TerminalCopyDone done);
  // No destination: a fresh temporary folder on the host.
  void upload(const std::vector<std::string>& local, const std::optional<std::string>& destination,
              bool force, TerminalCopyDone done);
  // The view as its remote operations see it; shares the view's ownership.
  std::shared_ptr<TerminalRemoteView> remoteView() const;

 private:
  // Stops the view's transfers and lets go of its session when the view
  // shuts down.
  void endRemoteWork();
  // Starts closing the forward whose row the record is; false when the
  // record stands for no forward of the session.
  bool closeForwardOf(const ProgramStatus& record);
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
  class Remote;
  Remote& remote() const;
  mutable std::shared_ptr<Remote> remote_;  // made on first use

  std::shared_ptr<TerminalInspectorController> inspectorController_;
  explicit TerminalView(Options options);

  std::optional<TerminalProcessInspector::Identity> foregroundIdentity();
  TerminalAccessibleText currentAccessibilitySnapshot(platform::DispatchInstant now);
  const TerminalAccessibleText& answerAccessibility();
  void checkAccessibilityValue();

  struct SurfaceGeometry {
    double scale = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::optional<uint32_t> display;
    friend bool operator==(const SurfaceGeometry&, const SurfaceGeometry&) = default;
  };

  TerminalPanelHost* panel() const;
  TerminalUploadOverlay* uploadOverlay() const;
  bool applicationActive() const { return environment_->applicationIsActive(); }
  double backingScale() const;
  bool createSurface();
  void surfaceCreationFailed();
  void startProgram();
  void updateOutputFocus();
  void showPanelSecureInput();
  void scheduleControlsRefresh();
  void occludeNow();
  void cancelPendingUnseen();
  static void hangUp(TerminalView& view);

  uint32_t unshiftedCodepoint(const platform::KeyEvent& event) const;
  void sendKey(const platform::KeyEvent& event, uint32_t action, const std::string* text, bool composing,
               uint32_t translationFlags);
  uint32_t translationFlags(const platform::KeyEvent& event) const;
  bool dispatchKeyBeforeEngine(const platform::KeyEvent& event);
  void blockLink(const std::string& message, const std::string& display);
  void later(std::function<void(TerminalView&)> work);
  void reportWorkingDirectory(const std::string& directory);
  void changeColor(const plinket_action_color_change_s& change);
  void changeConfiguration(plinket_config_t config);
  void ringBell();
  void programStatus(std::string_view json);
  void reportTitle(std::string title);
  void desktopNotification(std::string title, std::string body);
  void reportProgress(const plinket_action_progress_report_s& report);
  void reportChildExited();
  // Closes the terminal once its startup shell ended as the account's
  // shell's end would: normally, after the abnormal-exit time.
  void closeIfStartupShellEnded(uint64_t runtimeMs);
  void pointerMoved(const platform::MouseEvent& event);
  void sendButton(plinket_input_mouse_state_e state, plinket_input_mouse_button_e button, uint32_t flags);
  void primaryPress(const platform::MouseEvent& event, plinket_input_mouse_button_e button);

  bool manualSecureInput_ = false;
  plinket_app_t app_;
  std::shared_ptr<TerminalSettings> settings_;
  std::weak_ptr<TerminalViewHost> host_;
  std::shared_ptr<TerminalViewEnvironment> environment_;
  SecureInput& secureInput_;
  std::shared_ptr<void> secureInputObserver_;
  TerminalUUID terminalID_;
  TerminalUUID paneKey_ = TerminalUUID::random();
  TerminalUUID notificationID_ = TerminalUUID::random();
  std::optional<std::string> alias_;
  std::string workingDirectory_;
  TerminalCommandHistory commandHistory_;
  // The line of the command that last started or ended, as the engine
  // gives it; empty when it cannot be read.
  std::string lastCommandLine();
  bool launcherCloseRequested_ = false;
  // The surface runs the startup shell, which the engine was handed as a
  // command and so keeps open once it ends.
  bool runsStartupShell_ = false;
  bool shellEndCloseRequested_ = false;
  bool restoredOutput_ = false;
  // The shell's integration reports its directory at every prompt and the
  // end of every command it ran.
  bool shellReported_ = false;
  bool commandStarted_ = false;
  std::unique_ptr<TerminalActivity> activity_;
  bool hadOutputFocus_ = false;
  bool surfaceFailed_ = false;
  plinket_surface_t surface_ = nullptr;
  std::optional<SurfaceGeometry> surfaceGeometry_;
  std::optional<platform::Size> initialSize_;
  // The program waits for the pane's settled size: the first once the
  // turn that made the surface has ended.
  enum class ProgramStart { held, awaitingSize, started };
  ProgramStart programStart_ = ProgramStart::held;
  std::optional<bool> darkScheme_;
  bool surfaceSeen_ = true;
  bool everSeen_ = false;
  std::unique_ptr<platform::DispatchTimer> pendingUnseen_;
  platform::DispatchInstant pendingUnseenDeadline_ = platform::DispatchInstant::max();
  bool resizedUnseen_ = false;

  std::string reportedTitle_ = "Orvane";
  std::optional<std::string> customTitle_;
  double zoomFactor_ = 1.0;
  bool isPaneFocused_ = true;
  bool sidebarJobsFolded_ = true;
  int inactiveDimming_ = kDefaultInactiveDimming;
  std::optional<TerminalColor> paneBackground_;
  std::optional<TerminalColor> paneForeground_;
  std::optional<int> searchTotal_;
  std::optional<int> searchSelected_;
  std::shared_ptr<bool> searchWork_;  // set to true to cancel the pending search
  std::string pendingSearch_;         // its binding action

  std::string marked_;
  platform::TextRange markedSelection_;
  std::optional<std::vector<std::string>> keyText_;
  // The input method named the key being interpreted as a command.
  bool keyPassedOn_ = false;
  // The keys whose press reached the engine; a key the window's shortcuts
  // or the menu took on its way down comes up unheard, as under AppKit.
  std::vector<uint16_t> keysDown_;
  std::vector<std::weak_ptr<std::function<void()>>> untilShutdown_;
  bool clipboardQuestionHeld_ = false;
  uint64_t clipboardQuestionsEnded_ = 0;
  std::optional<platform::TrackingArea> tracking_;
  // The menu shown last, whose actions live while it may still be chosen.
  std::shared_ptr<platform::Menu> shownMenu_;
  platform::Cursor pointerCursor_ = platform::Cursor::iBeam;
  std::optional<platform::Point> lastMousePoint_;
  bool linkHoverCommandHeld_ = false;
  // The engine names a link under the pointer, as it said last; the label
  // and preview hear of it a turn later.
  bool overLink_ = false;
  std::shared_ptr<LinkHoverPreview> linkHoverPreview_;  // made on first use

  struct ProcessIdentity {
    uint64_t pid = 0;
    std::optional<uint64_t> started;
    std::optional<std::string> executable;
    double checkedAt = 0;
    TerminalProcessInspector::Identity identity;
  };
  std::optional<ProcessIdentity> processIdentity_;
  std::unique_ptr<platform::DispatchTimer> progressExpiry_;
  // Outer: computed in this turn; inner: there is a foreground program.
  std::optional<std::optional<TerminalProcessInspector::Identity>> identityThisTurn_;
  // A refresh is due once a new answer is old enough to be checked again.
  bool identityRecheckDue_ = false;

  std::optional<std::pair<TerminalAccessibleText, platform::DispatchInstant>> accessibilityCache_;
  std::optional<platform::DispatchInstant> accessibilityQueriedAt_;
  std::optional<TerminalAccessibleText> accessibilityAnnouncedValue_;
  std::unique_ptr<platform::DispatchTimer> accessibilitySelectionWork_;
  std::unique_ptr<platform::DispatchTimer> accessibilityValueWork_;
};

}  // namespace orvane
