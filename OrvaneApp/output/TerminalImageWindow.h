// The "Export Selection as Image" window around its content view: its size,
// title and close handling (Escape closes it). The coordinator keeps the controller; the
// window's view keeps the controller too, and the controller's hooks hold
// the window weakly.
#pragma once

#include <memory>
#include <string_view>

#include "OrvaneApp/output/TerminalImageController.h"
#include "OrvaneApp/output/TerminalImageWindowView.h"
#include "platform/appkit/Window.h"

namespace orvane {

class TerminalImageWindow : public platform::Window {
 public:
  static constexpr std::string_view kTitle = "Export Selection as Image";

  TerminalImageWindow();
  TerminalImageWindowView& view() const { return *view_; }

  // Opens a window on the snapshot through the coordinator, which may
  // refuse; the window keeps itself open until it is closed.
  static TerminalImageResult<std::shared_ptr<TerminalImageWindow>> open(TerminalImageCoordinator& coordinator,
                                                                        TerminalImageSnapshot snapshot,
                                                                        TerminalImageController::Hooks hooks);

  bool windowShouldClose() override;
  void windowWillClose() override;

 private:
  std::shared_ptr<TerminalImageWindowView> view_;
  std::shared_ptr<TerminalImageWindow> self_;
};

}  // namespace orvane
