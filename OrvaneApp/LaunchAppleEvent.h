// The launch event (class "Orvn", ID "OpTr") that opens a new terminal
// from outside: working directory, workspace, command, alias, what to do
// when the alias exists, placement, focus and the requesting terminal.
// decode() reads the event into a launch request; the launch itself, its
// caller check and its permission question are the launch path's.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/QueryCodec.h"
#include "OrvaneApp/TerminalID.h"
#include "OrvaneApp/TerminalQuery.h"
#include "platform/appleevents/AppleEvent.h"

namespace orvane {

// What a launch event asks for, in the fields of the launch path's request.
struct LaunchEventRequest {
  std::optional<std::string> directory;
  std::optional<std::string> workspace;
  std::optional<std::vector<std::string>> arguments;
  std::optional<std::string> alias;
  std::optional<std::string> ifExisting;
  bool newWorkspace = false;
  std::optional<std::string> launcherCompletionID;
  std::optional<QueryPlacement> place;
  bool focus = false;
  std::optional<Uuid> source;
  bool operator==(const LaunchEventRequest&) const = default;
};

struct LaunchAppleEvent {
  static constexpr std::string_view eventClass = "Orvn";
  static constexpr std::string_view eventID = "OpTr";
  static constexpr std::string_view directory = "wdir";
  static constexpr std::string_view workspace = "wksp";
  static constexpr std::string_view arguments = "argv";
  static constexpr std::string_view name = "tnam";
  static constexpr std::string_view ifExisting = "ifex";
  static constexpr std::string_view place = "plac";
  static constexpr std::string_view focus = "focs";
  static constexpr std::string_view source = "srce";
  static constexpr std::string_view created = "crtd";

  // Every failure has code -1700. The alias is checked here; the rest of
  // the request is the launch path's to check.
  static std::expected<LaunchEventRequest, QueryFailure> decode(const platform::AppleEvent& event);
};

}  // namespace orvane
