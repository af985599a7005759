// Saving output to a file the user picks, or opening it in the plain-text
// editor through a private temporary file. At most two exports are pending
// at once (open save questions and queued writes together); file work runs
// one item at a time on the export queue; results whose window went away
// are dropped. The save question, the editor and the error report are
// actions given at creation, so tests and the desktop can each supply them.
// Terminal output never names a path: a file is written only where the
// user's answer to the save question points, or in the private folder.
// Main thread only; every completion runs on the main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/terminal/TerminalOutputFiles.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

class TerminalOutputExportCoordinator : public std::enable_shared_from_this<TerminalOutputExportCoordinator> {
 public:
  static constexpr int kMaximumPendingExports = 2;

  using Destination = std::optional<std::filesystem::path>;
  // Asks where to save; calls the completion once (none: cancelled) and
  // returns an action that cancels the question.
  using ChooseDestination = std::function<std::function<void()>(platform::Window*, const std::string& name,
                                                                std::function<void(Destination)>)>;
  // Opens the file in the editor; the completion gets an error sentence or
  // none on success.
  using OpenEditor =
      std::function<void(const std::filesystem::path&, std::function<void(std::optional<std::string>)>)>;
  using ReportError = std::function<void(const std::string& message, platform::Window*)>;
  // Bytes or a sentence for the user.
  using Capture = std::function<std::expected<std::string, std::string>()>;

  struct Options {
    std::optional<std::filesystem::path> temporaryParent;  // the system's temporary folder
    ChooseDestination chooseDestination;                   // the desktop's save panel
    OpenEditor openEditor;                                 // the default plain-text application
    ReportError reportError;                               // an alert
    std::function<void()> beforeWrite;                     // on the export queue, before each write
    std::string bundleIdentifier = "dev.orvane.Orvane";
  };

  static std::shared_ptr<TerminalOutputExportCoordinator> make(Options options);
  ~TerminalOutputExportCoordinator();

  // `name` none: suggestedName of now.
  void save(const Capture& capture, platform::Window* window, std::optional<std::string> name = std::nullopt);
  void save(std::string bytes, platform::Window* window);
  void open(const Capture& capture, platform::Window* window);
  void open(std::string bytes, platform::Window* window);
  void report(const std::string& message, platform::Window* window);
  // The owner calls this when a window is about to close: its open save
  // questions are cancelled.
  void windowClosed(platform::Window* window);
  // Closes the coordinator; with `waitForWrites`, blocks until the export
  // queue has run everything queued so far (also when already closed).
  void cleanup(bool waitForWrites);

  // "Terminal-Output-yyyy-MM-dd-HHmmss.txt" in UTC.
  static std::string suggestedName(std::chrono::system_clock::time_point at);

  int pendingExports() const { return static_cast<int>(saves_.size()) + pendingWrites_; }
  bool closed() const { return closed_; }
  const std::string& queueLabel() const { return ioQueue_->label(); }

  // The desktop's defaults.
  static std::function<void()> chooseNativeDestination(platform::Window* window, const std::string& name,
                                                       std::function<void(Destination)> completion);
  static void openNativeEditor(const std::filesystem::path& file,
                               std::function<void(std::optional<std::string>)> completion);
  // An alert on the window while it shows, else on its own.
  static void reportNativeAlert(const std::string& message, platform::Window* window);

 private:
  struct SaveRequest {
    std::string bytes;
    platform::Window* window = nullptr;
    bool hadWindow = false;
    std::function<void()> cancel;
  };
  using WriteResult = std::expected<std::filesystem::path, std::string>;

  explicit TerminalOutputExportCoordinator(Options options);
  bool admit(platform::Window* window);
  void startSave(std::string bytes, platform::Window* window, std::string name);
  void finishSave(uint64_t id, Destination destination);
  void startOpen(std::string bytes, platform::Window* window);
  void write(std::function<WriteResult()> work, std::function<void(WriteResult)> completion);
  void removeFile(std::filesystem::path file);

  Options options_;
  std::shared_ptr<platform::DispatchQueue> ioQueue_;
  std::shared_ptr<TerminalOutputFiles> files_;
  std::map<uint64_t, SaveRequest> saves_;
  uint64_t nextSave_ = 1;
  int pendingWrites_ = 0;
  bool closed_ = false;
};

// Whether the window still exists and shows on screen; true for none.
bool terminalWindowCanShowResult(platform::Window* window, bool hadWindow);

}  // namespace orvane
