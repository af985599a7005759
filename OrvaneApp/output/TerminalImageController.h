// The "Export Selection as Image" window's state and behaviour: a live
// preview of the image of one snapshot beside its options, re-rendered on
// every change (at once for menus, a second after typing stops), with the
// appearance remembered after every good render, and exports allowed only
// while the preview matches the controls. The window's widgets read and
// write `controls`. At most four such windows are open. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/output/TerminalImageRenderer.h"
#include "OrvaneApp/terminal/TerminalOutputExportCoordinator.h"
#include "OrvaneApp/output/ViewerCoordinator.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/dispatch/DispatchClock.h"

namespace orvane {

inline constexpr std::string_view kPasteboardTypePNG = "image/png";

// What the window's controls hold.
struct TerminalImageControls {
  size_t padding = 1;   // 16, 32, 48, 64 points
  size_t border = 0;    // in the order of TerminalImageOptions::kBorders
  size_t language = 0;  // in the order of TerminalImageOptions::kLanguages
  size_t corners = 0;   // square, 8, 16, 24 points
  bool shadow = false;
  TerminalImageColor background;
  TerminalImageColor foreground;
  std::string fontSize;
  std::string title;
  std::string highlightLines;
  std::string redactLines;
  std::string redactText;
};

class TerminalImageController : public SnapshotViewer,
                                public std::enable_shared_from_this<TerminalImageController> {
 public:
  struct Hooks {
    platform::Pasteboard* pasteboard = nullptr;  // the application's
    TerminalOutputExportCoordinator::Options exporter;
    platform::Window* window = nullptr;
    std::function<void()> changed;
    std::function<void()> show;
    std::function<void()> closeWindow;
  };

  // Fails only when neither the remembered look nor the plain one renders.
  static TerminalImageResult<std::shared_ptr<TerminalImageController>> make(TerminalImageSnapshot snapshot,
                                                                            platform::UserDefaults* defaults,
                                                                            Hooks hooks);
  ~TerminalImageController() override;

  TerminalImageControls controls;
  void optionsChanged();        // menus, colour wells, the check box
  void controlTextDidChange();  // text fields

  bool validPreview() const { return validPreview_; }
  bool buttonsEnabled() const { return validPreview_; }
  // The preview's image: none after a failed render.
  const std::optional<TerminalBitmap>& shownBitmap() const { return shown_; }
  const TerminalImageOptions& renderedOptions() const { return renderedOptions_; }
  const std::string& errorLine() const { return errorLine_; }
  bool errorIsRed() const { return errorRed_; }
  std::string dimensions() const;

  std::expected<std::string, TerminalImageFailure> png();
  std::expected<void, TerminalImageFailure> copyImage(platform::Pasteboard& pasteboard);
  void copyImage();
  void saveImage();
  void windowWillClose();

  void showWindow() override;
  void close() override;

 private:
  TerminalImageController(TerminalImageSnapshot snapshot, platform::UserDefaults* defaults, Hooks hooks);
  void fillControls(const TerminalImageOptions& options);
  void schedule(std::chrono::nanoseconds delay);
  void renderControls();
  void update(const TerminalImageOptions& options);
  void fail(const std::string& message);
  void notify() const;

  TerminalImageSnapshot snapshot_;
  platform::UserDefaults* defaults_;
  Hooks hooks_;
  std::shared_ptr<TerminalOutputExportCoordinator> exporter_;
  std::unique_ptr<platform::DispatchTimer> pendingRender_;
  TerminalImageOptions renderedOptions_;
  bool validPreview_ = true;
  std::optional<TerminalBitmap> bitmap_;
  std::optional<TerminalBitmap> shown_;
  std::string errorLine_;
  bool errorRed_ = false;
  bool closed_ = false;
};

class TerminalImageCoordinator : public ViewerCoordinator<TerminalImageController> {
 public:
  static constexpr int64_t kMaximumWindows = 4;
  explicit TerminalImageCoordinator(platform::UserDefaults* defaults)
      : ViewerCoordinator(kMaximumWindows), defaults_(defaults) {}
  TerminalImageResult<std::shared_ptr<TerminalImageController>> show(TerminalImageSnapshot snapshot,
                                                                     TerminalImageController::Hooks hooks);

 private:
  platform::UserDefaults* defaults_;
};

}  // namespace orvane
