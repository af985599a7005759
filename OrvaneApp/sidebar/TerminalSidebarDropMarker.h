// Where a pane or a workspace header dragged over the terminal list would
// land (`TerminalSidebarDrop`), and the view that shows it: a thin accent
// line between rows, or a tinted, outlined highlight over a workspace
// header. The list owns one marker and adds it to its table only while a
// drag shows a target.
#pragma once

#include <memory>

#include "OrvaneApp/sidebar/SidebarWorkspace.h"
#include "platform/appkit/View.h"

namespace orvane {

struct TerminalSidebarDrop {
  SidebarWorkspaceKey workspace;           // receives the pane
  std::shared_ptr<platform::View> before;  // the pane to insert before; none for the end
  platform::Rect marker;                   // in the table's coordinates
  bool header = false;                     // the marker takes the header look
};

class TerminalSidebarDropMarker : public platform::View {
 public:
  // The system accent colour; the desktop gives none, so the stock blue.
  static constexpr double accent[3] = {0.0, 0.478, 1.0};

  using View::View;
  bool isHeader = false;

  // What draw() paints, in the marker's bounds.
  struct Drawing {
    platform::Rect path;
    double radius = 0;
    double fillAlpha = 1;
    bool stroked = false;
  };
  Drawing drawing() const;

  // Never the target of a mouse event: clicks reach the rows beneath.
  platform::View* hitTest(platform::Point) override { return nullptr; }
  void draw(const platform::Rect& dirtyRect) override;
};

}  // namespace orvane
