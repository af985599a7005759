/*
 * Looks up event types by name, turns times into their logged form and makes the stamped copy of
 * an event.
 */
#include "OrvaneApp/jobs/OrvaneEvent.h"

namespace orvane {
std::optional<OrvaneEvent::Kind> OrvaneEvent::kindNamed(std::string_view raw) {
  std::optional<size_t> index = QueryCodec::indexOfName(kindNames, raw);
  // The cast holds because names and cases expand from the same list.
  return index ? std::optional<Kind>(static_cast<Kind>(*index)) : std::nullopt;
}

uint64_t OrvaneEvent::milliseconds(std::chrono::nanoseconds duration) {
  // A negative count would wrap to a huge unsigned number.
  return duration.count() <= 0 ? 0 : static_cast<uint64_t>(duration.count()) / 1000000;
}

std::string OrvaneEvent::timestamp(std::chrono::system_clock::time_point time) {
  return QueryText::utcTime(std::chrono::round<std::chrono::milliseconds>(time), true);
}

OrvaneEvent OrvaneEvent::stamped(uint64_t number, std::string at, std::string logRun) const {
  OrvaneEvent out = *this;
  out.seq = number;
  out.time = std::move(at);
  out.run = std::move(logRun);
  // Only a record with no field set goes; an empty text keeps it.
  if (out.untrusted && out.untrusted->isEmpty()) out.untrusted.reset();
  return out;
}

}  // namespace orvane
