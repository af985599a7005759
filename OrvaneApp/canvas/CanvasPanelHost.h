// The panel of a terminal on a canvas as the terminal sees it: the
// `TerminalPanelHost` that the terminal finds as its superview, answering
// from the panel and from the panel's canvas. The canvas makes every
// terminal's panel as one of these. It is a class apart from the panel
// because the terminal view's header, which declares the face, takes in
// the panel's header.
#pragma once

#include <optional>
#include <string>

#include "OrvaneApp/canvas/CanvasPanelView.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

class CanvasPanelHost : public CanvasPanelView, public TerminalPanelHost {
 public:
  using CanvasPanelView::CanvasPanelView;

  void showSecureInput(bool active, bool manual) override { CanvasPanelView::showSecureInput(active, manual); }
  void updateAppearance() override { CanvasPanelView::updateAppearance(); }
  void scheduleControlsRefresh() override;
  bool cancelInteraction() override;
  bool panScroll(const platform::ScrollEvent& event, TerminalView& pane) override;
  void reveal(TerminalView& pane) override;
  bool isRestoringFocus() const override;
  TerminalSearchBar* searchBar() const override { return CanvasPanelView::searchBar(); }
  TerminalSearchBar* showSearchBar() override { return &CanvasPanelView::showSearchBar(); }
  void hideSearchBar() override { CanvasPanelView::hideSearchBar(); }
  TerminalUploadOverlay* uploadOverlay() const override { return CanvasPanelView::uploadOverlay(); }
  void titleChanged() override;
  void showLinkPreview(std::optional<std::string> text, std::optional<platform::Point> avoiding) override {
    CanvasPanelView::showLinkPreview(std::move(text), avoiding);
  }
  bool selectPane(TerminalView& pane) override;
  std::optional<std::string> workspaceName() const override;
};

}  // namespace orvane
