// Facts about running processes for caller identification, read from
// /proc: parent, executable, arguments and start time. Linux has no code
// signatures, so a process never carries a signing record. An executable
// that cannot be read is "unknown", never the process's own name, which
// any process may set for itself.
#pragma once

#include <cstdint>
#include <optional>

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

}  // namespace orvane::ProcessTable
