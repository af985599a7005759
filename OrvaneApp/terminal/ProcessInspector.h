// What a terminal reads of its foreground program, from /proc: the start
// time and executable that tell a recycled process ID from the same run,
// and the name (and interpreter) the program is known by. The sidebars and
// program status read processes through the same object.
#pragma once

#include "OrvaneApp/terminal/TerminalSettings.h"

namespace orvane {

class ProcessInspector final : public TerminalProcessInspector {
 public:
  std::optional<uint64_t> startTime(uint64_t pid) const override;
  std::optional<std::string> executable(uint64_t pid) const override;
  std::optional<Identity> identity(uint64_t pid) const override;
  bool isUnstarted(uint64_t pid) const override;
  bool isInterpreter(const std::string& name) const override;
  std::string displayName(const std::string& app) const override;
};

}  // namespace orvane
