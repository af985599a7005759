// The shared application object: runs the main loop, tells its delegate
// that launching finished, asks it before terminating, follows whether
// any of its windows is active, and holds the application's actions. On
// a display it runs on a GtkApplication whose loop is the GLib main
// context the main queue uses; without one it runs the same loop, with
// windows that stay models.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/appkit/Event.h"

typedef struct _GtkApplication GtkApplication;
typedef struct _GSimpleActionGroup GSimpleActionGroup;
typedef struct _GDBusConnection GDBusConnection;

namespace orvane::platform {

class Menu;

enum class ActivationPolicy { regular, accessory, prohibited };

// The delegate's answer to a request to quit: quit now, stay, or decide
// later with Application::replyToApplicationShouldTerminate.
enum class TerminateReply { now, cancel, later };

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual void applicationWillFinishLaunching() {}
  virtual void applicationDidFinishLaunching() {}
  virtual TerminateReply applicationShouldTerminate() { return TerminateReply::now; }
  virtual void applicationWillTerminate() {}
  virtual void applicationDidBecomeActive() {}
  virtual void applicationDidResignActive() {}
  // The application was started again while it runs.
  virtual void applicationShouldHandleReopen(bool /*hasVisibleWindows*/) {}
  // The desktop asks the application to open these local files and
  // folders (the file manager's "Open With"), in the order given.
  virtual void applicationOpenFiles(const std::vector<std::string>& /*paths*/) {}
};

class Application {
 public:
  static constexpr const char* kIdentifier = "dev.orvane.Orvane";
  static constexpr const char* kName = "Orvane";

  static Application& shared();

  // Connects to the desktop; once per process, before run(). The error is
  // a sentence for the user.
  static std::expected<void, std::string> openDisplay();
  // The first step of openDisplay alone: the connection, and GDK's display
  // ready for what needs nothing else (the GPU's set-up), while the rest of
  // the opening (styles, the desktop's settings) follows.
  static std::expected<void, std::string> connectDisplay();
  static bool hasDisplay();

  // Not retained: the caller keeps the delegate alive.
  ApplicationDelegate* delegate() const { return delegate_; }
  void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }
  // The application's own objects go on the bus here, before its name is
  // asked for, so that a caller who sees the name never misses them; they
  // come off when this instance leaves the bus (another one runs).
  std::function<void(GDBusConnection*)> onRegisterOnBus;
  std::function<void()> onLeaveBus;

  // Linux has no Dock or menu bar to leave: the policy is kept for those
  // who ask, and windows behave alike under each.
  ActivationPolicy activationPolicy() const { return policy_; }
  bool setActivationPolicy(ActivationPolicy policy);

  // Finishes launching on the first run, then runs the main loop until
  // the application terminates or stop() is called. When another instance
  // already runs, that one is activated (unless this start hands it
  // something to do instead) and run() returns at once.
  void run();
  void setActivatesRunningInstance(bool activates) { activatesRunningInstance_ = activates; }
  // File URIs from the command line (the file manager's "Open With"):
  // handed to the running instance, or to this one's delegate once it
  // has launched.
  void setFilesToOpen(std::vector<std::string> uris) { filesToOpen_ = std::move(uris); }
  void stop();
  bool isRunning() const { return running_; }
  // False when another instance was running and was shown instead.
  bool hasLaunched() const { return launched_; }

  // Asks the delegate, then tells it the application will terminate and
  // ends run().
  void terminate();
  void replyToApplicationShouldTerminate(bool shouldTerminate);
  // Tells the delegate the application will terminate and ends run(),
  // without asking: for when nothing is left to ask about.
  void terminateWithoutAsking();
  // An ending signal: the session or a `kill` ends the application.
  void endSession();
  // The session manager asks whether the session may end: the quit is
  // asked as the system's; once turned down, the log-out is held back
  // until the manager gives it up, and later quits are the user's again.
  void askToEndSession();
  // The desktop is ending the session (its session manager asked, or an
  // ending signal came): the quit asks no question nobody can answer.
  bool isSessionEnding() const { return sessionEnding_; }

  bool isActive() const { return active_; }
  // Brings the key window, or the first visible one, to the front.
  void activate();
  // Called by window backends when the desktop activates or deactivates
  // a window.
  void windowActivityChanged();
  // The desktop's token that lets the next window brought forward take
  // the focus (as a clicked notification gives one); taken by that window.
  void setActivationToken(std::string token) { activationToken_ = std::move(token); }
  std::optional<std::string> takeActivationToken() { return std::exchange(activationToken_, std::nullopt); }

  // The modifier keys the keyboard holds now, as ModifierFlags; none
  // without a display.
  static uint32_t currentModifierFlags();

  // The event being dispatched, or null between events.
  const Event* currentEvent() const { return currentEvent_; }
  // Local monitors see each event of their mask before any window routes
  // it, in the order added; one may change the event or return none to
  // drop it.
  using EventMonitor = std::function<std::optional<Event>(const Event&)>;
  uint64_t addLocalMonitor(EventMask mask, EventMonitor monitor);
  void removeMonitor(uint64_t monitor);
  // What windows call: the monitors' verdict, then the event made current
  // for the length of `dispatch`.
  void dispatchEvent(const Event& event, const std::function<void(const Event&)>& dispatch);

  // The application's own actions, reachable as "app.<name>" from every
  // window but never exported on the session bus, where any process of
  // the user could call them.
  GSimpleActionGroup* actions();
  GtkApplication* gtkApplication() const { return gtk_; }

  // The main menu: the windows that show it show the new one, and a
  // key-down their views pass on goes to its key equivalents.
  void setMainMenu(std::shared_ptr<Menu> menu);
  Menu* mainMenu() const { return mainMenu_.get(); }

 private:
  Application() = default;
  bool startGtk();
  void followSessionEnd();
  void sessionEnded();
  void finishLaunching();
  void finishTermination();
  void updateActive();

  struct Monitor {
    uint64_t id;
    EventMask mask;
    EventMonitor handler;
  };

  ApplicationDelegate* delegate_ = nullptr;
  std::vector<Monitor> monitors_;
  uint64_t nextMonitor_ = 1;
  const Event* currentEvent_ = nullptr;
  ActivationPolicy policy_ = ActivationPolicy::prohibited;
  GtkApplication* gtk_ = nullptr;
  GSimpleActionGroup* actions_ = nullptr;
  std::shared_ptr<Menu> mainMenu_;
  bool launched_ = false;
  bool activatesRunningInstance_ = true;
  std::vector<std::string> filesToOpen_;
  bool running_ = false;
  bool stopRequested_ = false;
  bool awaitingTerminateReply_ = false;
  // While the delegate asks whether to quit, and whether the session ended
  // meanwhile.
  bool asking_ = false;
  bool endAfterQuestion_ = false;
  // The session manager's hold on a log-out the user turned down.
  unsigned logOutHold_ = 0;
  bool sessionEnding_ = false;
  bool active_ = false;
  bool activeCheckQueued_ = false;
  std::optional<std::string> activationToken_;
};

}  // namespace orvane::platform
