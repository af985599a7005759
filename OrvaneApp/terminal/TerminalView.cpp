// The view's life with its surface: creation, geometry, focus, occlusion
// and shutdown. Input and text reads live in the TerminalView*.cpp files
// beside this one.
#include "OrvaneApp/terminal/TerminalView.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <utility>

#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/terminal/KeptOutputStore.h"
#include "OrvaneApp/terminal/TerminalNotificationController.h"
#include "OrvaneApp/terminal/TerminalSurfaceReads.h"
#include "platform/appkit/Menu.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Bundle.h"

namespace orvane {

using platform::DispatchQueue;

// Gives a pane its engine surface when it enters a window, keeps the surface's size, colours,
// focus and visibility in step with the view, and frees it at shutdown. The program is held back
// at creation and started from a later turn of the main queue, once resizeSurface has recorded a
// geometry. surface_ is the state the methods share: it is null before creation and after
// shutdown, and they check it before they call the engine on it. Blocks and timers queued here
// hold the view weakly, so they do nothing once it is gone.
TerminalSurfaceCalls& terminalSurfaceCalls() {
  // One table for the whole process, handed out by reference: an entry that is replaced stays
  // replaced for all views until it is put back.
  static TerminalSurfaceCalls calls;
  return calls;
}

bool terminalDirectoryIsAvailable(const std::string& path) {
  // A relative path would depend on the application's own working directory. A path with a NUL
  // inside would be cut at it by c_str(), so that another directory than the one named would be
  // tested.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return false;
  struct stat info{};
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // On a directory this permission means that it may be entered, which stat does not tell.
  return access(path.c_str(), X_OK) == 0;
}

namespace {

std::string homeDirectory() {
  // An empty HOME counts as unset and falls through to the user database.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return "/";
}

}  // namespace

std::string terminalAbbreviateHome(const std::string& path) {
  const std::string home = homeDirectory();
  if (home == "/" || home.empty()) return path;
  if (path == home) return "~";
  // The character after the prefix must be a slash: with /home/user as home, /home/user/src
  // becomes ~/src while /home/username stays whole.
  if (path.size() > home.size() && path.compare(0, home.size(), home) == 0 && path[home.size()] == '/') {
    return "~" + path.substr(home.size());
  }
  return path;
}

namespace {

// Both candidates are tested on disk, as a directory may be gone by the time the pane opens; the
// home directory is taken untested.
std::string startingDirectory(const TerminalView::Options& options) {
  if (options.startingDirectory && terminalDirectoryIsAvailable(*options.startingDirectory)) {
    return *options.startingDirectory;
  }
  if (options.rememberedDirectory && terminalDirectoryIsAvailable(*options.rememberedDirectory)) {
    return *options.rememberedDirectory;
  }
  return homeDirectory();
}

platform::DispatchDuration seconds(double s) {
  return std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(s));
}

}  // namespace

// The settings, host and environment are moved out of the options by the initialisers, so
// startingDirectory(options) may read only fields that stay in place, as the two directories do.
TerminalView::TerminalView(Options options)
    : CanvasTerminalPane(options.frame),
      app_(options.app),
      settings_(std::move(options.settings)),
      host_(std::move(options.host)),
      environment_(std::move(options.environment)),
      secureInput_(options.secureInput != nullptr ? *options.secureInput : SecureInput::shared()),
      terminalID_(options.terminalID),
      alias_(options.alias),
      workingDirectory_(startingDirectory(options)) {
  activity_ = std::make_unique<TerminalActivity>();
  activity_->setActivityClearance(std::make_shared<ActivityClearanceRecord>());
  updateTrackingAreas();
}

int64_t TerminalView::foregroundPID() const {
  if (surface_ == nullptr) return 0;
  const uint64_t pid = plinket_surface_foreground_pid(surface_);
  // An id that does not fit a signed 32-bit number is answered as 0, the same as no surface.
  return pid <= static_cast<uint64_t>(INT32_MAX) ? static_cast<int64_t>(pid) : 0;
}

std::shared_ptr<AutomationWindow> TerminalView::terminalWindow() const { return AutomationWindow::of(window()); }

std::shared_ptr<TerminalView> TerminalView::make(Options options) {
  auto view = std::shared_ptr<TerminalView>(new TerminalView(std::move(options)));
  // Registered here and not in the constructor, because weak_from_this is empty until a shared_ptr
  // owns the view.
  view->secureInputObserver_ = view->secureInput_.observe([weak = view->weakSelf()] {
    if (auto v = weak.lock()) {
      v->showPanelSecureInput();
      v->scheduleControlsRefresh();
    }
  });
  return view;
}

TerminalView::~TerminalView() {
  // An owner that forgot to shut the pane down must not leak the surface.
  shutdown();
}

std::weak_ptr<TerminalView> TerminalView::weakSelf() {
  // During destruction the lock yields null, so the result is an empty weak pointer and blocks
  // that hold it do nothing.
  return std::static_pointer_cast<TerminalView>(weak_from_this().lock());
}

TerminalPanelHost* TerminalView::panel() const { return dynamic_cast<TerminalPanelHost*>(superview()); }

TerminalUploadOverlay* TerminalView::uploadOverlay() const {
  TerminalPanelHost* p = panel();
  return p != nullptr ? p->uploadOverlay() : nullptr;
}

double TerminalView::backingScale() const { return window() ? environment_->backingScaleFactor(*window()) : 1.0; }

bool TerminalView::isKeyFirstResponder() const {
  const platform::Window* w = window();
  // A window keeps its first responder while another window has the keys, so both conditions are
  // needed.
  return w != nullptr && environment_->isKeyWindow(*w) && w->firstResponder() == this;
}

void TerminalView::recordActivity(const TerminalEvent& event) {
  if (settings_->onActivity) settings_->onActivity(event, *this);
}

// ---- Creation of the surface ----

void TerminalView::viewDidMoveToWindow() {
  updateFocus();
  // A view moved to another window keeps its surface, and one whose creation failed does not try
  // again.
  if (window() == nullptr || surface_ != nullptr || surfaceFailed_) return;
  if (!createSurface()) {
    surfaceCreationFailed();
    return;
  }
  if (settings_->notifications) settings_->notifications->registerTerminal(*this);
  // Sized before the handler runs so that it meets a surface with a geometry, and again after it
  // in case it changed the layout; the second call returns early when nothing did.
  resizeSurface(false);
  if (onSurfaceReady) onSurfaceReady(*this);
  resizeSurface(false);
  // The call at the top ran before there was a surface, so the engine has not been told the focus
  // yet.
  updateFocus();
  updateColorScheme();
  // The layout that placed the view sizes it later in this turn, often more
  // than once: the program starts after, at the last size.
  DispatchQueue::main().async([weak = weakSelf()] {
    if (auto view = weak.lock()) view->startProgram();
  });
}

void TerminalView::startProgram() {
  if (surface_ == nullptr || programStart_ == ProgramStart::started) return;
  if (!surfaceGeometry_) {
    // The view is still smaller than a point or out of its window; resizeSurface starts the
    // program when it first records a size.
    programStart_ = ProgramStart::awaitingSize;
    return;
  }
  programStart_ = ProgramStart::started;
  zindle_surface_start(surface_);
}

bool TerminalView::createSurface() {
  plinket_surface_config_s config = plinket_surface_config_new();
  config.platform_tag = PLINKET_PLATFORM_MACOS;
  config.nsview = static_cast<platform::View*>(this);
  config.userdata = userdata();
  config.scale_factor = backingScale();
  config.font_size = fontZoomed() ? static_cast<float>(settings_->fontSize * zoomFactor_) : 0.0f;
  config.wait_after_command = launcherCompletionID.has_value();
  // The program runs only once startProgram calls zindle_surface_start.
  config.hold_start = true;
  // The config carries bare pointers, here and for the command and the environment, so the strings
  // behind them must stay alive and unchanged until the surface is created below.
  config.working_directory = workingDirectory_.c_str();

  // A launch command runs once, whether or not it is the one used.
  std::optional<std::string> command = std::exchange(launchCommand, std::nullopt);
  // The startup shell is asked for only without a launch command. runsStartupShell_ records that
  // choice, and closeIfStartupShellEnded closes no pane without it.
  if (!command && settings_->startupShellCommand) {
    command = settings_->startupShellCommand();
    runsStartupShell_ = command.has_value();
  }
  if (!command) command = settings_->fallbackShell;
  config.command = command ? command->c_str() : nullptr;

  std::map<std::string, std::string> environment{
      {"ORVANE_TERMINAL_ID", terminalID_.hex()},
      {"_ORVANE_LOCAL_ROOT", ""},
  };
  if (settings_->querySocket) environment.emplace("ORVANE_SOCKET", *settings_->querySocket);
  // A local bash, zsh or fish announces itself and its commands from these
  // files, so that job rows and notifications can name the commands.
  static const std::string shellReports = platform::Bundle::main().resourcePath() + "/ShellIntegration/local-shell";
  environment.emplace("PLINKET_BASH_HOST_FILE", shellReports + ".bash");
  environment.emplace("PLINKET_ZSH_HOST_FILE", shellReports + ".zsh");
  environment.emplace("PLINKET_FISH_HOST_FILE", shellReports + ".fish");
  std::vector<plinket_env_var_s> vars;
  vars.reserve(environment.size());
  // The pointers lead into the map's own strings, so the map must not change after this loop.
  for (const auto& [key, value] : environment) vars.push_back({key.c_str(), value.c_str()});
  config.env_vars = vars.data();
  config.env_var_count = vars.size();

  std::optional<std::string> kept;
  // No value and an empty value differ: without one the plain call below is used, while empty
  // output still takes the history call, with a null pointer and length 0.
  if (settings_->keptOutput) kept = settings_->keptOutput->prepared(terminalID_.text());
  if (!kept) {
    surface_ = plinket_surface_new(app_, &config);
    return surface_ != nullptr;
  }
  // Taken before the shell starts: its first output would make the engine
  // refuse it.
  bool shown = false;
  surface_ = zindle_surface_new_with_history(app_, &config, kept->empty() ? nullptr : kept->data(), kept->size(),
                                             &shown);
  // This follows what the engine reports as shown, not the mere presence of kept output.
  restoredOutput_ = shown;
  return surface_ != nullptr;
}

// Without the shell's own report a started command could go unnoticed, so its absence makes the
// answer false.
bool TerminalView::nothingRanSinceRestore() const {
  // A program in the foreground has started a command that has not ended.
  return restoredOutput_ && shellReported_ && !commandStarted_ && !needsCloseConfirmation();
}

void TerminalView::surfaceCreationFailed() {
  std::fputs(kSurfaceFailureLine.data(), stderr);
  // Set before the handler is called, so that a window change made from there does not attempt
  // creation again.
  surfaceFailed_ = true;
  // The delegate's handler, when it has installed one, keeps the
  // application running.
  if (onSurfaceFailure) {
    onSurfaceFailure(*this);
    return;
  }
  environment_->alertAndExit("Unable to create terminal",
                             "libplinket could not start its renderer or shell. Check the console output.", window());
}

// ---- Geometry ----

void TerminalView::layout() { resizeSurface(false); }

// Forced, so the engine gets scale and size again even when the computed geometry is unchanged.
void TerminalView::viewDidChangeBackingProperties() { resizeSurface(true); }

void TerminalView::resizeSurface(bool force) {
  if (surface_ == nullptr || window() == nullptr) return;
  const platform::Rect b = bounds();
  // A collapsed pane keeps its last geometry, and a program still waiting for a size goes on
  // waiting.
  if (b.size.width < 1 || b.size.height < 1) return;
  const double scale = backingScale();
  const auto pixels = [scale](double points) {
    // Rounded down so the surface is not larger than the view: 100.5 points at scale 1.5 are
    // 150.75 and give 150 pixels. The clamp comes before the cast, because converting a double
    // outside the range of uint32_t is undefined.
    return static_cast<uint32_t>(std::clamp(std::floor(points * scale), 1.0, 4294967295.0));
  };
  const SurfaceGeometry geometry{scale, pixels(b.size.width), pixels(b.size.height),
                                 environment_->screenNumber(*window())};
  if (!force && surfaceGeometry_ == geometry) return;
  surfaceGeometry_ = geometry;
  terminalSurfaceCalls().set_content_scale(surface_, scale, scale);
  terminalSurfaceCalls().set_size(surface_, geometry.width, geometry.height);
  if (geometry.display) terminalSurfaceCalls().set_display_id(surface_, *geometry.display);
  // Comes after set_size, so a program that waited starts at the real size.
  if (programStart_ == ProgramStart::awaitingSize) startProgram();
  // A resize during the grace period ends it at once; surfaceSeen_ is then false and the branch
  // below puts off the redraw.
  if (pendingUnseen_) occludeNow();
  if (surfaceSeen_) {
    terminalSurfaceCalls().refresh(surface_);
  } else {
    // setSeen draws the surface when it is next seen and clears this.
    resizedUnseen_ = true;
  }
  reportCell();
}

void TerminalView::reportCell() {
  // A zoomed pane is left out, since its cells do not have the width of the configured font size.
  if (fontZoomed() || surface_ == nullptr || window() == nullptr || bounds().size.width < 1) return;
  const plinket_surface_metrics_s metrics = plinket_surface_size(surface_);
  const double scale = backingScale();
  if (metrics.cell_width_px == 0 || metrics.columns == 0 || !(scale > 0)) return;
  // Pixels become points: a cell of 16 pixels at scale 2 is 8 points wide, and 100 columns in a
  // view of 810 points leave 10 as padding.
  const double width = metrics.cell_width_px / scale;
  const double padding = std::max(0.0, bounds().size.width - width * metrics.columns);
  settings_->cellWidths.record({width, padding}, scale);
}

// ---- Colour scheme ----

void TerminalView::viewDidChangeEffectiveAppearance() { updateColorScheme(); }

void TerminalView::updateColorScheme() {
  if (surface_ == nullptr) return;
  const bool dark = environment_->darkAppearance();
  // The engine is told only when the scheme differs from the last one sent.
  if (darkScheme_ == dark) return;
  darkScheme_ = dark;
  terminalSurfaceCalls().set_color_scheme(surface_, dark ? 1 : 0);
}

// ---- Focus ----

void TerminalView::showPanelSecureInput() {
  if (TerminalPanelHost* p = panel()) p->showSecureInput(secureInputActive(), manualSecureInput_);
}

bool TerminalView::secureInputActive() const {
  // Manual secure input does not need allowed(), a password prompt does; both need the feature
  // enabled and the keys in this pane.
  return secureInput_.enabled() && isKeyFirstResponder() && applicationActive() &&
         (manualSecureInput_ || (passwordInput && secureInput_.allowed()));
}

void TerminalView::toggleManualSecureInput() {
  manualSecureInput_ = !manualSecureInput_;
  updateFocus();
}

void TerminalView::scheduleControlsRefresh() {
  if (TerminalPanelHost* p = panel()) p->scheduleControlsRefresh();
}

void TerminalView::updateOutputFocus() {
  const bool focused = applicationActive() && isKeyFirstResponder() && !isHiddenOrHasHiddenAncestor();
  // Coming back to the terminal takes its finished jobs as seen.
  if (focused && !hadOutputFocus_) dismissFinishedJobs();
  hadOutputFocus_ = focused;
}

void TerminalView::updateFocus() {
  updateOutputFocus();
  const bool keyHere = surface_ != nullptr && isKeyFirstResponder();
  // Without the keys both requests are passed as false, which withdraws what this view asked for
  // earlier.
  secureInput_.update(this, passwordInput && keyHere, manualSecureInput_ && keyHere);
  showPanelSecureInput();
  scheduleControlsRefresh();
  if (surface_ != nullptr) terminalSurfaceCalls().set_focus(surface_, isKeyFirstResponder() && applicationActive());
}

bool TerminalView::becomeFirstResponder() {
  // The window makes the view first responder only after this returns, so
  // the badge, which needs that, is refreshed then too.
  DispatchQueue::main().async([weak = weakSelf()] {
    if (auto view = weak.lock()) {
      view->updateOutputFocus();
      view->showPanelSecureInput();
    }
  });
  if (auto* paneWindow = dynamic_cast<TerminalPaneWindow*>(window())) paneWindow->paneTookFocus(*this);
  // isKeyFirstResponder() would still be false at this point, so only the window is asked, and the
  // focus and secure input below are worked out from that.
  const bool windowKey = window() != nullptr && environment_->isKeyWindow(*window());
  if (surface_ != nullptr) terminalSurfaceCalls().set_focus(surface_, windowKey && applicationActive());
  const bool asks = surface_ != nullptr && windowKey;
  secureInput_.update(this, passwordInput && asks, manualSecureInput_ && asks);
  showPanelSecureInput();
  scheduleControlsRefresh();
  if (onPaneFocus) onPaneFocus();
  // While the panel is itself restoring focus, the pane is not revealed.
  if (TerminalPanelHost* p = panel(); p != nullptr && !p->isRestoringFocus()) p->reveal(*this);
  return true;
}

bool TerminalView::resignFirstResponder() {
  // A composition does not follow the keys to another pane.
  if (!marked_.empty()) unmarkText();
  // Cleared directly, so that the next update that finds the pane focused counts as a return and
  // dismisses its finished jobs.
  hadOutputFocus_ = false;
  secureInput_.update(this);
  if (TerminalPanelHost* p = panel()) p->showSecureInput(false, manualSecureInput_);
  scheduleControlsRefresh();
  if (surface_ != nullptr) terminalSurfaceCalls().set_focus(surface_, false);
  return true;
}

// ---- Occlusion ----

void TerminalView::cancelPendingUnseen() {
  if (pendingUnseen_) pendingUnseen_->cancel();
  pendingUnseen_.reset();
  // The latest possible instant stands for no deadline.
  pendingUnseenDeadline_ = platform::DispatchInstant::max();
}

void TerminalView::occludeNow() {
  cancelPendingUnseen();
  surfaceSeen_ = false;
  if (surface_ != nullptr) terminalSurfaceCalls().set_occlusion(surface_, false);
}

void TerminalView::setSeen(bool seen, double grace) {
  if (surface_ == nullptr) return;
  if (seen) {
    everSeen_ = true;
    // Coming back within the grace period only drops the timer: the surface still counts as seen,
    // and the engine hears nothing of the interruption.
    cancelPendingUnseen();
    if (surfaceSeen_) return;
    surfaceSeen_ = true;
    terminalSurfaceCalls().set_occlusion(surface_, true);
    // Resizes made while unseen were not refreshed, so the surface is drawn at its present size
    // now.
    if (resizedUnseen_) terminalSurfaceCalls().draw(surface_);
    resizedUnseen_ = false;
    return;
  }
  if (!surfaceSeen_) return;
  const platform::DispatchInstant deadline = platform::dispatchNow() + seconds(std::max(0.0, grace));
  if (pendingUnseen_) {
    // The earliest deadline wins: with 2 seconds pending, a request for 5 is ignored and one for
    // half a second replaces it.
    if (deadline >= pendingUnseenDeadline_) return;
    cancelPendingUnseen();
  }
  // A surface never seen has nothing on screen to keep: it stops at once.
  if (!everSeen_ || !(grace > 0)) {
    occludeNow();
    return;
  }
  pendingUnseen_ = std::make_unique<platform::DispatchTimer>(DispatchQueue::main(), [weak = weakSelf()] {
    if (auto view = weak.lock()) view->occludeNow();
  });
  pendingUnseen_->schedule(deadline);
  pendingUnseenDeadline_ = deadline;
}

// ---- Launcher terminals ----

void TerminalView::closeIfStartupShellEnded(uint64_t runtimeMs) {
  // Only a run longer than the limit closes the pane. With a limit of 250, a shell that ended
  // after 250 ms keeps it open and one after 251 closes it. Launcher terminals have their own rule
  // below.
  if (!runsStartupShell_ || launcherCompletionID || runtimeMs <= settings_->abnormalExitRuntimeMs) return;
  // However often the end is reported, the close is requested once.
  if (std::exchange(shellEndCloseRequested_, true)) return;
  later([](TerminalView& view) { view.closeRequested(false); });
}

void TerminalView::closeSuccessfulLauncherIfExited() {
  // The exit and the launcher's result must both be known, and a result not yet set counts as no
  // success.
  if (!childExited || launcherSucceeded != true) return;
  if (launcherCloseRequested_) return;
  // Set before the callback, so that a call back into this method from there makes no second
  // request.
  launcherCloseRequested_ = true;
  if (onCloseRequest) onCloseRequest(false);
}

// ---- Shutdown ----

void TerminalView::shutdown() {
  dismissLinkHoverPreview();
  // Both wishes are cleared before the update, so a later focus change cannot ask for secure input
  // again.
  passwordInput = false;
  manualSecureInput_ = false;
  secureInput_.update(this);
  if (TerminalPanelHost* p = panel()) p->showSecureInput(false, false);
  cancelPendingUnseen();
  progressExpiry_.reset();
  processIdentity_.reset();
  identityThisTurn_.reset();
  clearAccessibilityState();
  if (settings_->notifications) settings_->notifications->unregisterTerminal(*this);
  // Recorded while surface_ is still set, so that another shutdown, such as the destructor's, does
  // not report the closing twice.
  if (surface_ != nullptr) recordActivity({.kind = "pane.closed"});
  if (settings_->onPaneClosed) settings_->onPaneClosed(paneKey_.hex());
  endRemoteWork();
  closeInspector();
  // Its menu would hold the keys with nothing left to act on.
  if (const std::shared_ptr<platform::Menu> menu = std::exchange(shownMenu_, nullptr)) menu->close();
  // Requests still waiting for the user are ended while the engine can
  // still take their answers.
  for (const auto& weak : std::exchange(untilShutdown_, {})) {
    if (auto end = weak.lock()) (*end)();
  }
  if (surface_ != nullptr) plinket_surface_free(surface_);
  // From here on the other methods find no surface and leave the engine alone.
  surface_ = nullptr;
  surfaceGeometry_.reset();
}

std::shared_ptr<void> TerminalView::untilShutdown(std::function<void()> end) {
  // The caller's token owns the function and the list only watches it: a request that finishes
  // early drops its token, and its end is then not called at shutdown.
  auto token = std::make_shared<std::function<void()>>(std::move(end));
  // Finished requests are swept out on each registration, which keeps the list from growing over a
  // long session.
  std::erase_if(untilShutdown_, [](const auto& weak) { return weak.expired(); });
  untilShutdown_.push_back(token);
  return token;
}

std::shared_ptr<void> TerminalView::holdClipboardQuestion() {
  // Null tells the caller that another question is already held.
  if (clipboardQuestionHeld_) return nullptr;
  clipboardQuestionHeld_ = true;
  // The token points at the view only to be non-null; it is never read.
  return std::shared_ptr<void>(static_cast<void*>(this), [weak = weakSelf()](void*) {
    if (auto view = weak.lock()) {
      view->clipboardQuestionHeld_ = false;
      ++view->clipboardQuestionsEnded_;
    }
  });
}

// Only a foreground group of another session, led by a real process, is
// hung up: never the application's own session or group.
void TerminalView::hangUp(TerminalView& view) {
  if (view.surface_ == nullptr) return;
  const uint64_t pid = plinket_surface_foreground_pid(view.surface_);
  // 0 is no process and 1 is the system's first one; a larger value than this would turn negative
  // in the cast to pid_t.
  if (pid < 2 || pid > 2147483647) return;
  // The signal goes to the group of the session's leader, found through the foreground process: if
  // shell 500 runs job 620 in its session, getsid(620) gives 500 and that shell's group is hung
  // up. A failed lookup gives -1, which the test below catches.
  const pid_t session = getsid(static_cast<pid_t>(pid));
  if (session < 2 || session == getsid(0)) return;
  const pid_t group = getpgid(session);
  if (group < 2 || group == getpgrp()) return;
  killpg(group, SIGHUP);
}

void TerminalView::shutdown(std::span<const std::shared_ptr<TerminalView>> views) {
  if (views.empty()) return;
  // With a single pane there is no other to signal ahead of time.
  if (views.size() == 1) {
    views[0]->shutdown();
    return;
  }
  size_t signalled = 0;
  for (size_t i = 0; i < views.size(); ++i) {
    // Keeps a window of panes signalled ahead of the one being shut down, so their programs can
    // end while earlier panes are closed. With a window of 4 the first pass signals panes 0 to 3
    // and the second only pane 4; signalled never goes back, so no pane is signalled twice.
    for (const size_t end = std::min(i + kHangUpWindow, views.size()); signalled < end; ++signalled) {
      hangUp(*views[signalled]);
    }
    views[i]->shutdown();
    // The application is ticked after each pane, so the engine's pending work is handled between
    // closings and not left to the end.
    if (views[i]->app_ != nullptr) plinket_app_tick(views[i]->app_);
  }
}

}  // namespace orvane
