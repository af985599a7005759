// A window backend that draws the window's views through a renderer and
// does nothing else: for the tests and benchmarks that look at the nodes
// and pixels a renderer makes of a window without a desktop.
#pragma once

#include <optional>
#include <string>

#include "platform/appkit/ViewTreeRenderer.h"
#include "platform/appkit/WindowBackend.h"

namespace orvane::platform {

class RendererWindowBackend final : public WindowBackend {
 public:
  explicit RendererWindowBackend(ViewTreeRenderer& renderer) : renderer_(renderer) {}
  void setTitle(const std::string&) override {}
  void setTransientFor(Window*) override {}
  void setDecorated(bool) override {}
  void setContentSize(Size) override {}
  void show() override {}
  void hide() override {}
  bool setFullScreen(bool) override { return false; }
  void displayCycleRequested() override {}
  void moveContent(Point) override {}
  void beginMove() override {}
  void setResizable(bool) override {}
  void setOpaque(bool) override {}
  void willDrawView(View& view, Rect dirty) override { renderer_.willDrawView(view, dirty); }
  void didDrawView(View& view) override { renderer_.didDrawView(view); }
  std::optional<uint32_t> monitorNumber() const override { return std::nullopt; }
  void accessibleTextChanged(View&) override {}

 private:
  ViewTreeRenderer& renderer_;
};

}  // namespace orvane::platform
