// The web view of one preview pane, as a view of the window's tree: it
// holds the web view, passes the page's input, focus and scrolls on to its
// pane, and follows its own frame and visibility with the native view.
#pragma once

#include <memory>

#include "platform/appkit/View.h"
#include "platform/webkit/WebView.h"

namespace orvane {

class PreviewView;

class PreviewPageView : public platform::View {
 public:
  explicit PreviewPageView(std::unique_ptr<platform::WebView> webView);

  platform::WebView& webView() const { return *webView_; }
  PreviewView* column() const;
  void setColumn(const std::shared_ptr<PreviewView>& column);

  bool isFlipped() const override { return true; }
  bool acceptsFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool mouseDownCanMoveWindow() const { return false; }
  void mouseDown(const platform::MouseEvent& event) override;
  void mouseUp(const platform::MouseEvent& event) override;
  void keyDown(const platform::KeyEvent& event) override;
  bool passesKeyToNativeWidget(const platform::KeyEvent& event) const override;
  void scrollWheel(const platform::ScrollEvent& event) override;
  void layout() override;
  void viewDidMoveToWindow() override;

  // Hides the view and the native view together.
  void setPageHidden(bool hidden);

 private:
  // Places the native view where this view is, in the window's widget.
  void host();

  std::unique_ptr<platform::WebView> webView_;
  std::weak_ptr<platform::View> column_;
};

}  // namespace orvane
