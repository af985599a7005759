#include "OrvaneApp/GoToPaneFrame.h"

#include "OrvaneApp/TerminalProcessIdentity.h"

namespace orvane {

GoToPaneFrame::GoToPaneFrame(const WindowColor& background) {
  // Window colours are sRGB already; only the alpha is dropped.
  background_ = WindowSettings::components(background);
  dark_ = TerminalProcessIdentity::relativeLuminance(
              {background_.red, background_.green, background_.blue}) <= kLightAbove;
}

}  // namespace orvane
