// A floating preview of a file over a window: a popover that takes
// neither the keyboard nor the pointer, showing a picture file's picture,
// the first lines of a text file, and anything else as its icon, name and
// kind.
#pragma once

#include <memory>
#include <string>

#include "platform/appkit/Geometry.h"

typedef struct _GtkWidget GtkWidget;

namespace orvane::platform {

class Window;

class FilePreviewPanel {
 public:
  // Shows the file at `path` in `frame` (window coordinates, y up, as the
  // window's views have them); none when the window is not on screen.
  static std::unique_ptr<FilePreviewPanel> show(Window& window, Rect frame, const std::string& path);
  ~FilePreviewPanel();
  FilePreviewPanel(const FilePreviewPanel&) = delete;
  FilePreviewPanel& operator=(const FilePreviewPanel&) = delete;

 private:
  explicit FilePreviewPanel(GtkWidget* popover) : popover_(popover) {}
  GtkWidget* popover_;
};

}  // namespace orvane::platform
