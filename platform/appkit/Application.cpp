#include "platform/appkit/Application.h"

#include <adwaita.h>
// GSettings' backend is read, not implemented, here.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/appkit/Alert.h"
#include "platform/appkit/DoubleClickInterval.h"
#include "platform/appkit/EventTranslation.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/PointerModifiers.h"
#include "platform/appkit/SecureKeyboardEntry.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/WindowClass.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainLoop.h"

// GLib calls dbus_register before it asks the bus for the application's
// name, and dbus_unregister once this instance gives the name up or finds
// another holding it: objects put up there are in place for every caller
// that can reach the name.
struct _OrvaneApplication {
  GtkApplication parent_instance;
};
G_DECLARE_FINAL_TYPE(OrvaneApplication, orvane_application, ORVANE, APPLICATION, GtkApplication)
G_DEFINE_TYPE(OrvaneApplication, orvane_application, GTK_TYPE_APPLICATION)

static gboolean orvane_application_dbus_register(GApplication* application, GDBusConnection* connection,
                                                 const gchar* path, GError** error) {
  if (!G_APPLICATION_CLASS(orvane_application_parent_class)->dbus_register(application, connection, path, error))
    return FALSE;
  if (const auto& registered = orvane::platform::Application::shared().onRegisterOnBus) registered(connection);
  return TRUE;
}

static void orvane_application_dbus_unregister(GApplication* application, GDBusConnection* connection,
                                               const gchar* path) {
  if (const auto& left = orvane::platform::Application::shared().onLeaveBus) left();
  G_APPLICATION_CLASS(orvane_application_parent_class)->dbus_unregister(application, connection, path);
}

static void orvane_application_class_init(OrvaneApplicationClass* type) {
  G_APPLICATION_CLASS(type)->dbus_register = orvane_application_dbus_register;
  G_APPLICATION_CLASS(type)->dbus_unregister = orvane_application_dbus_unregister;
}

static void orvane_application_init(OrvaneApplication*) {}

namespace orvane::platform {

namespace {

bool g_displayConnected = false;
bool g_displayOpen = false;
bool g_finishedLaunching = false;
bool g_terminated = false;

std::string displayFailure() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  const char* named = wayland != nullptr && *wayland != 0 ? wayland : x11;
  if (named == nullptr || *named == 0) {
    return "Orvane needs a graphical desktop: neither WAYLAND_DISPLAY nor DISPLAY is set. "
           "Start it from a desktop session.";
  }
  return std::string("Orvane could not connect to the display \"") + named + "\". Check that the desktop session is running.";
}

// The desktop ends a session, and `kill` a process, with one of these: the
// application quits as it does when the system quits it, saving what it
// keeps, without questions nobody is there to answer.
gboolean onEndingSignal(gpointer) {
  Application::shared().endSession();
  return G_SOURCE_CONTINUE;
}

// Through GApplication's own open, so that this instance and a running one
// take the files the same way.
void openFiles(GApplication* application, const std::vector<std::string>& uris) {
  std::vector<GFile*> files;
  for (const std::string& uri : uris) files.push_back(g_file_new_for_uri(uri.c_str()));
  g_application_open(application, files.data(), gint(files.size()), "");
  for (GFile* file : files) g_object_unref(file);
}

// The first window's realisation looks its icon up, and the icon theme
// reads its index files and folders then, on the main thread, before
// the window can show: they are read on a thread of their own while the
// launch goes on. A theme set up on the main thread takes lookups from any
// thread; one made meanwhile waits for this one to end.
void preloadIconTheme(GtkIconTheme* theme) {
  GThread* thread = g_thread_try_new(
      "icon-theme",
      +[](gpointer data) -> gpointer {
        auto* icons = static_cast<GtkIconTheme*>(data);
        g_free(gtk_icon_theme_get_icon_sizes(icons, Application::kIdentifier));
        g_object_unref(icons);
        return nullptr;
      },
      g_object_ref(theme), nullptr);
  if (thread != nullptr) {
    g_thread_unref(thread);
  } else {
    g_object_unref(theme);
  }
}

void quitOnEndingSignals() {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) g_unix_signal_add(signal, &onEndingSignal, nullptr);
}

}  // namespace

Application& Application::shared() {
  static Application* application = new Application();
  return *application;
}

std::expected<void, std::string> Application::connectDisplay() {
  if (g_displayConnected) return {};
  // The locale the process already chose stays; GTK would reset it from
  // the environment.
  gtk_disable_setlocale();
  // GTK's accessibility bridge names the application by the program name,
  // which is what a screen reader says; the windows' class, by which
  // desktops match a window to its desktop entry, stays the identifier.
  g_set_prgname(kName);
  g_set_application_name(kName);
  if (!gtk_init_check()) return std::unexpected(displayFailure());
  windowClassSet(gdk_display_get_default(), kIdentifier);
  // libadwaita's start loads GSettings' backend, a module, where no portal
  // gives the desktop's settings. Loaded now, before openDisplay's caller
  // starts loading the GPU's driver on another thread, it does not wait for
  // the dynamic loader's lock, which the driver's loading holds for tens of
  // milliseconds.
  g_object_unref(g_settings_backend_get_default());
  g_displayConnected = true;
  return {};
}

std::expected<void, std::string> Application::openDisplay() {
  if (g_displayOpen) return {};
  if (auto connected = connectDisplay(); !connected) return connected;
  // libadwaita's styles, dialogs and style manager.
  adw_init();
  g_displayOpen = true;
  // The icon of the install tree the program runs from: <prefix>/bin/orvane
  // -> <prefix>/share/icons, which the desktop may not search.
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const auto icons = executable.parent_path().parent_path() / "share" / "icons";
    gtk_icon_theme_add_search_path(gtk_icon_theme_get_for_display(gdk_display_get_default()), icons.c_str());
  }
  gtk_window_set_default_icon_name(kIdentifier);
  GdkDisplay* display = gdk_display_get_default();
  Pasteboard::general().attachDesktopClipboard(gdk_display_get_clipboard(display));
  Pasteboard::primarySelection().attachDesktopClipboard(gdk_display_get_primary_clipboard(display));
  doubleClickIntervalInstall();
  return {};
}

bool Application::hasDisplay() { return g_displayOpen; }

uint32_t Application::currentModifierFlags() {
  GdkDisplay* display = g_displayOpen ? gdk_display_get_default() : nullptr;
  return display != nullptr ? eventModifierFlags(keyboardModifierState(display)) : 0;
}

bool Application::setActivationPolicy(ActivationPolicy policy) {
  policy_ = policy;
  return true;
}

GSimpleActionGroup* Application::actions() {
  if (actions_ == nullptr) actions_ = g_simple_action_group_new();
  return actions_;
}

void Application::setMainMenu(std::shared_ptr<Menu> menu) {
  // The old menu goes once the windows show the new one.
  std::shared_ptr<Menu> old = std::exchange(mainMenu_, std::move(menu));
  for (Window* window : Window::windows()) window->mainMenuChanged();
}

bool Application::startGtk() {
  if (gtk_ != nullptr) return true;
  gtk_ = GTK_APPLICATION(g_object_new(orvane_application_get_type(), "application-id", kIdentifier, "flags",
                                      G_APPLICATION_HANDLES_OPEN, nullptr));
  auto onActivate = +[](GApplication*, gpointer self) {
    auto* application = static_cast<Application*>(self);
    if (!g_finishedLaunching) {
      application->finishLaunching();
      return;
    }
    bool visible = false;
    for (const Window* window : Window::windows()) visible = visible || window->isVisible();
    if (application->delegate_ != nullptr) application->delegate_->applicationShouldHandleReopen(visible);
    application->activate();
  };
  g_signal_connect(gtk_, "activate", G_CALLBACK(onActivate), this);
  // Items that are not on this computer's file system are not offered.
  // Files a start was given arrive before it finishes launching, as a
  // desktop launch hands documents over: the terminals they ask for are
  // then its first, and no default one opens beside them.
  auto onOpen = +[](GApplication*, GFile** files, gint count, const gchar*, gpointer self) {
    auto* application = static_cast<Application*>(self);
    std::vector<std::string> paths;
    for (gint i = 0; i < count; ++i) {
      if (char* path = g_file_get_path(files[i])) {
        paths.emplace_back(path);
        g_free(path);
      }
    }
    if (application->delegate_ != nullptr) application->delegate_->applicationOpenFiles(paths);
    if (!g_finishedLaunching) application->finishLaunching();
  };
  g_signal_connect(gtk_, "open", G_CALLBACK(onOpen), this);
  // The session manager's question at log-out comes as a quit of its own.
  g_object_set(gtk_, "register-session", TRUE, nullptr);
  g_signal_connect(gtk_, "query-end", G_CALLBACK(+[](GtkApplication*, gpointer self) {
                     static_cast<Application*>(self)->askToEndSession();
                   }),
                   this);
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(gtk_), nullptr, &error)) {
    std::fprintf(stderr, "Orvane could not register with the session bus: %s\n", error->message);
    g_error_free(error);
    g_clear_object(&gtk_);
    return false;
  }
  followSessionEnd();
  return true;
}

// The session manager ends the session once every client has answered its
// question, whatever the user chose here: GTK hears of it but quits only a
// loop this application does not run.
void Application::followSessionEnd() {
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(gtk_));
  if (bus == nullptr) return;
  g_dbus_connection_signal_subscribe(
      bus, "org.gnome.SessionManager", "org.gnome.SessionManager.ClientPrivate", nullptr, nullptr, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant*, gpointer self) {
        auto* application = static_cast<Application*>(self);
        if (g_str_equal(signal, "CancelEndSession")) {
          // The log-out held back is over: the next one asks afresh.
          if (application->logOutHold_ != 0) gtk_application_uninhibit(application->gtk_, application->logOutHold_);
          application->logOutHold_ = 0;
          return;
        }
        if (!g_str_equal(signal, "EndSession") && !g_str_equal(signal, "Stop")) return;
        // After GTK has answered the manager, which it does in the same turn.
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            +[](gpointer self) {
              static_cast<Application*>(self)->sessionEnded();
              return G_SOURCE_REMOVE;
            },
            self, nullptr);
      },
      this, nullptr);
}

void Application::sessionEnded() {
  // A question still open ends the application once it is answered.
  if (asking_) {
    endAfterQuestion_ = true;
    return;
  }
  endSession();
}

void Application::run() {
  if (running_) return;
  stopRequested_ = false;
  if (!launched_) {
    if (g_displayOpen && !startGtk()) return;
    if (gtk_ != nullptr && g_application_get_is_remote(G_APPLICATION(gtk_))) {
      // The running instance shows itself, or opens what this one hands it.
      if (!filesToOpen_.empty()) {
        openFiles(G_APPLICATION(gtk_), filesToOpen_);
      } else if (activatesRunningInstance_) {
        g_application_activate(G_APPLICATION(gtk_));
      }
      if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(gtk_))) {
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
      }
      return;
    }
    launched_ = true;
    if (gtk_ != nullptr) {
      // Once the application's start-up has added its own icons to the
      // theme, which reads it anew.
      preloadIconTheme(gtk_icon_theme_get_for_display(gdk_display_get_default()));
      // A desktop application stays up without windows until it quits.
      g_application_hold(G_APPLICATION(gtk_));
      quitOnEndingSignals();
      windowBackendSetFactory(&gtkWindowBackendMake);
    }
    if (delegate_ != nullptr) delegate_->applicationWillFinishLaunching();
    if (gtk_ != nullptr) {
      if (filesToOpen_.empty()) {
        g_application_activate(G_APPLICATION(gtk_));
      } else {
        openFiles(G_APPLICATION(gtk_), filesToOpen_);
      }
    } else {
      finishLaunching();
    }
  }
  running_ = true;
  if (!stopRequested_) MainLoop::run();
  running_ = false;
  // What the last turns sent on the session bus, such as notifications
  // taken off the desktop, is still queued: the process ends next.
  if (g_terminated && gtk_ != nullptr) {
    if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(gtk_))) {
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
  }
}

void Application::finishLaunching() {
  g_finishedLaunching = true;
  if (delegate_ != nullptr) delegate_->applicationDidFinishLaunching();
}

void Application::stop() {
  stopRequested_ = true;
  if (running_) MainLoop::quit();
}

void Application::terminate() {
  if (awaitingTerminateReply_ || asking_) return;
  asking_ = true;
  TerminateReply reply = delegate_ != nullptr ? delegate_->applicationShouldTerminate() : TerminateReply::now;
  asking_ = false;
  if (std::exchange(endAfterQuestion_, false)) reply = TerminateReply::now;
  switch (reply) {
    case TerminateReply::now: finishTermination(); break;
    case TerminateReply::cancel: break;
    case TerminateReply::later: awaitingTerminateReply_ = true; break;
  }
}

void Application::replyToApplicationShouldTerminate(bool shouldTerminate) {
  if (!awaitingTerminateReply_) return;
  awaitingTerminateReply_ = false;
  if (shouldTerminate) {
    finishTermination();
  } else {
    sessionEnding_ = false;
  }
}

void Application::askToEndSession() {
  sessionEnding_ = true;
  terminate();
  if (g_terminated || awaitingTerminateReply_) return;
  // A log-out the user turned down leaves the next quit the user's own.
  sessionEnding_ = false;
  // GTK tells the manager the session may end whatever the answer: a hold
  // makes the manager ask the user again before it ends the session.
  if (logOutHold_ == 0 && gtk_ != nullptr) {
    logOutHold_ = gtk_application_inhibit(gtk_, nullptr, GTK_APPLICATION_INHIBIT_LOGOUT,
                                          "A process is still running in a terminal.");
  }
}

void Application::endSession() {
  sessionEnding_ = true;
  terminateWithoutAsking();
}

void Application::terminateWithoutAsking() {
  if (awaitingTerminateReply_) return;
  finishTermination();
}

void Application::finishTermination() {
  // A second signal or a late close must not end the application twice.
  if (g_terminated) return;
  g_terminated = true;
  if (delegate_ != nullptr) delegate_->applicationWillTerminate();
  stop();
}

void Application::activate() {
  // A window just asked to come forward is the one the activation is for:
  // the key window is about to give it the keyboard.
  Window* target = Window::keyWindowRequested();
  // That window was presented as it was asked forward; presented again,
  // late on a busy machine, it would undo what the user did since
  // (minimized it, went to another window). A token the desktop handed
  // over since is a fresh grant to use.
  if (target != nullptr && !activationToken_) return;
  if (target == nullptr) target = Window::keyWindow();
  for (auto it = Window::windows().begin(); target == nullptr && it != Window::windows().end(); ++it) {
    if ((*it)->isVisible()) target = *it;
  }
  if (target != nullptr) target->makeKeyAndOrderFront();
}

uint64_t Application::addLocalMonitor(EventMask mask, EventMonitor monitor) {
  monitors_.push_back({nextMonitor_, mask, std::move(monitor)});
  return nextMonitor_++;
}

void Application::removeMonitor(uint64_t monitor) {
  std::erase_if(monitors_, [monitor](const Monitor& m) { return m.id == monitor; });
}

void Application::dispatchEvent(const Event& incoming, const std::function<void(const Event&)>& dispatch) {
  std::optional<Event> event = incoming;
  // A monitor may add or remove monitors.
  const std::vector<Monitor> monitors = monitors_;
  for (const Monitor& monitor : monitors) {
    if ((monitor.mask & eventMask(event->type)) == 0) continue;
    event = monitor.handler(*event);
    if (!event) return;
  }
  const Event* outer = currentEvent_;
  currentEvent_ = &*event;
  dispatch(*event);
  currentEvent_ = outer;
}

void Application::windowActivityChanged() {
  SecureKeyboardEntry::keyWindowChanged();
  if (Window::keyWindow() != nullptr) {
    updateActive();
    return;
  }
  // Moving between two of our windows deactivates one before the other
  // activates: decide once the desktop has settled.
  if (activeCheckQueued_) return;
  activeCheckQueued_ = true;
  DispatchQueue::main().async([this] {
    activeCheckQueued_ = false;
    updateActive();
  });
}

void Application::updateActive() {
  // An alert is one of the application's windows, though no model of it.
  const bool alert = Alert::holdsKeyboard();
  const bool active = Window::keyWindow() != nullptr || alert;
  if (active == active_) return;
  active_ = active;
  if (delegate_ == nullptr) return;
  if (active) {
    delegate_->applicationDidBecomeActive();
  } else {
    delegate_->applicationDidResignActive();
  }
}

}  // namespace orvane::platform
