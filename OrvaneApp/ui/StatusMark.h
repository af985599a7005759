// The small round sign before every status line, on rail buttons and in
// workspace headers' dot stacks: a ring whose drawn part says what a task
// does (still, working, waiting for the user, finished, or a fraction of
// progress) and whose colour says how urgent it is. The rules here turn a
// program status, a reported progress or a notification into a mark, and
// pick the entrance animation when a mark changes.
#pragma once

#include <optional>
#include <string>

#include "OrvaneApp/jobs/ActivityUrgency.h"
#include "OrvaneApp/jobs/ProgramStatus.h"
#include "OrvaneApp/jobs/StatusLine.h"
#include "OrvaneApp/jobs/TerminalSessionMetadata.h"
#include "OrvaneApp/ui/SidebarColor.h"

namespace orvane {

struct StatusMark {
  struct Kind {
    // In the design's order.
    enum class Case { progress, still, working, needsInput, finished };
    Case tag = Case::still;
    double fraction = 0;  // progress only
    bool paused = false;  // progress only

    static Kind progress(double fraction, bool paused) { return {Case::progress, fraction, paused}; }
    static Kind still() { return {Case::still}; }
    static Kind working() { return {Case::working}; }
    static Kind needsInput() { return {Case::needsInput}; }
    static Kind finished() { return {Case::finished}; }
    friend bool operator==(const Kind&, const Kind&) = default;
  };
  enum class Entrance { pop, closeAndPop, closeAndShake };

  Kind kind;
  SidebarColor color;
  std::optional<std::string> label;

  StatusMark(Kind kind, SidebarColor color, std::optional<std::string> label = std::nullopt)
      : kind(kind), color(color), label(std::move(label)) {}

  static StatusMark state(ProgramStatus::State state, SidebarColor foreground, SidebarColor secondary,
                          std::optional<int64_t> percent);
  static StatusMark state(StatusJobState state, SidebarColor foreground, SidebarColor secondary,
                          std::optional<int64_t> percent);
  static StatusMark progress(const TerminalSessionMetadata::Progress& progress, SidebarColor foreground);
  static StatusMark progress(const StatusProgress& progress, SidebarColor foreground);
  static StatusMark notification(std::optional<std::string> label = std::string("Notification"));

  // The entrance of this (new) mark after `previous`; never pop.
  std::optional<Entrance> entrance(const std::optional<StatusMark>& previous) const;

  friend bool operator==(const StatusMark&, const StatusMark&) = default;
};

}  // namespace orvane
