// The desktop's shared services for files and addresses: opening a URL
// with the application the user chose for it, naming that application,
// showing a file in the file manager or its previewer, and the alert sound.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::platform {

class Workspace {
 public:
  // False when no application takes the URL or the launch failed.
  static bool openURL(const std::string& url);
  // The display name of the application that would open the URL.
  static std::optional<std::string> applicationForURL(const std::string& url);
  // Asks the file manager to show the items selected in their folder.
  // Returns at once; `done` runs on the main context with false when no
  // file manager answered on the session bus.
  static void showInFileManager(const std::vector<std::string>& fileURLs, std::function<void(bool shown)> done);
  // Asks the desktop's file previewer to show the file; `done` as above,
  // false when no previewer answered.
  static void previewFile(const std::string& fileURL, std::function<void(bool shown)> done);
  static void beep();
};

}  // namespace orvane::platform
