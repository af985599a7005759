// Open and save panels: the desktop's own file chooser (GtkFileChooserNative,
// which the portal shows where one runs), modal to a window, answering
// through a completion on the main thread, never by blocking. A cancelled
// panel answers none. Without a display, and in tests, a presenter that
// the program installs answers instead; with neither, every panel answers
// none.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::platform {

class Window;

struct OpenPanelOptions {
  std::string title;
  std::string message;
  std::string prompt;  // the accept button; the desktop's own when empty
  bool choosesFiles = true;
  bool choosesDirectories = false;
  bool allowsMultipleSelection = false;
  std::optional<std::filesystem::path> directory;
  // Extensions without their dot ("orvane"); empty allows every file.
  std::vector<std::string> allowedExtensions;
};

struct SavePanelOptions {
  std::string title;
  std::string message;
  std::string prompt;
  std::string nameFieldStringValue;
  std::optional<std::filesystem::path> directory;
  // The first is added to a chosen name that has none of them.
  std::vector<std::string> allowedExtensions;
};

using OpenPanelCompletion = std::function<void(const std::optional<std::vector<std::filesystem::path>>& chosen)>;
using SavePanelCompletion = std::function<void(const std::optional<std::filesystem::path>& chosen)>;

struct FilePanelPresenter {
  std::function<void(const OpenPanelOptions&, OpenPanelCompletion)> open;
  std::function<void(const SavePanelOptions&, SavePanelCompletion)> save;
};

// Replaces the presenter; an empty one gives the panels back to the
// desktop.
void filePanelSetPresenter(FilePanelPresenter presenter);

// `parent` may be null (a panel of no window).
void runOpenPanel(Window* parent, OpenPanelOptions options, OpenPanelCompletion completion);
// Returns an action that dismisses the panel while it is open; the
// completion then answers none. After the answer it does nothing.
std::function<void()> runSavePanel(Window* parent, SavePanelOptions options, SavePanelCompletion completion);

// A chosen name with one of the extensions, or with the first added when
// no file has that name yet.
std::filesystem::path savePanelNameWithExtension(std::filesystem::path chosen,
                                                 const std::vector<std::string>& extensions);

}  // namespace orvane::platform
