// The application delegate's face of a real preview pane. The pane owns
// it, so the face lives exactly as long as the pane; handles to it share
// the pane's ownership.
#pragma once

#include <memory>

#include "OrvaneApp/app/AppDelegateHosts.h"

namespace orvane {

class PreviewView;

class DelegatePreviewView final : public DelegatePane {
 public:
  explicit DelegatePreviewView(PreviewView& view) : view_(view) {}

  PreviewView& view() const { return view_; }
  // The preview behind a pane face; none for a terminal.
  static PreviewView* viewOf(const DelegatePane& pane);

  std::shared_ptr<DelegateCanvas> canvas() const override;
  std::shared_ptr<AppWindow> window() const override;
  // A page is no terminal.
  DelegateTerminal* asTerminal() override { return nullptr; }
  void close() override;
  std::optional<std::string> alias() const override;
  void setAlias(std::optional<std::string> alias) override;
  std::optional<PaneFacts> facts() const override;
  std::optional<TerminalSession::Pane> savedPane() const override;
  std::optional<std::string> searchBarText() const override;
  void showSearch(std::optional<std::string> needle, int64_t skipping) override;
  void findNext(bool forward) override;
  void useSelectionForFind() override;
  void readText(std::function<void(std::optional<std::string>)> completion) override;
  double zoomFactor() const override;
  void setZoomFactor(double factor) override;
  void setInactiveDimming(int percent) override;
  void setFontScale(double scale) override;
  platform::Rect bounds() const override;
  bool isHiddenOrHasHiddenAncestor() const override;

 private:
  PreviewView& view_;
};

}  // namespace orvane
