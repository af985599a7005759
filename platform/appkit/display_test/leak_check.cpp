// A program that opens a window on the display as the application does,
// then leaks one block of its own: the display tests' environment must
// still report it, and nothing else.
#include <cstdlib>

#include "platform/appkit/Application.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"

namespace {

// Kept out of line so that the report names it.
[[gnu::noinline]] void leakOnPurpose() {
  void* volatile block = std::malloc(24);
  (void)block;
}

}  // namespace

int main() {
  using namespace orvane::platform;
  if (auto opened = Application::openDisplay(); !opened) return 77;
  {
    Window window(makeRect(0, 0, 200, 100));
    window.makeKeyAndOrderFront();
    displayTestRunFor(200);
    window.close();
  }
  leakOnPurpose();
  return 0;
}
