// The window of a canvas as the delegate holds it: the terminal window's
// face lives with the delegate, so the canvas's answer is made here.
#include "OrvaneApp/app/DelegateTerminalWindow.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"

namespace orvane {

std::shared_ptr<DelegateWindow> TerminalCanvasView::hostWindow() const { return DelegateTerminalWindow::of(window()); }

}  // namespace orvane
