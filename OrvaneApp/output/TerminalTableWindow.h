// The table viewer's window: its size, title and close handling around
// the content view (Escape closes it), and Copy and Select All from the
// keyboard (the Edit menu's key equivalents) for the focused grid. The window keeps itself
// open until it closes; the window's view keeps the controller.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "OrvaneApp/output/TerminalTableController.h"
#include "OrvaneApp/output/TerminalTableWindowView.h"
#include "platform/appkit/Window.h"

namespace orvane {

class TerminalTableWindow : public platform::Window {
 public:
  static constexpr std::string_view kTitle = "Selected Output \u2014 Table";

  TerminalTableWindow();
  TerminalTableWindowView& view() const { return *view_; }

  // Opens a viewer on the bytes through the coordinator, which may refuse.
  static TableResult<std::shared_ptr<TerminalTableWindow>> open(TerminalTableCoordinator& coordinator,
                                                                std::string bytes,
                                                                TerminalTableController::Hooks hooks);

  bool windowShouldClose() override;
  void windowWillClose() override;
  bool performKeyEquivalent(const platform::KeyEvent& event) override;

 private:
  std::shared_ptr<TerminalTableWindowView> view_;
  std::shared_ptr<TerminalTableWindow> self_;
};

}  // namespace orvane
