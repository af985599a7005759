// What opening a link from terminal output leads to, and the desktop
// services that carry it out. The policy that classifies a link text and
// the desktop's own calls sit behind small interfaces, so that a terminal
// only turns the policy's decision into an outcome and the outcome into
// questions, alerts and openings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/Geometry.h"

namespace orvane {

namespace platform {
class Window;
}  // namespace platform

// The link policy's answer for one link text.
struct TerminalLinkDecision {
  enum class Kind : uint8_t { open, confirm, reveal, deny };
  Kind kind = Kind::deny;
  std::string url;      // the resolved URL, but for deny
  std::string message;  // the reason, for deny
};

class TerminalLinkPolicy {
 public:
  virtual ~TerminalLinkPolicy() = default;
  virtual TerminalLinkDecision decision(const std::string& target, const std::string& workingDirectory,
                                        bool isHyperlink) const = 0;
  // The link as the user reads it: a resolved path or an absolute URL.
  virtual std::string displayString(const std::string& target, const std::string& workingDirectory,
                                    bool isHyperlink) const = 0;
  // Whether the text starts with a URL scheme.
  virtual bool hasScheme(const std::string& target) const = 0;
};

struct TerminalLinkOutcome {
  enum class Kind : uint8_t { open, quickLook, confirm, reveal, show, deny, unavailable };
  Kind kind = Kind::unavailable;
  std::string url;
  std::string message;
  friend bool operator==(const TerminalLinkOutcome&, const TerminalLinkOutcome&) = default;
};

// A decision made into what opening does; `preview` for the Quick Look
// command, which never opens anything.
TerminalLinkOutcome terminalLinkOutcome(const TerminalLinkDecision& decision, bool preview, bool fileQuickLook,
                                        bool isFolder);

// The desktop's side: opening, showing in the file manager, alerts.
class TerminalLinkDesktop {
 public:
  virtual ~TerminalLinkDesktop() = default;
  virtual bool open(const std::string& url) = 0;
  // The display name of the application that would open the URL.
  virtual std::optional<std::string> applicationFor(const std::string& url) = 0;
  virtual void showInFileManager(const std::string& url) = 0;
  virtual void quickLook(const std::string& url) = 0;
  virtual void beep() = 0;
  // A modal alert over `parent` (the window of the pane it is about; none
  // for the key window); the index of the button chosen.
  virtual size_t alert(const std::string& message, const std::string& information,
                       const std::vector<std::string>& buttons, bool warning, platform::Window* parent) = 0;
  // The item of a file URL is a folder (false when that cannot be read).
  virtual bool isFolder(const std::string& url) = 0;
};

// The label at the bottom of a pane that shows the hovered link's target.
struct LinkPreviewLabel {
  std::string text;  // with a space either side
  // Where the label of `size` goes in a panel of `panel` size (top-left
  // origin): the bottom-left corner, or the bottom-right when the pointer
  // is over it.
  static platform::Rect frameIn(platform::Size panel, platform::Size size, std::optional<platform::Point> avoiding);
};

}  // namespace orvane
