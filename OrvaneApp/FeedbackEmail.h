// Where the feedback command's mail goes and the subject it carries. The
// settings side turns both into a "mailto" link; when no mail application
// is set up the address is shown for the user to copy.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

struct FeedbackEmail {
  struct SystemVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
  };

  static constexpr std::string_view address = "feedback@orvane.dev";

  // The running system's version leaves out a patch number of 0.
  static std::string subject(std::string_view appVersion, SystemVersion system);
};

}  // namespace orvane
