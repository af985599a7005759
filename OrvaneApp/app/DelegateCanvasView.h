// The application delegate's face of a real canvas view. The canvas owns
// it (its `delegateFace`), and handles to it share the canvas's
// ownership, so the face lives exactly as long as the canvas.
#pragma once

#include <memory>

#include "OrvaneApp/app/AppDelegateHosts.h"

namespace orvane {

// A forward declaration is enough, as this header only passes the canvas by reference; code that
// calls into the canvas includes TerminalCanvasView.h itself.
class TerminalCanvasView;
namespace platform {
class View;
}

// The views behind the delegate's panes, and the faces of pane views.
platform::View* paneView(const DelegatePane& pane);
// A handle on a pane's view that shares its ownership; none for no view.
std::shared_ptr<platform::View> heldPaneView(const std::shared_ptr<DelegatePane>& pane);
std::shared_ptr<DelegatePane> paneFace(platform::View* view);
std::shared_ptr<DelegateTerminal> terminalFace(platform::View* view);

// The only member is a reference to the canvas, so the face holds no copy of the layout that could
// fall out of step with it.
class DelegateCanvasView final : public DelegateCanvas {
 public:
  // Takes no share in the canvas's ownership, so a bare face does not keep its canvas alive;
  // handles from of() do.
  explicit DelegateCanvasView(TerminalCanvasView& canvas);

  // The canvas's face, made on first use.
  static std::shared_ptr<DelegateCanvas> of(TerminalCanvasView& canvas);
  // The cast is unchecked: `face` must really be a DelegateCanvasView, not another implementation
  // of DelegateCanvas.
  static TerminalCanvasView& canvasOf(DelegateCanvas& face) { return static_cast<DelegateCanvasView&>(face).canvas_; }
  // A const face still hands out a mutable canvas, because constness does not pass through a
  // reference member.
  TerminalCanvasView& canvas() const { return canvas_; }

  int paneCount() const override;
  void resize(DelegateTerminal& terminal, bool vertical, double delta) override;
  void equalizeSplits() override;
  void fitFocused() override;
  void select(DelegatePane& pane) override;
  // None differs from column 0, so test for a value before using the index.
  std::optional<int> focusedColumnIndex() const override;
  double columnWidth(int index) const override;
  void resizeColumn(int index, double width) override;
  int columnCount() const override;
  void updateControls() override;
  std::vector<std::shared_ptr<DelegatePane>> panes() const override;
  std::shared_ptr<DelegatePane> focusedPane() const override;
  std::shared_ptr<DelegatePane> focusedPreview() const override;
  std::shared_ptr<DelegateTerminal> nearestTerminal(DelegatePane& pane) const override;
  bool isFull() const override;
  void setSwipeToPan(bool swipe) override;
  void layoutNow() override;
  void revealKeepingFocus(DelegatePane& pane) override;
  void pan(double x) override;
  double height() const override;
  std::vector<std::shared_ptr<DelegateTerminal>> terminals() const override;
  std::optional<int> columnIndexContaining(const DelegatePane& pane) const override;
  bool canSplit(const DelegatePane& pane) const override;
  void split(std::shared_ptr<DelegateTerminal> terminal, const DelegatePane& beside, bool above, double share,
             bool selecting) override;
  void addColumn(std::shared_ptr<DelegateTerminal> terminal, const DelegatePane& beside, bool right, double width,
                 bool selecting) override;
  void appendColumn(std::shared_ptr<DelegateTerminal> terminal, double width) override;
  void appendPreview(std::shared_ptr<DelegatePane> preview, double width, std::optional<int> at) override;
  void stackPreview(std::shared_ptr<DelegatePane> preview, const DelegatePane& beside, bool above, double share,
                    bool selecting) override;
  void removePreview(DelegatePane& preview) override;
  int indexAfterFocusedColumn() const override;
  bool isSelectedCanvas() const override;
  double fittingColumnWidth() const override;
  void fitTerminal(DelegateTerminal& terminal, int columns) override;
  void setNewTerminalColumns(int columns) override;
  void setNeedsLayout() override;
  void setPreferences(const WindowPreferences& preferences) override;
  platform::Rect viewport() const override;
  void refreshNavigationPlacement(bool updatingControls) override;
  void setNeedsControlsUpdate() override;
  std::shared_ptr<DelegateWindow> hostWindow() const override;
  std::optional<double> backingScale() const override;

  // ---- Saving and restoring (DelegateCanvasViewSaving.cpp) ----
  std::optional<TerminalSession::Canvas> savedCanvas() const override;
  // The makers supply the pane for each saved leaf; the canvas asks for one by directory or URL
  // together with the saved identifier.
  void appendSaved(const TerminalSession::Canvas::Column& column, const PaneMaker& makePane,
                   const PreviewMaker& makePreview) override;
  // None when the pane has no view or the canvas has no record for it. Otherwise the result is in
  // the form that restore() takes.
  std::optional<CanvasPlace> closedPlace(DelegatePane& pane) const override;
  // A pane without a view is dropped silently, and the caller gets no sign of it.
  void restore(std::shared_ptr<DelegatePane> pane, const CanvasPlace& place) override;
  // False if one of the requested trees can't be built, in which case the canvas is not asked at
  // all, or if the canvas itself turns the request down.
  bool rearrange(const std::vector<ArrangedColumn>& columns) override;

 private:
  // Borrowed, not owned: the canvas owns this face, so an owning handle here would form a cycle
  // that frees neither.
  TerminalCanvasView& canvas_;
};

}  // namespace orvane
