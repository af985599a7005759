// Finding the lines of a terminal's text that hold a query, for the search
// across all terminals: each matching line with its logical line number,
// the display row it starts on when wrapped to the terminal's width, a
// cleaned display form and two lines of context either side. It runs on a
// background queue and stops when its caller cancels.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <cstdint>
#include <vector>

namespace orvane {

namespace TerminalTextMetrics {

// The cells one character (a grapheme cluster, as UTF-8) takes.
int width(std::string_view character);

}  // namespace TerminalTextMetrics

namespace TerminalTextSearch {

inline constexpr size_t kDisplayLimit = 300;
inline constexpr size_t kContextLines = 2;

// Non-overlapping occurrences of `needle` in `text`, compared without
// regard to case and diacritics.
int64_t occurrences(std::string_view text, std::string_view needle);

struct Match {
  size_t line = 0;
  size_t row = 0;
  std::string text;
  std::vector<std::string> before;
  std::vector<std::string> after;
  friend bool operator==(const Match&, const Match&) = default;
};

struct Result {
  std::vector<Match> matches;
  bool truncated = false;
  // The raw text of each match's line, so that a result can be narrowed.
  std::vector<std::string> lines;
  friend bool operator==(const Result&, const Result&) = default;
};

using Cancelled = std::function<bool()>;

Result matches(std::string_view text, std::string_view query, int columns, int limit, const Cancelled& isCancelled);
// The line-by-line path alone, which every text can take.
Result matchesByLine(std::string_view text, std::string_view query, int columns, int limit,
                     const Cancelled& isCancelled);
Result narrowed(const Result& result, std::string_view query);
// Whether a result for `earlier` holds every line `query` can match.
bool narrows(std::string_view query, std::string_view earlier);
std::string displayText(std::string_view line);
// Case- and diacritic-insensitive containment, without a locale.
bool contains(std::string_view text, std::string_view query);

}  // namespace TerminalTextSearch

// One search's input and its cancelled flag, shared by the main thread
// and the search thread.
template <typename Input>
class TerminalSearchWork {
 public:
  explicit TerminalSearchWork(Input input) : input_(std::move(input)) {}

  void cancel() {
    std::lock_guard guard(lock_);
    cancelled_ = true;
    input_.reset();
  }
  bool isCancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
  }
  // Once: the holder keeps no (possibly large) text after.
  std::optional<Input> takeInput() {
    std::lock_guard guard(lock_);
    return std::exchange(input_, std::nullopt);
  }

 private:
  mutable std::mutex lock_;
  std::optional<Input> input_;
  bool cancelled_ = false;
};

}  // namespace orvane
