/*
 * Holds the parts of option parsing that do not depend on the record's type.
 * bench_options_split_each cuts the argument string into words and hands each to a callback; the
 * templates in the header supply that callback and use the remaining functions to cut a word and
 * convert its value.
 */
#include "engine/bench/bench_options.h"

#include <cstring>

#include "engine/base/parse_bool.h"
#include "engine/termio/cmdline_args.h"

namespace plinket::bench {

Result<BenchArgument> bench_argument_split(std::string_view argument) {
  if (argument.size() < 2 || !argument.starts_with("--")) return std::unexpected(Error::InvalidField);
  std::string_view text = argument.substr(2);
  if (text.empty()) return std::unexpected(Error::InvalidField);
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return BenchArgument{.name = text, .value = std::nullopt};
  // Later "=" signs stay in the value: "--data=a=b" gives "data" and "a=b".
  return BenchArgument{.name = text.substr(0, equals), .value = text.substr(equals + 1)};
}

Result<bool> bench_parse_boolean(std::optional<std::string_view> value) {
  if (!value) return true;
  if (value->empty()) return false;
  return parse_bool(*value);
}

Result<uint8_t> bench_parse_choice(std::string_view text, std::span<const std::string_view> names) {
  for (size_t i = 0; i < names.size(); ++i) {
    // The index must fit in 8 bits, so a list may hold at most 256 names.
    if (names[i] == text) return uint8_t(i);
  }
  return std::unexpected(Error::InvalidValue);
}

Result<std::string_view> bench_copy_text(const Allocator& allocator, std::string_view text) {
  std::span<char> copy = allocator.alloc_array<char>(text.size() + 1);
  // At least one byte is asked for, even for empty text, so an empty span means the allocation
  // failed.
  if (copy.empty()) return std::unexpected(Error::OutOfMemory);
  std::memcpy(copy.data(), text.data(), text.size());
  copy[text.size()] = '\0';
  return std::string_view{copy.data(), text.size()};
}

Result<void> bench_options_split_each(const Allocator& allocator, std::string_view args,
                                      Result<void> (*apply)(void* record, std::string_view argument),
                                      void* record) {
  std::span<char> buffer = allocator.alloc_array<char>(args.size() + 1);
  if (buffer.empty()) return std::unexpected(Error::OutOfMemory);
  termio::CmdlineArgs words{.text = args, .buffer = buffer};
  Result<void> result;
  while (std::optional<std::string_view> word = termio::cmdline_args_next(words)) {
    result = apply(record, *word);
    // Leaves the loop instead of returning, so that the buffer is freed on this path too. Options
    // applied before the failing word keep their new values.
    if (!result) break;
  }
  allocator.free_array(buffer);
  return result;
}

}  // namespace plinket::bench
