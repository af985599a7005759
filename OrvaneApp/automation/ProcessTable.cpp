/*
 * Turns entries of /proc into process records and walks from a process up to its ancestors. The
 * parser family() supplies the parent and the group to both parent() and process(), while start
 * times, paths and arguments come from helpers. Nothing is kept here between calls, so one ID may
 * name different processes over time, and only its start time tells them apart. A process that has
 * gone yields nullopt or false.
 */
#include "OrvaneApp/automation/ProcessTable.h"

#include <time.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

#include "OrvaneApp/base/ProcessArguments.h"
#include "OrvaneApp/jobs/TerminalProcessIdentity.h"

namespace orvane::ProcessTable {

namespace {

struct Family {
  int32_t parent = 0;
  int32_t group = 0;
};

// The parent and the process group, from /proc/PID/stat.
std::optional<Family> family(int32_t pid) {
  if (pid <= 0) return std::nullopt;
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::stringstream text;
  text << file.rdbuf();
  const std::string stat = text.str();
  // The name may hold anything, ")" included: fields start after the last.
  size_t close = stat.rfind(')');
  // A process that has exited leaves no file to open, so this is the ordinary way to learn that it
  // is gone.
  if (!file || close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string state;
  int64_t parentPID = 0;
  int64_t group = 0;
  // Read as 64 bits and checked for range, so the casts below cannot change a value. Parent 0
  // passes, since process 1 has it.
  if (!(fields >> state >> parentPID >> group) || parentPID < 0 || parentPID > INT32_MAX || group < 0 ||
      group > INT32_MAX)
    return std::nullopt;
  return Family{static_cast<int32_t>(parentPID), static_cast<int32_t>(group)};
}

}  // namespace

std::optional<int32_t> parent(int32_t pid) {
  std::optional<Family> found = family(pid);
  return found ? std::optional(found->parent) : std::nullopt;
}

std::optional<CallerIdentity::Process> process(int32_t pid) {
  if (pid <= 0) return std::nullopt;
  std::optional<Family> relatives = family(pid);
  std::optional<uint64_t> start = TerminalProcessIdentity::startTime(pid);
  // Without a parent or a start time there is no record at all, while a missing path or argument
  // list only falls back to a default below.
  if (!relatives || !start) return std::nullopt;
  CallerIdentity::Process process;
  process.pid = pid;
  process.parent = relatives->parent;
  process.group = relatives->group;
  process.executable = TerminalProcessIdentity::executablePath(pid).value_or(std::string(unknownExecutable));
  process.arguments = ProcessArguments::read(pid).value_or(std::vector<std::string>{});
  process.start = *start;
  return process;
}

bool isRunning(const CallerIdentity::Run& run) {
  if (run.pid <= 0) return false;
  std::optional<uint64_t> start = TerminalProcessIdentity::startTime(run.pid);
  return start && *start == run.start;
}

std::vector<CallerIdentity::Process> lineage(int32_t pid, int32_t app) {
  return CallerIdentity::lineage(pid, app, process);
}

std::optional<uint64_t> startClock() {
  timespec now{};
  if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
  std::optional<uint64_t> self = TerminalProcessIdentity::startTime(::getpid());
  std::ifstream file("/proc/self/stat");
  std::stringstream text;
  text << file.rdbuf();
  const std::string stat = text.str();
  const size_t close = stat.rfind(')');
  const long hertz = ::sysconf(_SC_CLK_TCK);
  if (!self || close == std::string::npos || hertz <= 0) return std::nullopt;
  // Field 22, the 20th after the name: this process's start in clock ticks
  // since boot, against which its start time was computed.
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 0; i < 20 && fields >> field; ++i) {
  }
  uint64_t started = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), started);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  // At 100 ticks a second a tick is 10,000,000 ns, so 12.345 s since boot gives 1200 + 34 = 1234
  // ticks.
  const uint64_t ticks = static_cast<uint64_t>(now.tv_sec) * static_cast<uint64_t>(hertz) +
                         static_cast<uint64_t>(now.tv_nsec) / (1'000'000'000u / static_cast<uint64_t>(hertz));
  if (ticks < started) return std::nullopt;
  // The very sum startTime makes, with the ticks of now for this process's.
  const auto rate = static_cast<uint64_t>(hertz);
  // Each product is divided by itself to round as startTime does. At 100 ticks a second, a start
  // at tick 1000 and a present at tick 1250 add 12,500,000 - 10,000,000 = 2,500,000 to this
  // process's own start time.
  return *self - started * 1'000'000u / rate + ticks * 1'000'000u / rate;
}

std::optional<int32_t> root(int32_t below, int32_t from) {
  int32_t current = from;
  // With 500 under 400 under 300, root(300, 500) steps to 400, sees its parent is 300 and returns
  // 400. The walk gives up at process 1, and the bound ends it should changing parents ever lead
  // it in a circle.
  for (int lookups = 0; current > 1 && lookups < rootLookups; ++lookups) {
    std::optional<int32_t> up = parent(current);
    if (!up) return std::nullopt;
    if (*up == below) return current;
    current = *up;
  }
  return std::nullopt;
}

}  // namespace orvane::ProcessTable
