// The automation boundary joined to the running application: the one
// permissions controller with its query socket, the D-Bus methods that
// carry query events and the engine's window requests, and the
// permissions store behind them.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/WindowRequest.h"
#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/QueryAnswers.h"
#include "OrvaneApp/automation/TerminalQueryAppleEvent.h"
#include "OrvaneApp/launch/LaunchAppleEvent.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/settings/model/StartupShell.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "platform/appkit/Application.h"
#include "platform/appleevents/AppleEventBus.h"
#include "platform/appleevents/WindowRequestBus.h"

namespace orvane {

namespace {

AutomationProgramListing::Until until(Permissions::Duration duration) {
  // A value outside the four named cases falls past the switch and is listed as once, so the
  // function returns on every path.
  switch (duration) {
    case Permissions::Duration::once:
      return AutomationProgramListing::Until::once;
    case Permissions::Duration::untilExit:
      return AutomationProgramListing::Until::untilExit;
    case Permissions::Duration::always:
      return AutomationProgramListing::Until::always;
    case Permissions::Duration::never:
      return AutomationProgramListing::Until::never;
  }
  return AutomationProgramListing::Until::once;
}

// One title for each permission, in the order given and with repeats kept. automationPrograms
// calls it twice per listing, for what is allowed and what is refused.
std::vector<std::string> titles(const std::vector<Permissions::Permission>& permissions) {
  std::vector<std::string> out;
  for (Permissions::Permission permission : permissions) out.emplace_back(Permissions::title(permission));
  return out;
}

// Each request read, then opened as its caller may have it. The
// permissions are read at each request: until automation has started,
// every request is refused as not ready.
platform::WindowRequestBus::Handler windowRequestHandler(std::weak_ptr<AppCommands> commands,
                                                         std::weak_ptr<AppDelegate> delegate) {
  // Both objects are captured weakly, so a handler registered on the bus keeps neither alive. A
  // request that comes after either has gone gets a refusal in place of a dangling pointer.
  return [commands, delegate](platform::WindowRequestBus::Request request, platform::BusCaller caller,
                              platform::WindowRequestBus::Reply reply) {
    auto live = commands.lock();
    // The shared pointer taken here holds the controller for the length of the call. It is null
    // until startAutomation has made one.
    std::shared_ptr<PermissionsController> permissions = live ? live->permissionsController() : nullptr;
    // The delegate is only tested here, not held, which is why the opening below locks it again.
    if (!permissions || delegate.expired())
      return reply(std::string("Orvane is not ready to create terminals."));
    // HOME can be unset, and getenv then returns null. The root folder stands in, so parse is not
    // handed a null pointer.
    const char* home = std::getenv("HOME");
    auto parsed = WindowRequest::parse(request.tab, request.arguments, request.surface, home ? home : "/");
    // A request that does not parse is answered with the parser's own error, before the
    // permissions controller hears of it.
    if (!parsed) return reply(parsed.error());
    // The preview has to be taken in its own statement: the call below moves the parsed request
    // into the opening closure, and arguments of one call have no fixed order among themselves.
    std::optional<std::string> command = parsed->commandPreview();
    permissions->performWindowRequest(
        caller, std::move(command),
        [delegate, opening = std::move(*parsed)](const QueryCaller&) -> std::expected<void, std::string> {
          auto live = delegate.lock();
          if (!live) return std::unexpected(std::string("Orvane is not ready to create terminals."));
          return live->openRequestedWindow(opening);
        },
        std::move(reply));
  };
}

// The launch event from outside: its caller asked as one asking for a
// window is, then the terminal opened where the request places it, beside
// the caller's own terminal when it runs in one; the reply names the
// terminal and whether it was made.
void launchFromEvent(const platform::AppleEvent& event, const platform::BusCaller& caller,
                     std::weak_ptr<AppDelegate> delegate, PermissionsController& permissions,
                     std::function<void(platform::AppleEventReply)> reply) {
  // An event that does not decode is answered with the decoder's code and message, and no
  // permission is asked for.
  auto request = LaunchAppleEvent::decode(event);
  if (!request) return reply({std::nullopt, request.error().code, request.error().message, {}});
  // The temporary WindowRequest exists only to reuse commandPreview, so a launch is previewed as a
  // window request with the same program would be. A launch without arguments has no preview.
  const std::optional<std::string> preview =
      request->arguments ? WindowRequest{.program = request->arguments}.commandPreview() : std::nullopt;
  // The opening closure can report only success or a text, so the full result travels to the reply
  // closure through this shared slot. It has three states: empty while nothing was launched, an
  // error, or a launched terminal.
  auto outcome = std::make_shared<std::optional<TerminalLaunchQueue::Result>>();
  permissions.performWindowRequest(
      caller, preview,
      [delegate, request = std::move(*request), outcome](const QueryCaller& caller) -> std::expected<void, std::string> {
        auto live = delegate.lock();
        if (!live) return std::unexpected(std::string("Orvane is not ready to create terminals."));
        *outcome = live->launchTerminalResult(request.sourcedBy(caller));
        // The result is already stored when it is tested, so the reply closure can still read the
        // error's code, which the returned message does not carry.
        if (!**outcome) return std::unexpected((**outcome).error().message);
        return {};
      },
      [outcome, reply = std::move(reply)](std::optional<std::string> refusal) {
        if (refusal) {
          // One star gives the optional and two the launch result inside it. A refusal with a
          // stored error carries that error's code. With the slot empty or a launch that
          // succeeded, the code is notAllowed.
          const bool failed = *outcome && !**outcome;
          return reply(
              {std::nullopt, failed ? (**outcome).error().code : ReplyCode::notAllowed, *refusal, {}});
        }
        // The third star reads the launched terminal. This relies on a reply without a refusal
        // coming only after the opening has run and stored a success.
        const TerminalLaunchResult& launched = ***outcome;
        reply({launched.id,
               std::nullopt,
               std::nullopt,
               {{platform::fourCharCode(LaunchAppleEvent::created),
                 platform::AEDescriptor::boolean(launched.created)}}});
      });
}

// The application's own connection to the session bus, none without one.
GDBusConnection* applicationBus() {
  // Either step can come up empty: there may be no GTK application, or one that has no bus
  // connection. The connection is borrowed from the application, so callers must not unref it.
  GtkApplication* gtk = platform::Application::shared().gtkApplication();
  return gtk != nullptr ? g_application_get_dbus_connection(G_APPLICATION(gtk)) : nullptr;
}

}  // namespace

// Runs once: a second call finds permissions_ set and returns. The order matters, since each step
// uses what the one before it made: stored permissions, controller, activity log, set-up, and
// listening last, when everything a query needs is in place.
void AppCommands::startAutomation() {
  auto delegate = delegate_.lock();
  if (!delegate || permissions_) return;
  const AppEnvironment& environment = delegate->environment();
  std::shared_ptr<TerminalSettings> settings = delegate->sharedTerminalSettings();
  settings->permissions = std::make_shared<Permissions>(Permissions::load(environment.windowDefaults.get()));
  // The controller's set-up forgets the runs that ended meanwhile.
  settings->permissions->running = Permissions::loadRunning(environment.windowDefaults.get());
  const std::shared_ptr<QueryAnswers>& answers = delegate->queryAnswers();
  // The callback lives in the answers object and holds the delegate and the commands weakly. It
  // sends the whole list afresh at each change, and does nothing while there are no settings
  // panes.
  answers->onPermissionsChanged = [weak = delegate_, self = self_] {
    auto delegate = weak.lock();
    auto commands = self.lock();
    if (delegate && commands && delegate->settingsPanes())
      delegate->settingsPanes()->setAutomationPrograms(commands->automationPrograms());
  };
  PermissionsController::Place place{environment.querySockets, environment.windowDefaults};
  permissions_ = std::make_shared<PermissionsController>(
      std::move(place), settings, answers, ProcessFacts::system([defaults = environment.defaults] {
        // The shell is loaded when this function is called, not when the controller is built, so a
        // setting changed before the call is seen.
        return StartupShell::load(defaults.get()).path;
      }));
  answers->setController(permissions_);
  // startActivity hands permissions_ to the log, so it must follow the assignment above, and
  // setActivity must follow it because activity_ is made there.
  startActivity(settings);
  answers->setActivity(activity_);
  permissions_->setUp();
  permissions_->startListening();
  GDBusConnection* bus = applicationBus();
  // The controller is already listening at this point, so an application without a bus loses only
  // the watch on its callers.
  if (bus == nullptr) return;
  // Each caller on the bus is read as it joins, before it could exec.
  permissions_->watchBus(bus);
}

void AppCommands::registerBusObjects(GDBusConnection* bus) {
  // A second call does nothing once the event object is registered. A failed registration leaves
  // appleEvents_ empty, so a later call tries again.
  if (bus == nullptr || appleEvents_) return;
  // The permissions are read at each event: they exist once automation
  // has started, and until then every event is refused as not ready.
  auto events = [self = self_, delegate = delegate_](platform::AppleEvent event, platform::BusCaller caller,
                                                    std::function<void(platform::AppleEventReply)> reply) {
    auto commands = self.lock();
    std::shared_ptr<PermissionsController> permissions = commands ? commands->permissions_ : nullptr;
    if (!permissions)
      return reply({std::nullopt, ReplyCode::unavailable, "Orvane is not ready to create terminals.", {}});
    // Both the class and the ID must match for a launch. Every other event goes to the query
    // handler, which gets the event by move, after these comparisons have read it.
    const bool launch = event.eventClass == platform::fourCharCode(LaunchAppleEvent::eventClass) &&
                        event.eventID == platform::fourCharCode(LaunchAppleEvent::eventID);
    if (launch) return launchFromEvent(event, caller, delegate, *permissions, std::move(reply));
    TerminalQueryScriptCommand::busHandler(permissions)(std::move(event), std::move(caller), std::move(reply));
  };
  // A failed registration is reported on stderr and the method goes on, so the window request
  // object below is registered even when this one could not be.
  auto registered = platform::AppleEventBus::registerOn(bus, std::move(events));
  if (registered)
    appleEvents_ = std::move(*registered);
  else
    std::fprintf(stderr, "Orvane: the orvane command cannot reach Orvane through D-Bus: %s\n",
                 registered.error().c_str());
  auto windows = platform::WindowRequestBus::registerOn(bus, windowRequestHandler(self_, delegate_));
  if (windows)
    windowRequests_ = std::move(*windows);
  else
    std::fprintf(stderr, "Orvane: +new-window and +new-tab cannot reach Orvane through D-Bus: %s\n",
                 windows.error().c_str());
}

void AppCommands::unregisterBusObjects() {
  // Resetting an empty member does nothing, so this can be called when nothing was registered.
  // With appleEvents_ empty again, registerBusObjects will register anew.
  windowRequests_.reset();
  appleEvents_.reset();
}

void AppCommands::stopAutomation() {
  // The bus objects go before the controller stops listening, so no bus event is taken in after it
  // has. The controller itself is kept, and automationPrograms can still list from it.
  unregisterBusObjects();
  if (permissions_) permissions_->stopListening();
}

// The actor travels as std::any, and actorOf unwraps it by exact type. Nothing is returned before
// automation has started or while the controller names no actor.
std::optional<std::any> AppCommands::queryActor() const {
  if (!permissions_ || !permissions_->actor()) return std::nullopt;
  return std::any(*permissions_->actor());
}

void AppCommands::setUpAgentChannel(TerminalView& terminal, const std::string& token, const std::string& host) {
  const auto view = terminal.sharedSelf();
  if (!permissions_ || !view) return;
  // Each step of the channel asks again, so a replaced session stops it.
  permissions_->setUpAgentChannel(view, view->sshSession(), token, host, [](const AutomationTerminal& pane) {
    const auto* terminal = dynamic_cast<const TerminalView*>(&pane);
    return terminal ? terminal->sshSession() : nullptr;
  });
}

std::vector<AutomationProgramListing> AppCommands::automationPrograms() const {
  std::vector<AutomationProgramListing> out;
  // Before automation has started the list is empty, which is no error.
  if (!permissions_) return out;
  for (const Permissions::Listing& listing : permissions_->permissions().listings())
    out.push_back({listing.id, listing.name, titles(listing.allowed), titles(listing.refused), until(listing.until),
                   listing.host});
  return out;
}

void AppCommands::removeAutomationProgram(const std::string& id) {
  if (permissions_) permissions_->removeAutomationProgram(id);
}

}  // namespace orvane
