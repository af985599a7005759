// Compares command lines as they were typed with command lines as the shell
// integration reported them: whether a report belongs to the command a
// terminal displays, and which typed lines belong to finished commands.
// These are the two static operations of the automation protocol's command
// context record; they live here until that record joins them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane {

struct TerminalCommandContextMatching {
  static bool reportMatches(const std::optional<std::string>& reported, const std::string& displayed);
  // `inputs` most recent first, `running` innermost first; positions ascend.
  static std::vector<int> completedPositions(const std::vector<std::string>& inputs,
                                             const std::vector<std::string>& running, bool atPrompt);
};

}  // namespace orvane
