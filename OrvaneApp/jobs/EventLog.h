// The recent events of one run of the application, for the automation
// event stream. The application delegate appends every event that callers
// may follow, with what it concerns; the log stamps it with the next
// sequence number, the time and the run, keeps the latest `capacity`
// events, and hands them back in order, telling a reader whether the
// events it asked for were already dropped. Used on the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "OrvaneApp/jobs/OrvaneEvent.h"
#include "OrvaneApp/jobs/ProgramStatus.h"

namespace orvane {

class EventLog {
 public:
  static constexpr int defaultCapacity = 10000;

  struct Subject {
    struct Pane {
      std::string paneKey;  // the pane's stable UUID
      friend bool operator==(const Pane&, const Pane&) = default;
    };
    struct App {
      friend bool operator==(const App&, const App&) = default;
    };
    std::variant<Pane, App> value;
    friend bool operator==(const Subject&, const Subject&) = default;

    static Subject pane(std::string paneKey) { return {Pane{std::move(paneKey)}}; }
    static Subject app() { return {App{}}; }
  };

  struct Entry {
    OrvaneEvent event;  // stamped
    Subject subject;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  struct Read {
    std::vector<Entry> entries;
    bool missed = false;  // the event after `since` was already dropped
  };

  using Clock = std::function<Date()>;

  // A capacity below 1 keeps one entry; an empty run gets a new UUID.
  explicit EventLog(int capacity = defaultCapacity, std::string run = {}, Clock clock = {});

  OrvaneEvent append(OrvaneEvent event, Subject subject);
  Read entries(std::optional<uint64_t> since = std::nullopt, std::optional<size_t> limit = std::nullopt,
               const std::function<bool(const Entry&)>& where = {}) const;

  int capacity() const { return capacity_; }
  const std::string& run() const { return run_; }
  uint64_t latest() const { return latest_; }
  size_t count() const { return entries_.size() - start_; }

  std::function<void(const Entry&)> onAppend;

  // UTC with milliseconds, as 2026-03-07T09:05:01.042Z.
  static std::string timestamp(Date date);
  // A new random UUID in lower-case text form.
  static std::string newRun();

 private:
  int capacity_;
  std::string run_;
  std::vector<Entry> entries_;  // dropped entries before start_, then the kept ones
  size_t start_ = 0;
  uint64_t latest_ = 0;
  Clock clock_;
};

}  // namespace orvane
