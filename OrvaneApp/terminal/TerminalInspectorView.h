// The view of a terminal's inspector window: it asks the engine for a
// frame of the inspector's interface, drawn with OpenGL into a texture of
// the view's size on a device of the view's own, reads the frame back and
// shows it; and it hands the view's size, focus, keys, text, pointer and
// scrolling to the inspector. While its window shows, it draws up to 30
// frames a second.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/plinket.h"
#include "platform/appkit/View.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/iosurface/frame.h"
#include "platform/metal/device.h"
#include "platform/metal/texture.h"

namespace orvane {

class TerminalInspectorView final : public platform::View {
 public:
  static constexpr double kFramesPerSecond = 30;

  // None when no OpenGL device can be had or the inspector refuses it; the
  // inspector is not owned.
  static std::shared_ptr<TerminalInspectorView> make(plinket_inspector_t inspector);
  ~TerminalInspectorView() override;

  plinket_inspector_t inspector() const { return inspector_; }
  // Runs exactly while it has an inspector and its window shows.
  void updateVisibility();
  bool isPaused() const { return !timer_; }
  // Stops drawing and forgets the inspector, whose surface frees it with
  // `free` while this view's device is current.
  void detach(void (*free)(plinket_surface_t), plinket_surface_t surface);
  void setFocused(bool focused);
  // One frame of the inspector; false when none could be drawn.
  bool draw();
  // When the frame after one drawn from `began` to `ended` is due.
  static platform::DispatchInstant nextFrame(platform::DispatchInstant began, platform::DispatchInstant ended);
  uint64_t committedFrames() const { return committedFrames_; }

  // The engine key of an XKB key code, or none.
  static std::optional<uint32_t> engineKey(uint16_t keyCode);
  static uint32_t engineMods(uint32_t modifierFlags);
  // The engine's button for a button number (0 left, 1 right, 2 middle...).
  static std::optional<plinket_input_mouse_button_e> engineButton(int buttonNumber);

  bool isFlipped() const override { return true; }
  bool acceptsFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  iosurface::Frame* displayedFrame() const override { return shown_; }
  void viewDidMoveToWindow() override { updateVisibility(); }
  std::vector<platform::TrackingArea> trackingAreas() const override;
  void keyDown(const platform::KeyEvent& event) override;
  void keyUp(const platform::KeyEvent& event) override;
  void flagsChanged(const platform::KeyEvent& event) override;
  void mouseDown(const platform::MouseEvent& event) override { button(event, true); }
  void mouseUp(const platform::MouseEvent& event) override { button(event, false); }
  void rightMouseDown(const platform::MouseEvent& event) override { button(event, true); }
  void rightMouseUp(const platform::MouseEvent& event) override { button(event, false); }
  void otherMouseDown(const platform::MouseEvent& event) override { button(event, true); }
  void otherMouseUp(const platform::MouseEvent& event) override { button(event, false); }
  void mouseMoved(const platform::MouseEvent& event) override { pointer(event.locationInWindow); }
  void mouseDragged(const platform::MouseEvent& event) override { pointer(event.locationInWindow); }
  void rightMouseDragged(const platform::MouseEvent& event) override { pointer(event.locationInWindow); }
  void otherMouseDragged(const platform::MouseEvent& event) override { pointer(event.locationInWindow); }
  void mouseExited(const platform::MouseEvent& event) override;
  void scrollWheel(const platform::ScrollEvent& event) override;

 private:
  TerminalInspectorView(plinket_inspector_t inspector, metal::Device* device);
  void pointer(platform::Point locationInWindow);
  void button(const platform::MouseEvent& event, bool pressed);
  void key(const platform::KeyEvent& event, uint32_t action);
  iosurface::Frame* writableFrame(uint32_t width, uint32_t height);
  // Draws, then asks for the next frame.
  void frameDue();

  plinket_inspector_t inspector_;
  metal::Device* device_;
  std::optional<metal::Texture> target_;
  // Two frames, so that the one the toolkit still shows is never drawn over.
  iosurface::Frame* frames_[2] = {nullptr, nullptr};
  iosurface::Frame* shown_ = nullptr;
  std::unique_ptr<platform::DispatchTimer> timer_;
  uint64_t committedFrames_ = 0;
};

}  // namespace orvane
