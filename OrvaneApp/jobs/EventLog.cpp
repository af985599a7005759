/*
 * Keeps the newest events in memory up to a fixed capacity and reads back those after a given
 * sequence number. An append stamps the event with the next number, the time and the run id, drops
 * the oldest entry when full and then tells the listener. Reads rely on the numbers having no
 * gaps, which lets them find their start by subtraction.
 */
#include "OrvaneApp/jobs/EventLog.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "OrvaneApp/base/Uuid.h"

namespace orvane {
namespace {

// Halves round away from zero; dividing first keeps the distant past from
// overflowing.
int64_t roundedMilliseconds(Date date) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch()).count();
  int64_t ms = ns / 1'000'000;
  int64_t rest = ns % 1'000'000;
  if (rest >= 500'000) ++ms;
  if (rest <= -500'000) --ms;
  return ms;
}

}  // namespace

EventLog::EventLog(int capacity, std::string run, Clock clock)
    : capacity_(std::max(capacity, 1)),
      run_(run.empty() ? newRun() : std::move(run)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

OrvaneEvent EventLog::append(OrvaneEvent event, Subject subject) {
  event = event.stamped(++latest_, timestamp(clock_()), run_);
  entries_.push_back({event, std::move(subject)});
  // Dropping an entry only moves the start, and the vector is compacted once the dropped part
  // exceeds the capacity. With a capacity of 3, the seventh append moves the start to 4, erases
  // four entries and leaves three.
  if (count() > static_cast<size_t>(capacity_)) ++start_;
  if (start_ > static_cast<size_t>(capacity_)) {
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  if (onAppend) onAppend(entries_.back());
  return event;
}

EventLog::Read EventLog::entries(std::optional<uint64_t> since, std::optional<size_t> limit,
                                 const std::function<bool(const Entry&)>& where) const {
  uint64_t oldest = count() > 0 ? entries_[start_].event.seq : latest_ + 1;
  uint64_t s = since.value_or(0);
  size_t first = start_;
  // With the oldest at 5 and since at 7, this skips three entries and starts at 8. The cap keeps a
  // number beyond the newest from running past the end.
  if (s >= oldest) first += static_cast<size_t>(std::min<uint64_t>(s - oldest + 1, count()));
  Read read;
  // With the oldest at 5, since 4 has missed nothing, but since 3 has lost event 4.
  read.missed = oldest > 1 && s < oldest - 1;
  for (size_t i = first; i < entries_.size(); ++i) {
    if (!where || where(entries_[i])) read.entries.push_back(entries_[i]);
  }
  // Applied after the filter, so the limit counts matching entries and keeps the newest of them.
  if (limit && *limit < read.entries.size()) {
    read.entries.erase(read.entries.begin(), read.entries.end() - static_cast<std::ptrdiff_t>(*limit));
  }
  return read;
}

std::string EventLog::timestamp(Date date) {
  int64_t ms = roundedMilliseconds(date);
  int64_t seconds = ms / 1000;
  int64_t milliseconds = ms % 1000;
  // Division truncates toward zero, so times before the epoch need a borrow: -1 ms becomes second
  // -1 and 999 ms.
  if (milliseconds < 0) {
    milliseconds += 1000;
    --seconds;
  }
  using namespace std::chrono;
  sys_seconds whole{std::chrono::seconds{seconds}};
  auto day = floor<days>(whole);
  year_month_day date_ymd{day};
  hh_mm_ss clock{whole - day};
  return fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}.{:03d}Z", static_cast<int>(date_ymd.year()),
                     static_cast<unsigned>(date_ymd.month()), static_cast<unsigned>(date_ymd.day()),
                     clock.hours().count(), clock.minutes().count(), clock.seconds().count(), milliseconds);
}

std::string EventLog::newRun() { return Uuid::random().lowercase(); }

}  // namespace orvane
