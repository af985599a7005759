// The program icons of the navigator's labels: which icon a column's
// terminal shows under the bar's icon choice (the desktop's own icon of the
// program where it has one), and how it is coloured against the track.
#include <algorithm>
#include <cctype>

#include "OrvaneApp/canvas/CanvasNavigationView.h"
#include "OrvaneApp/canvas/CanvasPanelView.h"
#include "OrvaneApp/ui/PaneIconDrawing.h"
#include "OrvaneApp/ui/WorkspaceCard.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::Rect;

std::optional<CanvasNavigationView::CellIcon> CanvasNavigationView::cellIcon(CanvasTerminalPane* terminal,
                                                                            CanvasNavigationSettings::Icons icons) {
  using Icons = CanvasNavigationSettings::Icons;
  if (icons == Icons::none || terminal == nullptr) return std::nullopt;
  const bool remote = terminal->isRemoteSession();
  if (icons == Icons::remote) {
    if (!remote) return std::nullopt;
    // The context reports no kind of remote machine: the generic symbol.
    return CellIcon{PaneIcon::rowIcon(TerminalProcessIdentity::remoteIcon(std::nullopt)), std::nullopt};
  }
  std::optional<std::string> name = terminal->applicationName();
  CellIcon out{PaneIcon::icon(name, terminal->applicationInterpreter()), std::nullopt};
  if (name) {
    std::ranges::transform(*name, name->begin(), [](unsigned char c) { return char(std::tolower(c)); });
    out.program = std::move(name);
  }
  return out;
}

double CanvasNavigationView::backgroundLuminance(bool dark, const Color& foreground, bool inViewport,
                                                 bool contrast) {
  const double base = dark ? 0.17 : 0.92;
  Color overlay = foreground;
  double a = 0;
  if (inViewport) {
    a = contrast ? Tint::viewportContrast : Tint::viewport;
  } else if (contrast) {
    a = Tint::trackContrast;
  } else if (dark) {
    overlay = {0, 0, 0, 1};
    a = WorkspaceCard::darkFillAlpha;
  } else {
    a = Tint::track;
  }
  TerminalProcessIdentity::Colour mixed{};
  for (size_t i = 0; i < 3; ++i) mixed[i] = base * (1 - a) + overlay[i] * a;
  return TerminalProcessIdentity::relativeLuminance(mixed);
}

void CanvasNavigationView::drawIcon(cairo_t* cr, const CellIcon& icon, Rect square, double alpha, bool dark,
                                    bool contrast, const std::vector<Rect>& viewportRects) {
  if (icon.program && PaneIconDrawing::drawProgram(cr, *icon.program, square, alpha)) return;
  const PaneIcon::Image& image = icon.icon.image(dark);
  if (!image) return;
  const platform::Point centre{square.midX(), square.midY()};
  const bool inViewport =
      std::ranges::any_of(viewportRects, [&](const Rect& r) { return r.contains(centre); });
  const Color label = labelColor(dark, 1);
  const auto tint = PaneIcon::tint(icon.icon, dark, {label[0], label[1], label[2]},
                                   backgroundLuminance(dark, label, inViewport, contrast));
  PaneIconDrawing::draw(cr, *image, square, tint, alpha);
}

std::map<CanvasUUID, CanvasNavigationView::ProgramSeen> CanvasNavigationView::programsSeen() const {
  std::map<CanvasUUID, ProgramSeen> seen;
  const TerminalCanvasView* c = canvas();
  if (!c) return seen;
  for (const auto& column : c->navigationColumns()) {
    CanvasTerminalPane* terminal = paneTerminal(column);
    if (terminal) seen[column.id] = {terminal->applicationName(), terminal->isRemoteSession()};
  }
  return seen;
}

void CanvasNavigationView::watchPrograms() const {
  if (watchingPrograms_) return;
  watchingPrograms_ = true;
  const auto delay = std::chrono::duration_cast<platform::DispatchDuration>(
      std::chrono::duration<double>(kProgramLookInterval));
  platform::DispatchQueue::main().asyncAfter(delay, [weak = std::weak_ptr<const View>(weak_from_this())] {
    if (const auto view = std::const_pointer_cast<View>(weak.lock()))
      static_cast<CanvasNavigationView&>(*view).lookAtPrograms();
  });
}

void CanvasNavigationView::lookAtPrograms() {
  watchingPrograms_ = false;
  const TerminalCanvasView* c = canvas();
  // A bar that shows no icons draws again, and watches again, when shown.
  if (!c || isHiddenOrHasHiddenAncestor() || !window() || style() != Style::labels ||
      c->navigationSettings().icons == CanvasNavigationSettings::Icons::none)
    return;
  if (programsSeen() != drawnPrograms_) {
    quietProgramLooks_ = 0;
    setNeedsDisplay();
  } else if (++quietProgramLooks_ >= kQuietProgramLooks) {
    return sleepProgramWatch();
  }
  watchPrograms();
}

void CanvasNavigationView::sleepProgramWatch() {
  const TerminalCanvasView* c = canvas();
  if (!c) return;
  std::weak_ptr<const View> weak = weak_from_this();
  for (const auto& column : c->navigationColumns()) {
    if (CanvasTerminalPane* terminal = paneTerminal(column)) {
      programWakes_.push_back(terminal->observeNewFrames([weak] {
        if (const auto view = weak.lock()) static_cast<const CanvasNavigationView&>(*view).wakeProgramWatch();
      }));
    }
  }
}

void CanvasNavigationView::wakeProgramWatch() const {
  programWakes_.clear();
  quietProgramLooks_ = 0;
  watchPrograms();
}

}  // namespace orvane
