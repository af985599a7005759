/*
 * Saves terminal output to a chosen file or opens it in an editor through a temporary one. Both
 * ways pass admit first, then write on a serial queue and report back on the main queue. A save
 * waits in saves_ until its destination arrives; an open goes straight to writing. Callbacks hold
 * the coordinator weakly and recheck the closed flag and the window, since either may change while
 * they wait. After cleanup no new export is admitted.
 */
#include "OrvaneApp/terminal/TerminalOutputExportCoordinator.h"

#include <algorithm>
#include <ctime>

namespace orvane {

namespace {

// Only compares the pointer with the list of existing windows and never follows it, so it can be
// asked about a window already destroyed.
bool windowAlive(platform::Window* window) {
  const auto& windows = platform::Window::windows();
  return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

}  // namespace

// An export started without a window may always report. Otherwise the window must still exist and
// be visible, and the existence check has to come first because isVisible follows the pointer.
bool terminalWindowCanShowResult(platform::Window* window, bool hadWindow) {
  if (!hadWindow) return true;
  return windowAlive(window) && window->isVisible();
}

// Hands the object to a shared_ptr at once, because the callbacks rely on weak_from_this.
std::shared_ptr<TerminalOutputExportCoordinator> TerminalOutputExportCoordinator::make(Options options) {
  return std::shared_ptr<TerminalOutputExportCoordinator>(
      new TerminalOutputExportCoordinator(std::move(options)));
}

TerminalOutputExportCoordinator::TerminalOutputExportCoordinator(Options options)
    : options_(std::move(options)) {
  // Fills each option left empty with its native version, so the code below can call them all
  // without checking.
  if (!options_.temporaryParent) options_.temporaryParent = std::filesystem::temp_directory_path();
  if (!options_.chooseDestination) options_.chooseDestination = chooseNativeDestination;
  if (!options_.openEditor) options_.openEditor = openNativeEditor;
  if (!options_.reportError) options_.reportError = reportNativeAlert;
  if (!options_.beforeWrite) options_.beforeWrite = [] {};
  // Being serial, the queue runs writes, removals and the final cleanup in the order they were
  // queued.
  ioQueue_ = platform::DispatchQueue::serial(options_.bundleIdentifier + ".output-export");
  files_ = std::make_shared<TerminalOutputFiles>(*options_.temporaryParent);
}

TerminalOutputExportCoordinator::~TerminalOutputExportCoordinator() = default;

// Uses UTC, so the name does not depend on the local time zone: 14:07:09 UTC ends it in
// "-140709.txt". The formatted part takes 17 characters, well within the buffer.
std::string TerminalOutputExportCoordinator::suggestedName(std::chrono::system_clock::time_point at) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d-%H%M%S", &utc);
  return std::string("Terminal-Output-") + buffer + ".txt";
}

// Refuses silently once closed, but tells the user when too many exports are pending. Callers ask
// before capturing, so a refused export never does that work.
bool TerminalOutputExportCoordinator::admit(platform::Window* window) {
  if (closed_) return false;
  if (pendingExports() >= kMaximumPendingExports) {
    options_.reportError(
        "Two terminal exports are already pending. Finish or cancel an export, then try again.", window);
    return false;
  }
  return true;
}

void TerminalOutputExportCoordinator::report(const std::string& message, platform::Window* window) {
  options_.reportError(message, window);
}

void TerminalOutputExportCoordinator::save(const Capture& capture, platform::Window* window,
                                           std::optional<std::string> name) {
  if (!admit(window)) return;
  auto bytes = capture();
  if (!bytes) {
    options_.reportError(bytes.error(), window);
    return;
  }
  startSave(std::move(*bytes), window, name ? *name : suggestedName(std::chrono::system_clock::now()));
}

void TerminalOutputExportCoordinator::save(std::string bytes, platform::Window* window) {
  if (!admit(window)) return;
  startSave(std::move(bytes), window, suggestedName(std::chrono::system_clock::now()));
}

void TerminalOutputExportCoordinator::startSave(std::string bytes, platform::Window* window,
                                                std::string name) {
  uint64_t id = nextSave_++;
  // Stored before the chooser is called, because the chooser may answer at once and finishSave
  // must then find the request.
  saves_[id] = SaveRequest{std::move(bytes), window, window != nullptr, {}};
  std::weak_ptr<TerminalOutputExportCoordinator> weak = weak_from_this();
  auto cancel = options_.chooseDestination(window, name, [weak, id](Destination destination) {
    if (auto self = weak.lock()) self->finishSave(id, std::move(destination));
  });
  // Looks the request up again, since a chooser that answered at once has already had it erased
  // and there is nothing left to cancel.
  if (auto it = saves_.find(id); it != saves_.end()) it->second.cancel = std::move(cancel);
}

// Works once per id. A repeated answer, or one that comes after windowClosed took the request out,
// finds nothing and is ignored.
void TerminalOutputExportCoordinator::finishSave(uint64_t id, Destination destination) {
  if (closed_) return;
  auto it = saves_.find(id);
  if (it == saves_.end()) return;
  SaveRequest request = std::move(it->second);
  saves_.erase(it);
  if (request.hadWindow && !windowAlive(request.window)) return;
  // No destination means the user cancelled, so the bytes are dropped without a message.
  if (!destination) return;
  // Shared because std::function needs a copyable callable, and copying it then copies a pointer
  // rather than the whole output.
  auto bytes = std::make_shared<std::string>(std::move(request.bytes));
  std::weak_ptr<TerminalOutputExportCoordinator> weak = weak_from_this();
  platform::Window* window = request.window;
  bool hadWindow = request.hadWindow;
  write(
      [bytes, path = *destination]() -> WriteResult {
        auto written = terminalWriteFileAtomically(path, *bytes);
        if (!written) return std::unexpected(written.error());
        return path;
      },
      [weak, window, hadWindow](WriteResult result) {
        auto self = weak.lock();
        // A successful save says nothing; only a failure is shown.
        if (!self || self->closed_ || result) return;
        if (terminalWindowCanShowResult(window, hadWindow))
          self->options_.reportError(result.error(), window);
      });
}

void TerminalOutputExportCoordinator::open(const Capture& capture, platform::Window* window) {
  if (!admit(window)) return;
  auto bytes = capture();
  if (!bytes) {
    options_.reportError(bytes.error(), window);
    return;
  }
  startOpen(std::move(*bytes), window);
}

void TerminalOutputExportCoordinator::open(std::string bytes, platform::Window* window) {
  if (!admit(window)) return;
  startOpen(std::move(bytes), window);
}

void TerminalOutputExportCoordinator::startOpen(std::string bytes, platform::Window* window) {
  auto shared = std::make_shared<std::string>(std::move(bytes));
  std::weak_ptr<TerminalOutputExportCoordinator> weak = weak_from_this();
  bool hadWindow = window != nullptr;
  // Captures files_ itself rather than the coordinator, so the write can finish even if the
  // coordinator goes away first.
  write([files = files_, shared]() -> WriteResult { return files->makeEditorFile(*shared); },
        [weak, window, hadWindow](WriteResult result) {
          auto self = weak.lock();
          if (!self || self->closed_) return;
          bool visible = terminalWindowCanShowResult(window, hadWindow);
          if (!result) {
            if (visible) self->options_.reportError(result.error(), window);
            return;
          }
          // With the window gone or hidden no editor is opened, so the new file would be of no use
          // and is removed.
          if (!visible) {
            self->removeFile(*result);
            return;
          }
          self->options_.openEditor(
              *result, [weak, window, hadWindow, file = *result](std::optional<std::string> error) {
                auto self = weak.lock();
                // Without an error the file stays, because the editor is now using it.
                if (!error || !self || self->closed_) return;
                self->removeFile(file);
                if (terminalWindowCanShowResult(window, hadWindow))
                  self->options_.reportError(*error, window);
              });
        });
}

// Runs work on the serial queue and completion on the main queue. The count goes up before
// queuing, so a write still waiting its turn is already counted.
void TerminalOutputExportCoordinator::write(std::function<WriteResult()> work,
                                            std::function<void(WriteResult)> completion) {
  ++pendingWrites_;
  std::weak_ptr<TerminalOutputExportCoordinator> weak = weak_from_this();
  // beforeWrite is copied into the block because options_ may be gone by the time it runs.
  ioQueue_->async([weak, beforeWrite = options_.beforeWrite, work = std::move(work),
                   completion = std::move(completion)]() mutable {
    beforeWrite();
    WriteResult result = work();
    platform::DispatchQueue::main().async(
        [weak, result = std::move(result), completion = std::move(completion)]() mutable {
          // Lowered before the completion runs, so that code no longer sees this write as pending.
          // The completion runs even without a coordinator and must check for that itself.
          if (auto self = weak.lock()) --self->pendingWrites_;
          completion(std::move(result));
        });
  });
}

void TerminalOutputExportCoordinator::removeFile(std::filesystem::path file) {
  ioQueue_->async([files = files_, file = std::move(file)] { files->removeFile(file); });
}

void TerminalOutputExportCoordinator::windowClosed(platform::Window* window) {
  if (!window) return;
  // The cancels are gathered first and called after the loop, because one may call back into
  // finishSave, which would change saves_ in the middle of the iteration.
  std::vector<std::function<void()>> cancels;
  for (auto it = saves_.begin(); it != saves_.end();) {
    if (it->second.window != window) {
      ++it;
      continue;
    }
    if (it->second.cancel) cancels.push_back(std::move(it->second.cancel));
    it = saves_.erase(it);
  }
  for (auto& cancel : cancels) cancel();
}

void TerminalOutputExportCoordinator::cleanup(bool waitForWrites) {
  if (!closed_) {
    // Set before the cancels run, so a chooser that answers from inside its cancel is turned away
    // by finishSave.
    closed_ = true;
    auto saves = std::move(saves_);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
    saves_.clear();
    for (auto& [id, request] : saves) {
      if (request.cancel) request.cancel();
    }
    // Queued behind the writes already waiting, so files they are still to create are there when
    // it runs.
    ioQueue_->async([files = files_] { files->cleanup(); });
  }
  // The empty block returns only after everything queued before it has run. This stands outside
  // the closed check, so a second call can still wait.
  if (waitForWrites) ioQueue_->sync([] {});
}

}  // namespace orvane
