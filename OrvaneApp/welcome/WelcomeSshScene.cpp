/*
 * Builds the ssh slide's frame from the demo's time alone: terminal lines first, then the upload
 * card, then the dragged file and pointer. The parts share no state and meet only through their
 * times, so moving one step means checking the others.
 */
#include "OrvaneApp/welcome/WelcomeSshScene.h"

#include <fmt/format.h>

#include <cmath>

namespace orvane {

std::string WelcomeSshScene::remotePrompt() { return std::string(user) + "@" + std::string(host) + ":~$ "; }

WelcomeSshScene::Frame WelcomeSshScene::frame(const WelcomeDemo& demo) {
  Frame f;
  const double t = demo.time();
  f.connected = t >= 2.1;
  f.done = t >= 10.4;
  f.columnTitle = f.connected ? std::string(host) : "~/Projects/website";

  const std::string sshCommand = "orvane ssh " + std::string(host);
  f.lines.push_back(
      {"", false, WelcomeDemo::promptText("website", demo.typed(sshCommand, 0.4)), !f.connected});
  if (f.connected) {
    f.lines.push_back(
        {"", false, "Last login: Sat Nov 21 18:02:11 2026 from " + std::string(lastLoginAddress), false});
    std::string command = demo.typed("cp ", 2.7, 8);
    // The path appears in one piece, as a drop would insert it. It ends in a space, so the dot
    // typed next is a separate argument.
    if (t >= 8.6) command += remotePath;
    command += demo.typed(".", 9.6, 8);
    f.lines.push_back({remotePrompt(), true, command, !f.done});
  }
  if (f.done) f.lines.push_back({remotePrompt(), true, "", true});

  // The cover is full when the upload starts at 6.2 and gone at 8.6, just as the path appears.
  f.coverOpacity = demo.progress(5.9, 6.2) * (1 - demo.progress(8.3, 8.6));
  f.uploadProgress = demo.progress(6.2, 8.1);
  // The percentage is cut, not rounded, so 100% shows only at the end: 0.999 gives 99%.
  f.caption = fmt::format("{:.1f} MB of 2.4 MB ({}%)", 2.4 * f.uploadProgress,
                          static_cast<int>(std::trunc(100 * f.uploadProgress)));
  f.cardTitle = "Uploading report.csv to " + std::string(host);

  const double a = demo.progress(3.6, 5.6);
  f.ghostOrigin = {590 * a - 134, 366 - 100 * a};
  f.ghostOpacity = (1 - demo.progress(5.7, 5.9)) * 0.9;
  // The same path as the ghost, 44 further right and 34 further down, so the two move as one. The
  // button is held until 5.7.
  f.pointer = WelcomeDemo::pointer({590 * a - 90, 400 - 100 * a}, 1 - demo.progress(5.7, 5.8), false);
  f.pointerOpacity = 1 - demo.progress(6, 6.3);
  return f;
}

}  // namespace orvane
