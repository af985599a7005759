// The ssh slide's scene as the values of one frame: a session opens with
// the companion, a file is dragged onto the terminal, an upload card runs,
// and the file's remote path lands in the command being typed.
#pragma once

#include <string>
#include <vector>

#include "OrvaneApp/welcome/WelcomeDemo.h"

namespace orvane {

struct WelcomeSshScene {
  static constexpr std::string_view host = "devbox";
  static constexpr std::string_view user = "ada";
  static constexpr std::string_view lastLoginAddress = "10.0.1.24";
  static constexpr std::string_view remotePath = "'/tmp/orvane-ssh.k3Fz9QaT/drop.Xp2LmW8c/report.csv' ";

  struct Line {
    std::string prompt;  // green for the remote prompt
    bool remote = false;
    std::string text;
    bool cursor = false;
    friend bool operator==(const Line&, const Line&) = default;
  };

  struct Frame {
    bool connected = false;
    bool done = false;
    std::string columnTitle;
    std::vector<Line> lines;
    double coverOpacity = 0;
    double uploadProgress = 0;
    std::string caption;
    std::string cardTitle;
    platform::Point ghostOrigin;
    double ghostOpacity = 0;
    WelcomeDemo::PointerPlacement pointer;
    double pointerOpacity = 0;
    friend bool operator==(const Frame&, const Frame&) = default;
  };

  static std::string remotePrompt();
  static Frame frame(const WelcomeDemo& demo);
};

}  // namespace orvane
