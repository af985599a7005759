// What a row of activity asks of the user, from "needs you" down to
// "other". It orders a terminal's jobs, gives every sidebar row its
// urgency, groups rows under urgency headings and decides which rows count
// as needing attention. A smaller value is more urgent.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "OrvaneApp/jobs/ProgramStatus.h"
#include "OrvaneApp/jobs/TerminalSessionMetadata.h"

namespace orvane {

struct ActivityStatusLine;

enum class ActivityUrgency { needsYou = 0, failed = 1, running = 2, done = 3, other = 4 };

inline constexpr ActivityUrgency kActivityUrgencies[] = {
    ActivityUrgency::needsYou, ActivityUrgency::failed, ActivityUrgency::running,
    ActivityUrgency::done,     ActivityUrgency::other,
};

inline int activityUrgencyRaw(ActivityUrgency urgency) { return static_cast<int>(urgency); }
std::optional<ActivityUrgency> activityUrgencyFromRaw(int raw);
std::string_view activityUrgencyTitle(ActivityUrgency urgency);
bool activityUrgencyNeedsAttention(ActivityUrgency urgency);
inline ActivityUrgency activityUrgencyMost(ActivityUrgency a, ActivityUrgency b) { return b < a ? b : a; }

ActivityUrgency activityUrgency(ProgramStatus::State state);
// The urgency of a row's status line with the progress the row shows.
ActivityUrgency activityUrgency(const ActivityStatusLine& line,
                                const std::optional<TerminalSessionMetadata::Progress>& progress);

// Positions of the input in grouped order: every element stays with the
// nested elements after it, and the groups sort stably, most urgent first.
std::vector<int> activityUrgencyGroupedOrder(const std::vector<std::pair<ActivityUrgency, bool>>& rows);

}  // namespace orvane
