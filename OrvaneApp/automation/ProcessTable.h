// Facts about running processes for caller identification, read from
// /proc: parent, executable, arguments and start time. Linux has no code
// signatures, so a process never carries a signing record. An executable
// that cannot be read is "unknown", never the process's own name, which
// any process may set for itself.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "OrvaneApp/automation/CallerIdentity.h"

namespace orvane::ProcessTable {

inline constexpr int rootLookups = 64;
inline constexpr std::string_view unknownExecutable = "unknown";

std::optional<CallerIdentity::Process> process(int32_t pid);
// The same process ID with the same start time: a reused ID is another run.
bool isRunning(const CallerIdentity::Run& run);
// The ancestor of `from` whose parent is `below`, within 64 lookups.
std::optional<int32_t> root(int32_t below, int32_t from);
std::optional<int32_t> parent(int32_t pid);

// CallerIdentity::lineage of the running processes.
std::vector<CallerIdentity::Process> lineage(int32_t pid, int32_t app);
// The start time that process() would give a process starting now, so that
// a moment can be set against start times in their own clock and grain.
std::optional<uint64_t> startClock();

}  // namespace orvane::ProcessTable
