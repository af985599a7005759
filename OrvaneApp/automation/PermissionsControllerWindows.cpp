// Windows and tabs that other processes ask for through the engine's
// command line: who the caller is, and the question a program meets.
#include "OrvaneApp/automation/PermissionsController.h"
#include "platform/appleevents/AppleEventBus.h"

namespace orvane {

namespace {

// The launch path's words for what was asked.
std::string_view action(Permissions::Permission permission) {
  // Finishes the sentences of the reply below, as in "did not allow tool to open terminals". A
  // permission other than runCommands gets the second wording.
  return permission == Permissions::Permission::runCommands ? "run commands" : "open terminals";
}

}  // namespace

// Ends in one call to reply on each direct return: nullopt means `open` succeeded, text is a
// refusal or the error `open` gave. A question postpones the reply to the answer callback.
void PermissionsController::performWindowRequest(
    const platform::BusCaller& sender, std::optional<std::string> command,
    std::function<std::expected<void, std::string>(const QueryCaller&)> open,
    std::function<void(std::optional<std::string> refusal)> reply) {
  // What was read about a sender that has exited may be another process's.
  if (!sender.alive()) return reply(std::string(platform::AppleEventBus::unnamedCaller));
  std::expected<QueryCaller, QueryFailure> found = busCaller(sender, std::nullopt);
  if (!found) return reply(found.error().message);
  QueryCaller caller = std::move(*found);
  // Holds its own copy of `open`, since the answer may come after this function has returned. It
  // also captures a bare `this`, so the callback may call it only once the weak pointer has been
  // locked.
  auto perform = [this, open](const QueryCaller& as) {
    std::expected<void, std::string> opened = acting(as, [&] { return open(as); });
    return opened ? std::nullopt : std::optional<std::string>(opened.error());
  };
  std::optional<CallerIdentity::Program> asked;
  switch (caller.who.kind) {
    case QueryCaller::Kind::user:
      return reply(perform(caller));
    case QueryCaller::Kind::program:
    case QueryCaller::Kind::remote:
      asked = *caller.program();
      break;
    case QueryCaller::Kind::outside:
      // A sender outside the panes that runs the application's own executable opens without a
      // question. Another one is asked about as itself, if its identity could be read.
      if (runsApplication(sender.pid())) return reply(perform(caller));
      if (!caller.sender) return reply(std::string(platform::AppleEventBus::unnamedCaller));
      asked = caller.sender;
      break;
  }
  // A command that is present but empty still counts as running commands. This has to be read
  // before `command` is moved into the request.
  const Permission permission = command ? Permission::runCommands : Permission::openAndArrange;
  // Copied because `asked` is moved away below, while the refusal sentences still need the name.
  const std::string name = asked->name;
  // A pending question must not keep the controller alive. If it is gone when the answer comes,
  // the caller gets a plain sentence and nothing opens.
  std::weak_ptr<PermissionsController> weak = weak_from_this();
  requestPermission(permission, std::move(asked), caller.pane, std::move(command),
                    [weak, caller, permission, name, perform, reply = std::move(reply)](Answer answer) {
                      auto self = weak.lock();
                      if (!self) return reply(std::string("Orvane scripting is unavailable."));
                      switch (answer.kind) {
                        case Answer::Kind::allowed:
                          return reply(perform(caller));
                        case Answer::Kind::refused:
                          return reply("The user did not allow " + name + " to " +
                                       std::string(action(permission)) +
                                       ". Ask the user what to do; do not look for another way.");
                        case Answer::Kind::unanswered:
                          return reply("The user has not answered whether " + name + " may " +
                                       std::string(action(permission)) +
                                       ". The question stays open in Orvane; try again once they have.");
                      }
                    });
}

}  // namespace orvane
