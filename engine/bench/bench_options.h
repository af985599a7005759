// Options of the benchmark command. Each benchmark has an option record
// whose default member values are its defaults, and a table of its options
// as data: the name, the field it sets and, for choices, the names. The
// argument string is split into words, each "--name" or "--name=value".
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/bench/bench_integer.h"
#include "engine/config/values/arena.h"

namespace plinket::bench {

// An enumeration option: the index of the chosen name in the option's list.
struct BenchChoice {
  uint8_t value = 0;
  friend bool operator==(const BenchChoice&, const BenchChoice&) = default;
};

// A text option (a path or a search text); a copy, NUL-terminated, in the
// record's arena.
struct BenchText {
  std::optional<std::string_view> value;
};

template <typename Record>
struct BenchOption {
  std::string_view name;
  std::variant<uint8_t Record::*, uint16_t Record::*, uint32_t Record::*, uint64_t Record::*,
               std::optional<uint16_t> Record::*, bool Record::*, BenchChoice Record::*, BenchText Record::*>
      field;
  std::span<const std::string_view> choices = {};
};

// One argument cut at its first "=": the value is absent without one.
struct BenchArgument {
  std::string_view name;
  std::optional<std::string_view> value;
};

// InvalidField unless the argument is "--" and a non-empty option text.
Result<BenchArgument> bench_argument_split(std::string_view argument);

// Absent: true; empty: false; else the boolean words (InvalidValue).
Result<bool> bench_parse_boolean(std::optional<std::string_view> value);

// The index of `text` among `names`, exactly; InvalidValue otherwise.
Result<uint8_t> bench_parse_choice(std::string_view text, std::span<const std::string_view> names);

// A NUL-terminated copy of `text` from `allocator`.
Result<std::string_view> bench_copy_text(const Allocator& allocator, std::string_view text);

namespace detail {

template <typename Record, typename T>
Result<void> apply_field(Record& record, T Record::*field, const BenchOption<Record>& option,
                         std::optional<std::string_view> value, config::Arena& arena) {
  static const Record defaults{};
  if constexpr (std::is_same_v<T, bool>) {
    Result<bool> parsed = bench_parse_boolean(value);
    if (!parsed) return std::unexpected(parsed.error());
    record.*field = *parsed;
    return {};
  } else {
    if (!value) return std::unexpected(Error::ValueRequired);
    if (value->empty()) {
      record.*field = defaults.*field;
      return {};
    }
    if constexpr (std::is_same_v<T, BenchChoice>) {
      Result<uint8_t> parsed = bench_parse_choice(*value, option.choices);
      if (!parsed) return std::unexpected(parsed.error());
      record.*field = BenchChoice{*parsed};
    } else if constexpr (std::is_same_v<T, BenchText>) {
      Result<std::string_view> copy = bench_copy_text(config::arena_allocator(arena), *value);
      if (!copy) return std::unexpected(copy.error());
      (record.*field).value = *copy;
    } else if constexpr (std::is_same_v<T, std::optional<uint16_t>>) {
      Result<uint64_t> parsed = bench_parse_integer(*value, std::numeric_limits<uint16_t>::max());
      if (!parsed) return std::unexpected(parsed.error());
      record.*field = uint16_t(*parsed);
    } else {
      Result<uint64_t> parsed = bench_parse_integer(*value, std::numeric_limits<T>::max());
      if (!parsed) return std::unexpected(parsed.error());
      record.*field = T(*parsed);
    }
    return {};
  }
}

}  // namespace detail

// Applies one argument to the record; a later one overrides an earlier.
template <typename Record>
Result<void> bench_option_apply(std::span<const BenchOption<Record>> table, Record& record,
                                std::string_view argument) {
  Result<BenchArgument> split = bench_argument_split(argument);
  if (!split) return std::unexpected(split.error());
  for (const BenchOption<Record>& option : table) {
    if (option.name != split->name) continue;
    return std::visit(
        [&](auto field) { return detail::apply_field(record, field, option, split->value, record.arena); },
        option.field);
  }
  return std::unexpected(Error::InvalidField);
}

// Splits `args` with the engine's command-line rules (a working buffer of
// its length plus one from `allocator`) and applies every word in order;
// the first error stops. The record's arena must have its parent set.
Result<void> bench_options_split_each(const Allocator& allocator, std::string_view args,
                                      Result<void> (*apply)(void* record, std::string_view argument),
                                      void* record);

template <typename Record>
Result<void> bench_options_parse(std::span<const BenchOption<Record>> table, Record& record,
                                 const Allocator& allocator, std::string_view args) {
  struct Target {
    std::span<const BenchOption<Record>> table;
    Record& record;
  } target{table, record};
  return bench_options_split_each(
      allocator, args,
      [](void* context, std::string_view argument) {
        auto* t = static_cast<Target*>(context);
        return bench_option_apply(t->table, t->record, argument);
      },
      &target);
}

}  // namespace plinket::bench
