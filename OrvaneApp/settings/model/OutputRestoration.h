// The user's choice of whether, and how many lines of, each terminal's
// output is written to disk for restoring, kept in the application's user
// defaults, and the answer last given to the question at quit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane {

namespace platform {
class UserDefaults;
}

struct OutputRestoration {
  enum class Mode { never, untilQuit, ask, always };
  static constexpr std::array<Mode, 4> allCases{Mode::never, Mode::untilQuit, Mode::ask, Mode::always};
  static constexpr std::array<int64_t, 3> lineChoices{1000, 5000, 10000};
  static constexpr int64_t defaultLines = 5000;
  static constexpr std::string_view modeKey = "restoreOutput";
  static constexpr std::string_view linesKey = "restoreOutputLines";
  static constexpr std::string_view quitChoiceKey = "restoreOutputAtQuit";

  Mode mode = Mode::ask;
  int64_t lines = defaultLines;

  static std::string_view rawValue(Mode mode);
  static std::optional<Mode> modeNamed(std::string_view rawValue);
  static std::string_view title(Mode mode);

  // Without a domain: the defaults.
  static OutputRestoration load(const platform::UserDefaults* defaults);
  void save(platform::UserDefaults* defaults) const;
  static void reset(platform::UserDefaults* defaults);
  // The last answer at quit: true keeps output; true when never answered.
  static bool quitChoice(const platform::UserDefaults* defaults);
  friend bool operator==(const OutputRestoration&, const OutputRestoration&) = default;
};

}  // namespace orvane
