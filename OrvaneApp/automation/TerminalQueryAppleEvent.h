// Every query verb as an Apple event of class "Orvn": one event ID per
// verb, the query's options as parameters under four-character keywords.
// decode() turns an event into the same TerminalQuery the socket carries;
// the script command identifies the sender, runs the query through the
// controller and answers in the reply. On Linux the events come from the
// D-Bus method that stands in for the event manager.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include "OrvaneApp/automation/TerminalQuery.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "platform/appleevents/AppleEvent.h"
#include "platform/appleevents/AppleEventBus.h"

namespace orvane {

class PermissionsController;

struct TerminalQueryAppleEvent {
  // The event ID of each verb, in the verbs' order.
  static constexpr std::array<std::string_view, 26> eventIDs = {
      "LsTr", "CaTr", "TlTr", "FcTr", "AlTr", "InTr", "CxTr", "UpTr", "DnTr", "SsTr", "FwTr", "PcTr", "WoTr",
      "WrTr", "WcTr", "WeTr", "SeTr", "SkTr", "SiTr", "ThTr", "TiTr", "WhTr", "EvTr", "LeTr", "LhTr", "LtTr"};
  static_assert(eventIDs.size() == TerminalQuery::verbNames.size());

  static platform::FourCharCode eventID(TerminalQuery::Verb verb);
  static std::optional<TerminalQuery::Verb> verb(platform::FourCharCode eventID);

  static std::expected<TerminalQuery, QueryFailure> decode(const platform::AppleEvent& event);
  // The sender's process ID from the "spid" attribute; none when missing
  // or not positive.
  static std::optional<int32_t> sender(const platform::AppleEvent& event);
};

// The script command every query event reaches: decodes, identifies the
// caller, and resumes (answers) once the query has run in a later turn of
// the main queue. Without an event or a controller scripting is
// unavailable. A sender pinned by the bus that has exited since is taken
// for none: its process ID may name another process by now.
struct TerminalQueryScriptCommand {
  static void perform(const platform::AppleEvent* event, std::weak_ptr<PermissionsController> controller,
                      std::function<void(platform::AppleEventReply)> resume,
                      std::optional<platform::BusCaller> pinned = std::nullopt);
  // What the session-bus carrier hands each event to: query events of
  // class "Orvn" run as script commands; anything else is not served.
  using BusHandler = platform::AppleEventBus::Handler;
  static BusHandler busHandler(std::weak_ptr<PermissionsController> controller);
};

}  // namespace orvane
