/*
 * Compares command text by its trimmed first line, to tie reports to a displayed command and to
 * sort typed lines into running and finished.
 */
#include "OrvaneApp/jobs/TerminalCommandContextMatching.h"

#include <string_view>

namespace orvane {
namespace {

std::string_view firstLine(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

bool TerminalCommandContextMatching::reportMatches(const std::optional<std::string>& reported,
                                                   const std::string& displayed) {
  // With no reported text there is nothing to contradict the display, so this counts as a match
  // even when `displayed` is empty.
  if (!reported) return true;
  if (displayed.empty()) return false;
  return firstLine(*reported) == firstLine(displayed);
}

std::vector<int> TerminalCommandContextMatching::completedPositions(
    const std::vector<std::string>& inputs, const std::vector<std::string>& running, bool atPrompt) {
  std::vector<int> completed;
  size_t pointer = 0;
  for (size_t position = 0; position < inputs.size(); ++position) {
    // The line at the current prompt is being typed, not run.
    if (position == 0 && atPrompt) continue;
    const std::string& input = inputs[position];
    // The pointer moves only on a match, so each running line uses up one input: with "vim"
    // running, a second, older "vim" counts as finished.
    if (pointer < running.size() && !input.empty() && firstLine(input) == firstLine(running[pointer])) {
      ++pointer;
      continue;
    }
    // Position 0 is never returned, matched or not.
    if (position > 0) completed.push_back(static_cast<int>(position));
  }
  return completed;
}

}  // namespace orvane
