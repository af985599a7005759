// Who sent an automation request: how it arrived, whether a program, a
// remote program, the user at a prompt or something outside every pane,
// and the pane it runs in (held weakly: a pane closed since reads as none).
#pragma once

#include <memory>
#include <optional>

#include "OrvaneApp/automation/CallerIdentity.h"
#include "OrvaneApp/automation/PermissionsHost.h"
#include "OrvaneApp/base/TerminalID.h"

namespace orvane {

struct QueryCaller {
  enum class Route { socket, appleEvent };
  enum class Kind { program, remote, user, outside };

  struct Who {
    Kind kind = Kind::outside;
    std::optional<CallerIdentity::Program> program;  // program and remote only
    static Who user() { return {Kind::user, std::nullopt}; }
    static Who outside() { return {Kind::outside, std::nullopt}; }
    static Who ofProgram(CallerIdentity::Program p) { return {Kind::program, std::move(p)}; }
    static Who ofRemote(CallerIdentity::Program p) { return {Kind::remote, std::move(p)}; }
    bool operator==(const Who&) const = default;
  };

  Route route = Route::socket;
  Who who;
  std::weak_ptr<AutomationTerminal> pane;
  std::optional<Uuid> hint;  // outside callers only
  // The D-Bus sender of an outside call, named as a program without a key:
  // Linux has no system consent for that route, so Orvane asks about it.
  std::optional<CallerIdentity::Program> sender;

  const CallerIdentity::Program* program() const { return who.program ? &*who.program : nullptr; }
  bool isRemote() const { return who.kind == Kind::remote; }
  bool isProgram() const { return who.kind == Kind::program || who.kind == Kind::remote; }
  std::shared_ptr<AutomationTerminal> livePane() const { return pane.lock(); }
};

}  // namespace orvane
