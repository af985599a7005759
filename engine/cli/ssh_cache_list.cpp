/*
 * Prints cache entries as a table. ssh_cache_list sorts them, measures the destination column,
 * then formats each entry's time and age into small stack buffers and passes both texts to
 * write_with_parenthesis. Timestamps may be any int64_t, so both formatters limit their values to
 * what their arithmetic and output can hold. The entries are borrowed and must outlive the call.
 */
#include "engine/cli/ssh_cache_list.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "engine/cli/cli_write.h"
#include "engine/config/values/format_duration.h"

namespace plinket::cli {

namespace {

constexpr int64_t kLatestTimestamp = 253402300799;  // 9999-12-31T23:59:59Z
constexpr int64_t kAgeLimit = 18446744073;          // seconds that fit a duration in nanoseconds
// A year of 365 days, a week, a day, an hour and a minute in seconds. Largest first, because
// ssh_cache_write_age takes the first one that fits.
constexpr std::array<int64_t, 5> kAgeUnits = {31536000, 604800, 86400, 3600, 60};

struct CivilDate {
  int64_t year;
  unsigned month;
  unsigned day;
};

// Days since 1970-01-01 to a proleptic Gregorian date.
CivilDate civil_from_days(int64_t days) {
  // Moves day 0 to 0000-03-01. With years starting in March the leap day comes last, so it does
  // not shift the other months.
  days += 719468;
  // 146097 days make a 400-year cycle. The division rounds toward zero and so needs `days` not
  // negative, which the clamp in ssh_cache_write_timestamp ensures.
  const int64_t era = days / 146097;
  const unsigned day_of_era = unsigned(days - era * 146097);
  const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Months count from March as 0. For 1970-01-01 `day_of_year` is 306, so `mp` is 10, the day 1
  // and the month 1; January and February belong to the next calendar year, which the return adds.
  const unsigned mp = (5 * day_of_year + 2) / 153;
  const unsigned day = day_of_year - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  return {int64_t(year_of_era) + era * 400 + (month <= 2), month, day};
}

Result<void> write_padding(ByteWriter& writer, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (auto r = byte_writer_write_byte(writer, ' '); !r) return r;
  }
  return {};
}

}  // namespace

Result<void> ssh_cache_write_timestamp(ByteWriter& writer, int64_t timestamp) {
  // Keeps the year at four digits and the remainder below from being negative.
  timestamp = std::clamp<int64_t>(timestamp, 0, kLatestTimestamp);
  const CivilDate date = civil_from_days(timestamp / 86400);
  const int64_t seconds = timestamp % 86400;
  if (auto r = byte_writer_write_decimal(writer, date.year); !r) return r;
  const std::array<std::pair<char, unsigned>, 5> fields = {{{'-', date.month},
                                                             {'-', date.day},
                                                             {'T', unsigned(seconds / 3600)},
                                                             {':', unsigned(seconds / 60 % 60)},
                                                             {':', unsigned(seconds % 60)}}};
  for (size_t i = 0; i < fields.size(); ++i) {
    if (auto r = byte_writer_write_byte(writer, uint8_t(fields[i].first)); !r) return r;
    if (auto r = write_two_digits(writer, fields[i].second); !r) return r;
  }
  return byte_writer_write_byte(writer, 'Z');
}

Result<void> ssh_cache_write_age(ByteWriter& writer, int64_t timestamp, int64_t now) {
  if (timestamp >= now) return byte_writer_write_text(writer, "now");
  int64_t age = 0;
  // The timestamp is before `now` here, so the difference can only be too large.
  if (__builtin_sub_overflow(now, timestamp, &age)) age = INT64_MAX;
  int64_t unit = 1;
  for (int64_t candidate : kAgeUnits) {
    if (age >= candidate) {
      unit = candidate;
      break;
    }
  }
  // Capped so that the product with a billion below fits uint64_t.
  age = std::min(age, kAgeLimit);
  // Leaves whole units only: an age of 200000 seconds has the day as its unit and becomes 172800,
  // two days.
  age -= age % unit;
  std::array<uint8_t, 64> buffer;
  ByteWriter text = byte_writer_fixed(buffer);
  config::format_duration(config::Duration{uint64_t(age) * 1'000'000'000ull}, text);
  if (auto r = byte_writer_write(writer, std::span(buffer.data(), text.end)); !r) return r;
  return byte_writer_write_text(writer, " ago");
}

Result<void> ssh_cache_list(ByteWriter& writer, std::vector<const SshCacheEntry*> entries, int64_t now) {
  if (entries.empty()) return {};
  // The vector is the function's own copy, so the caller's order stays as it was.
  std::ranges::sort(entries, {}, &SshCacheEntry::destination);
  size_t width = 0;
  for (const SshCacheEntry* entry : entries) width = std::max(width, entry->destination.size());
  // Two spaces follow the longest destination, which also keeps the unsigned subtraction below
  // from wrapping.
  width += 2;
  for (const SshCacheEntry* entry : entries) {
    if (auto r = byte_writer_write_text(writer, entry->destination); !r) return r;
    if (auto r = write_padding(writer, width - entry->destination.size()); !r) return r;
    std::array<uint8_t, 32> stamp_buffer;
    std::array<uint8_t, 64> age_buffer;
    ByteWriter stamp = byte_writer_fixed(stamp_buffer);
    ByteWriter age = byte_writer_fixed(age_buffer);
    if (auto r = ssh_cache_write_timestamp(stamp, entry->timestamp); !r) return r;
    if (auto r = ssh_cache_write_age(age, entry->timestamp, now); !r) return r;
    const std::string_view stamp_text(reinterpret_cast<const char*>(stamp_buffer.data()), stamp.end);
    const std::string_view age_text(reinterpret_cast<const char*>(age_buffer.data()), age.end);
    if (auto r = write_with_parenthesis(writer, stamp_text, age_text); !r) return r;
  }
  return {};
}

}  // namespace plinket::cli
