/*
 * Answers questions about a process by passing them on to TerminalProcessIdentity, which takes a
 * pid_t. The queries by number first go through processID(), so a number that can't be a process
 * ends there as none or false.
 */
#include "OrvaneApp/terminal/ProcessInspector.h"

#include <limits>

#include "OrvaneApp/jobs/TerminalProcessIdentity.h"

namespace orvane {

namespace {

// No process has an ID past pid_t's range; such a number names none.
std::optional<pid_t> processID(uint64_t pid) {
  // Checked before the cast, which would cut the number down: 2^40 would become 0 in a 32-bit
  // pid_t.
  if (pid == 0 || pid > uint64_t(std::numeric_limits<pid_t>::max())) return std::nullopt;
  return pid_t(pid);
}

}  // namespace

std::optional<uint64_t> ProcessInspector::startTime(uint64_t pid) const {
  const auto id = processID(pid);
  return id ? TerminalProcessIdentity::startTime(*id) : std::nullopt;
}

std::optional<std::string> ProcessInspector::executable(uint64_t pid) const {
  const auto id = processID(pid);
  return id ? TerminalProcessIdentity::executable(*id) : std::nullopt;
}

std::optional<TerminalProcessInspector::Identity> ProcessInspector::identity(uint64_t pid) const {
  const auto id = processID(pid);
  if (!id) return std::nullopt;
  const auto found = TerminalProcessIdentity::identity(*id);
  if (!found) return std::nullopt;
  // The two Identity types are distinct, so the fields are carried over one by one.
  return Identity{found->name, found->interpreter};
}

bool ProcessInspector::isUnstarted(uint64_t pid) const {
  const auto id = processID(pid);
  // A number outside the range counts as not unstarted.
  return id && TerminalProcessIdentity::isUnstartedChild(*id);
}

bool ProcessInspector::isInterpreter(const std::string& name) const {
  return TerminalProcessIdentity::isInterpreter(name);
}

std::string ProcessInspector::displayName(const std::string& app) const {
  return TerminalProcessIdentity::displayName(app);
}

}  // namespace orvane
