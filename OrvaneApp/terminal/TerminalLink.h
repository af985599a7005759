// The policy for links in terminal output: whether one link text may be
// opened, must be confirmed first, may only be shown in the file manager,
// or is refused with a reason. It keeps the terminal from becoming a way
// to launch programs, open files on other computers, or follow a target
// disguised with invisible characters.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/terminal/TerminalLinkOutcome.h"

namespace orvane {

struct TerminalLink {
  using Decision = TerminalLinkDecision;

  // `hostNames` are the names that count as this computer in a file URL.
  static Decision decision(std::string_view text, std::string_view workingDirectory, bool isHyperlink,
                           const std::set<std::string, std::less<>>& hostNames);
  static Decision decision(std::string_view text, std::string_view workingDirectory, bool isHyperlink);
  // The URL text: the text itself when it is a URL with a scheme, else for
  // recognised text the file URL of its path; none for a hyperlink
  // without a scheme.
  static std::optional<std::string> resolve(std::string_view text, std::string_view workingDirectory,
                                            bool isHyperlink);
  // The target as the user sees it before opening, every unsafe
  // character written as \u{HEX}.
  static std::string displayString(std::string_view text, std::string_view workingDirectory,
                                   bool isHyperlink);
  static bool hasScheme(std::string_view text);

  static const std::vector<std::string>& unsafeContentTypes();
  static const std::set<std::string, std::less<>>& unsafePathExtensions();
  static const std::set<std::string, std::less<>>& localHostNames();

  // The policy as terminal views ask it.
  class Policy final : public TerminalLinkPolicy {
   public:
    TerminalLinkDecision decision(const std::string& target, const std::string& workingDirectory,
                                  bool isHyperlink) const override {
      return TerminalLink::decision(target, workingDirectory, isHyperlink);
    }
    std::string displayString(const std::string& target, const std::string& workingDirectory,
                              bool isHyperlink) const override {
      return TerminalLink::displayString(target, workingDirectory, isHyperlink);
    }
    bool hasScheme(const std::string& target) const override { return TerminalLink::hasScheme(target); }
  };
};

}  // namespace orvane
