/*
 * Maps program states, job states and reported progress to a mark's kind and colour, and picks the
 * entrance when a mark turns finished. The overloads for the status types convert their states and
 * pass them on, so each mapping is written once.
 */
#include "OrvaneApp/ui/StatusMark.h"

namespace orvane {

StatusMark StatusMark::state(ProgramStatus::State state, SidebarColor foreground, SidebarColor secondary,
                             std::optional<int64_t> percent) {
  switch (activityUrgency(state)) {
    case ActivityUrgency::needsYou:
      return {Kind::needsInput(), SidebarColor::systemOrange()};
    case ActivityUrgency::failed:
      return {Kind::finished(), SidebarColor::systemRed()};
    case ActivityUrgency::running:
      // A known percent turns the working mark into a progress mark, 40 giving a fraction of 0.4;
      // the other states ignore it.
      return {percent ? Kind::progress(double(*percent) / 100, false) : Kind::working(),
              foreground.madeOpaque()};
    case ActivityUrgency::done:
      return {Kind::finished(), SidebarColor::systemGreen()};
    case ActivityUrgency::other:
      break;
  }
  return {Kind::still(), secondary};
}

StatusMark StatusMark::state(StatusJobState state, SidebarColor foreground, SidebarColor secondary,
                             std::optional<int64_t> percent) {
  // The two state enumerations share the activity model's order.
  return StatusMark::state(static_cast<ProgramStatus::State>(state), foreground, secondary, percent);
}

StatusMark StatusMark::progress(const TerminalSessionMetadata::Progress& progress, SidebarColor foreground) {
  using State = TerminalSessionMetadata::Progress::State;
  const double fraction = progress.percent ? double(*progress.percent) / 100 : 0;
  switch (progress.state) {
    case State::normal:
      // Normal progress without a percent shows as working, whereas error and paused keep a
      // progress mark at fraction 0.
      return {progress.percent ? Kind::progress(fraction, false) : Kind::working(), foreground.madeOpaque()};
    case State::error:
      return {Kind::progress(fraction, false), SidebarColor::systemRed()};
    case State::indeterminate:
      return {Kind::working(), foreground.madeOpaque()};
    case State::paused:
      return {Kind::progress(fraction, true), SidebarColor::systemOrange()};
  }
  return {Kind::working(), foreground.madeOpaque()};
}

StatusMark StatusMark::progress(const StatusProgress& progress, SidebarColor foreground) {
  // The state is carried over by its number, so both enumerations must list their states in the
  // same order.
  return StatusMark::progress(
      TerminalSessionMetadata::Progress{static_cast<TerminalSessionMetadata::Progress::State>(progress.state),
                                        progress.percent},
      foreground);
}

StatusMark StatusMark::notification(std::optional<std::string> label) {
  return {Kind::still(), SidebarColor::systemOrange(), std::move(label)};
}

std::optional<StatusMark::Entrance> StatusMark::entrance(const std::optional<StatusMark>& previous) const {
  // A mark seen for the first time, or one already finished, gets no entrance; only the change
  // from another kind to finished does.
  if (!previous || previous->kind.tag == Kind::Case::finished) return std::nullopt;
  if (kind.tag != Kind::Case::finished) return std::nullopt;
  // Colour alone tells failure from success here, so the red given to failed states also selects
  // the shake.
  return color == SidebarColor::systemRed() ? Entrance::closeAndShake : Entrance::closeAndPop;
}

}  // namespace orvane
