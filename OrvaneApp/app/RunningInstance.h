// A start of Orvane while another instance runs on the session bus: the
// terminal options of its command line open a window in that instance,
// through the method +new-window calls, whose caller the instance checks
// as it checks that command's.
#pragma once

#include <string>
#include <vector>

#include "platform/appkit/Application.h"

namespace orvane {

struct RunningInstance {
  // Hands `arguments` (working directories already absolute) to the
  // instance that `application` found running, and returns the status to end with: 0 once the window
  // opened, else 1 with the instance's refusal on standard error.
  static int forward(platform::Application& application, const std::vector<std::string>& arguments);
};

}  // namespace orvane
