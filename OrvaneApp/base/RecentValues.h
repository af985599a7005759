// A small memory of values under text keys that count as absent once they
// are older than a fixed lifetime. A terminal keeps a few for its remote
// session, so that work repeated on the same remote path within seconds
// reuses an earlier answer. The caller passes the time: the type never
// reads a clock.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvane {

template <typename Value>
class RecentValues {
 public:
  using Clock = std::chrono::system_clock;
  using Seconds = std::chrono::duration<double>;

  explicit RecentValues(Seconds lifetime) : lifetime_(lifetime) {}

  // Reading never prunes; an entry dated after `now` (the clock went back)
  // has a negative age and stays valid.
  std::optional<Value> value(std::string_view key, Clock::time_point now) const {
    auto found = entries_.find(std::string(key));
    if (found == entries_.end() || !isValid(found->second, now)) return std::nullopt;
    return found->second.value;
  }

  // Drops what has expired, then stores the value dated `now`, renewing
  // an entry under the same key.
  void insert(Value value, std::string key, Clock::time_point now) {
    std::erase_if(entries_, [&](const auto& entry) { return !isValid(entry.second, now); });
    entries_.insert_or_assign(std::move(key), Entry{std::move(value), now});
  }

  void removeAll() { entries_.clear(); }

  Seconds lifetime() const { return lifetime_; }
  // Stored entries, expired ones included until the next insertion.
  size_t storedCount() const { return entries_.size(); }

 private:
  struct Entry {
    Value value;
    Clock::time_point date;
  };

  bool isValid(const Entry& entry, Clock::time_point now) const {
    return std::chrono::duration_cast<Seconds>(now - entry.date) < lifetime_;
  }

  Seconds lifetime_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace orvane
