// Which events a caller of the events verb wants, and the two records it
// answers with: a one-shot page of the log, and the first message of a
// followed stream. The handler that reads the log and keeps followers is
// the application's; this is what it filters with and what it sends.
#pragma once

#include <bitset>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/automation/TerminalQuery.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/jobs/OrvaneEvent.h"

namespace orvane {

struct EventFilter {
  std::bitset<OrvaneEvent::kindNames.size()> types;  // none: every type
  std::optional<std::string> pane;                   // a full terminal ID
  std::optional<std::string> workspace;              // as the caller wrote it
  std::optional<std::string> workspaceId;            // a full ID
  std::optional<bool> exitZero;

  // The filter of an events query; `pane` is the full ID of the pane it
  // names. Fails with -1700 on a type that is not one of the events'.
  static std::expected<EventFilter, QueryFailure> forQuery(const TerminalQuery& query, std::optional<std::string> pane);

  bool matches(const OrvaneEvent& event) const;
  bool operator==(const EventFilter&) const = default;
};

struct OrvaneEventList {
  int64_t version = 3;
  std::string run;
  std::vector<OrvaneEvent> events;  // oldest first
  bool missed = false;
  uint64_t latest = 0;

  bool operator==(const OrvaneEventList&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<OrvaneEventList> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<OrvaneEventList>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("run", self.run);
    v("events", self.events);
    v("missed", self.missed);
    v("latest", self.latest);
  }
};

struct ActivityStreamStart {
  std::string run;
  bool missed = false;
  uint64_t latest = 0;

  bool operator==(const ActivityStreamStart&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<ActivityStreamStart> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<ActivityStreamStart>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("run", self.run);
    v("missed", self.missed);
    v("latest", self.latest);
  }
};

}  // namespace orvane
