/*
 * Draws the engine's inspector panels and passes keyboard, pointer and wheel input to them. While
 * the window is visible, a timer on the main queue runs one frame at a time: the engine renders
 * into a texture, whose pixels are copied to a frame for display. Input is first translated to the
 * engine's own key, button and modifier values. The view owns its drawing device but not the
 * inspector; once detached, it sends the engine nothing more, so late events are harmless.
 */
#include "OrvaneApp/terminal/TerminalInspectorView.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/appkit/Event.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/metal/render_pass.h"

namespace orvane {

namespace {

// Pairs a key's place on the keyboard with the engine's number for it. The layout plays no part
// here: what a key types goes to the engine separately, as text.
struct KeyCode {
  uint16_t evdev;
  uint32_t key;
};

// The engine's physical keys by the evdev code of the key (XKB key codes
// are evdev codes + 8).
// clang-format off
constexpr std::array kKeys = std::to_array<KeyCode>({
    {KEY_GRAVE, 1}, {KEY_BACKSLASH, 2}, {KEY_LEFTBRACE, 3}, {KEY_RIGHTBRACE, 4}, {KEY_COMMA, 5},
    {KEY_0, 6}, {KEY_1, 7}, {KEY_2, 8}, {KEY_3, 9}, {KEY_4, 10}, {KEY_5, 11}, {KEY_6, 12}, {KEY_7, 13},
    {KEY_8, 14}, {KEY_9, 15}, {KEY_EQUAL, 16}, {KEY_102ND, 17}, {KEY_RO, 18}, {KEY_YEN, 19},
    {KEY_A, 20}, {KEY_B, 21}, {KEY_C, 22}, {KEY_D, 23},
    {KEY_E, 24}, {KEY_F, 25}, {KEY_G, 26}, {KEY_H, 27}, {KEY_I, 28}, {KEY_J, 29}, {KEY_K, 30}, {KEY_L, 31},
    {KEY_M, 32}, {KEY_N, 33}, {KEY_O, 34}, {KEY_P, 35}, {KEY_Q, 36}, {KEY_R, 37}, {KEY_S, 38}, {KEY_T, 39},
    {KEY_U, 40}, {KEY_V, 41}, {KEY_W, 42}, {KEY_X, 43}, {KEY_Y, 44}, {KEY_Z, 45}, {KEY_MINUS, 46},
    {KEY_DOT, 47}, {KEY_APOSTROPHE, 48}, {KEY_SEMICOLON, 49}, {KEY_SLASH, 50}, {KEY_LEFTALT, 51},
    {KEY_RIGHTALT, 52}, {KEY_BACKSPACE, 53}, {KEY_CAPSLOCK, 54}, {KEY_COMPOSE, 55}, {KEY_LEFTCTRL, 56},
    {KEY_RIGHTCTRL, 57}, {KEY_ENTER, 58}, {KEY_LEFTMETA, 59}, {KEY_RIGHTMETA, 60}, {KEY_LEFTSHIFT, 61},
    {KEY_RIGHTSHIFT, 62}, {KEY_SPACE, 63}, {KEY_TAB, 64}, {KEY_DELETE, 68}, {KEY_END, 69}, {KEY_HOME, 71},
    {KEY_INSERT, 72}, {KEY_PAGEDOWN, 73}, {KEY_PAGEUP, 74}, {KEY_DOWN, 75}, {KEY_LEFT, 76},
    {KEY_RIGHT, 77}, {KEY_UP, 78}, {KEY_NUMLOCK, 79}, {KEY_KP0, 80}, {KEY_KP1, 81}, {KEY_KP2, 82},
    {KEY_KP3, 83}, {KEY_KP4, 84}, {KEY_KP5, 85}, {KEY_KP6, 86}, {KEY_KP7, 87}, {KEY_KP8, 88},
    {KEY_KP9, 89}, {KEY_KPPLUS, 90}, {KEY_KPCOMMA, 94}, {KEY_KPDOT, 95}, {KEY_KPSLASH, 96}, {KEY_KPENTER, 97},
    {KEY_KPEQUAL, 98}, {KEY_KPASTERISK, 104}, {KEY_KPMINUS, 107}, {KEY_ESC, 120}, {KEY_F1, 121},
    {KEY_F2, 122}, {KEY_F3, 123}, {KEY_F4, 124}, {KEY_F5, 125}, {KEY_F6, 126}, {KEY_F7, 127},
    {KEY_F8, 128}, {KEY_F9, 129}, {KEY_F10, 130}, {KEY_F11, 131}, {KEY_F12, 132}, {KEY_F13, 133},
    {KEY_F14, 134}, {KEY_F15, 135}, {KEY_F16, 136}, {KEY_F17, 137}, {KEY_F18, 138}, {KEY_F19, 139},
    {KEY_F20, 140}, {KEY_VOLUMEDOWN, 169}, {KEY_MUTE, 170}, {KEY_VOLUMEUP, 171},
});
// clang-format on

constexpr uint16_t kXkbOffset = 8;

// Which modifier flag each modifier key's press sets.
std::optional<uint32_t> modifierOfKey(uint16_t evdev) {
  // The left and right keys of a pair share one flag. Any other key gives none, which makes the
  // caller ignore the event.
  switch (evdev) {
    case KEY_LEFTSHIFT:
    case KEY_RIGHTSHIFT: return platform::kModifierShift;
    case KEY_LEFTCTRL:
    case KEY_RIGHTCTRL: return platform::kModifierControl;
    case KEY_LEFTALT:
    case KEY_RIGHTALT: return platform::kModifierOption;
    case KEY_LEFTMETA:
    case KEY_RIGHTMETA: return platform::kModifierCommand;
    case KEY_CAPSLOCK: return platform::kModifierCapsLock;
    default: return std::nullopt;
  }
}

constexpr std::array<double, 4> kClear = {0.16, 0.17, 0.2, 1.0};

}  // namespace

// For example, XKB code 38 is evdev 30, KEY_A, and gives 20. A key missing from the table gives
// none, and no key event is sent for it.
std::optional<uint32_t> TerminalInspectorView::engineKey(uint16_t keyCode) {
  // Smaller codes would wrap round to large evdev numbers in the unsigned subtraction.
  if (keyCode < kXkbOffset) return std::nullopt;
  const auto evdev = uint16_t(keyCode - kXkbOffset);
  for (const KeyCode& entry : kKeys)
    if (entry.evdev == evdev) return entry.key;
  return std::nullopt;
}

// Translated flag by flag, so the two sides need not agree on bit values; flags without a
// counterpart here are dropped.
uint32_t TerminalInspectorView::engineMods(uint32_t flags) {
  uint32_t mods = 0;
  if ((flags & platform::kModifierShift) != 0) mods |= PLINKET_INPUT_MODS_SHIFT;
  if ((flags & platform::kModifierControl) != 0) mods |= PLINKET_INPUT_MODS_CTRL;
  if ((flags & platform::kModifierOption) != 0) mods |= PLINKET_INPUT_MODS_ALT;
  if ((flags & platform::kModifierCommand) != 0) mods |= PLINKET_INPUT_MODS_SUPER;
  if ((flags & platform::kModifierCapsLock) != 0) mods |= PLINKET_INPUT_MODS_CAPS;
  return mods;
}

// The toolkit's button number is the index, so the order of the table matters: 0 is left, 1 right
// and 2 middle, then 3 gives eight and 7 gives four. Negative numbers and those from 11 up give
// none.
std::optional<plinket_input_mouse_button_e> TerminalInspectorView::engineButton(int buttonNumber) {
  static constexpr std::array<plinket_input_mouse_button_e, 11> kButtons = {
      PLINKET_MOUSE_LEFT,  PLINKET_MOUSE_RIGHT, PLINKET_MOUSE_MIDDLE, PLINKET_MOUSE_EIGHT,
      PLINKET_MOUSE_NINE,  PLINKET_MOUSE_SIX,   PLINKET_MOUSE_SEVEN,  PLINKET_MOUSE_FOUR,
      PLINKET_MOUSE_FIVE,  PLINKET_MOUSE_TEN,   PLINKET_MOUSE_ELEVEN};
  if (buttonNumber < 0 || size_t(buttonNumber) >= kButtons.size()) return std::nullopt;
  return kButtons[size_t(buttonNumber)];
}

// On success the view takes over the device. On failure the device is released here, while the
// inspector stays with the caller, who has to free it.
std::shared_ptr<TerminalInspectorView> TerminalInspectorView::make(plinket_inspector_t inspector) {
  if (inspector == nullptr) return nullptr;
  std::string failure;
  metal::Device* device = metal::device_create(&failure);
  if (device == nullptr) return nullptr;
  bool bound = false;
  {
    // The engine sets up its drawing on whichever device is current, so the scope surrounds the
    // call and ends before the device can be released.
    metal::DrawingScope scope(device);
    bound = scope.current() && plinket_inspector_metal_init(inspector);
  }
  if (!bound) {
    metal::device_release(device);
    return nullptr;
  }
  return std::shared_ptr<TerminalInspectorView>(new TerminalInspectorView(inspector, device));
}

TerminalInspectorView::TerminalInspectorView(plinket_inspector_t inspector, metal::Device* device)
    : platform::View(platform::Rect{{0, 0}, {850, 550}}), inspector_(inspector), device_(device) {}

TerminalInspectorView::~TerminalInspectorView() {
  // Stopped first, so that no frame comes due during the teardown.
  timer_.reset();
  for (iosurface::Frame* frame : frames_)
    if (frame != nullptr) iosurface::frame_release(frame);
  if (target_) {
    // The texture belongs to the device, so it is released with the device current and before the
    // device itself.
    metal::DrawingScope scope(device_);
    if (scope.current()) metal::texture_release(*target_);
  }
  metal::device_release(device_);
}

void TerminalInspectorView::updateVisibility() {
  const platform::Window* shown = window();
  const bool run = inspector_ != nullptr && shown != nullptr && shown->isVisible() && !shown->isMiniaturized();
  // Acts only on a change, so repeated reports neither restart a running timer nor stop a stopped
  // one.
  if (run == !isPaused()) return;
  if (!run) {
    timer_.reset();
    return;
  }
  // The view owns the timer, so a strong pointer in its handler would keep the view alive for
  // good.
  const std::weak_ptr<View> weak = weak_from_this();
  timer_ = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::main(), [weak] {
    if (auto self = std::static_pointer_cast<TerminalInspectorView>(weak.lock())) self->frameDue();
  });
  // The first frame is due at once; each later one is scheduled by the frame before it.
  timer_->schedule(platform::dispatchNow());
}

platform::DispatchInstant TerminalInspectorView::nextFrame(platform::DispatchInstant began,
                                                          platform::DispatchInstant ended) {
  // The wait after a frame takes over once the frame needs more than half the interval. With 16
  // ms, a frame of 4 ms is followed 16 ms after its start, and one of 30 ms after 60 ms.
  const auto interval = std::chrono::nanoseconds(int64_t(1e9 / kFramesPerSecond));
  // A frame slower than the interval (a software renderer) waits as long
  // as it took, so that the toolkit's own drawing and input still get
  // their turns on the main thread.
  return std::max(began + interval, ended + (ended - began));
}

void TerminalInspectorView::frameDue() {
  if (isPaused()) return;
  const platform::DispatchInstant began = platform::dispatchNow();
  // The result is not looked at: a frame that could not be drawn is tried again at the next turn.
  draw();
  // The timer may have gone with the window during the frame.
  if (timer_) timer_->schedule(nextFrame(began, platform::dispatchNow()));
}

// Ends the use of the inspector. With a function and a surface it is freed as well; without them
// the pointer is only forgotten. A second call finds no inspector and frees nothing.
void TerminalInspectorView::detach(void (*free)(plinket_surface_t), plinket_surface_t surface) {
  timer_.reset();
  if (inspector_ != nullptr && free != nullptr && surface != nullptr) {
    // Freeing the inspector releases its OpenGL objects: on this device.
    metal::DrawingScope scope(device_);
    free(surface);
  }
  // Every path to the engine tests this pointer, so input and drawing stop here even if the view
  // lives on.
  inspector_ = nullptr;
}

void TerminalInspectorView::setFocused(bool focused) {
  if (inspector_ != nullptr) plinket_inspector_set_focus(inspector_, focused);
}

bool TerminalInspectorView::becomeFirstResponder() {
  setFocused(true);
  return true;
}

bool TerminalInspectorView::resignFirstResponder() {
  setFocused(false);
  return true;
}

// Finds a frame of the wanted size that nobody is reading. The one on display is passed over, so a
// new picture never overwrites the visible one.
iosurface::Frame* TerminalInspectorView::writableFrame(uint32_t width, uint32_t height) {
  for (iosurface::Frame*& frame : frames_) {
    // The null test matters before the first picture: nothing is shown yet, and an empty slot
    // would otherwise equal it and be skipped.
    if (frame != nullptr && frame == shown_) continue;
    if (frame != nullptr && (iosurface::frame_retain_count(frame) > 1 || iosurface::frame_width(frame) != width ||
                             iosurface::frame_height(frame) != height)) {
      // Gives up only the view's own hold. Whoever else still holds the frame keeps its pixels,
      // and the slot gets a fresh one.
      iosurface::frame_release(frame);
      frame = nullptr;
    }
    // If this fails, the slot stays empty and the next call tries again.
    if (frame == nullptr) frame = iosurface::frame_create(width, height);
    return frame;
  }
  return nullptr;
}

// Renders one picture and returns true once it is ready for display. On any failure the picture
// shown before stays.
bool TerminalInspectorView::draw() {
  const platform::Window* shown = window();
  const platform::Size size = bounds().size;
  if (inspector_ == nullptr || isPaused() || shown == nullptr || size.width <= 0 || size.height <= 0) return false;
  const double scale = shown->backingScaleFactor();
  // Whole pixels, rounded down but at least one: 100.5 points at scale 1.5 are 150.75 and give
  // 150, and a tiny view still gets a valid texture.
  const auto width = uint32_t(std::max(1.0, std::floor(size.width * scale)));
  const auto height = uint32_t(std::max(1.0, std::floor(size.height * scale)));
  iosurface::Frame* frame = writableFrame(width, height);
  if (frame == nullptr) return false;
  // Stays current to the end of the method, as the texture calls, the engine's rendering and the
  // reading back all need the device.
  metal::DrawingScope scope(device_);
  if (!scope.current()) return false;
  // The texture is reused from frame to frame and replaced only when the size in pixels changes.
  if (target_ && (target_->width != width || target_->height != height)) {
    metal::texture_release(*target_);
    target_.reset();
  }
  if (!target_) target_ = metal::texture_create(metal::TextureFormat::bgra8, width, height);
  if (!target_) return false;
  // The size below is in pixels, so the engine needs the scale as well to size its panels.
  plinket_inspector_set_content_scale(inspector_, scale);
  plinket_inspector_set_size(inspector_, width, height);
  // This pass only fills the background; the engine then draws its panels over it.
  auto clear = metal::render_pass_begin(*target_, metal::ClearColor{kClear[0], kClear[1], kClear[2], kClear[3]});
  if (!clear) return false;
  metal::render_pass_end(*clear);
  plinket_inspector_metal_render(inspector_, &*target_);
  if (!metal::texture_read(*target_, iosurface::frame_pixels(frame))) return false;
  iosurface::frame_pixels_changed(frame);
  // Changed only after the pixels have arrived, so a failed read never puts a half-written frame
  // on display.
  shown_ = frame;
  setNeedsDisplay();
  ++committedFrames_;
  return true;
}

std::vector<platform::TrackingArea> TerminalInspectorView::trackingAreas() const {
  // The empty rectangle is not used: the area follows the visible part of the view. Motion is
  // reported only while the window is key.
  return {{{}, platform::kTrackingMouseEnteredAndExited | platform::kTrackingMouseMoved |
                   platform::kTrackingActiveInKeyWindow | platform::kTrackingInVisibleRect,
           const_cast<TerminalInspectorView*>(this)}};
}

void TerminalInspectorView::key(const platform::KeyEvent& event, uint32_t action) {
  if (inspector_ == nullptr) return;
  if (const std::optional<uint32_t> engine = engineKey(event.keyCode))
    plinket_inspector_key(inspector_, action, *engine, engineMods(event.modifierFlags));
}

void TerminalInspectorView::keyDown(const platform::KeyEvent& event) {
  // Caps Lock is left out on purpose of the test below, so Escape closes the window with it on as
  // well.
  constexpr uint32_t modifiers =
      platform::kModifierShift | platform::kModifierControl | platform::kModifierOption | platform::kModifierCommand;
  // A plain Escape closes the window, unless a filter being typed or a
  // popup of the panels takes it: closing would lose what was recorded.
  if (event.keyCode == kXkbOffset + KEY_ESC && (event.modifierFlags & modifiers) == 0 &&
      (inspector_ == nullptr || !zindle_inspector_takes_escape(inspector_))) {
    if (platform::Window* shown = window()) shown->performClose();
    return;
  }
  // The key goes first and its text after, as two separate calls; a key the engine has no number
  // for can still type.
  key(event, event.isRepeat ? PLINKET_INPUT_ACTION_REPEAT : PLINKET_INPUT_ACTION_PRESS);
  // With Control or Command held, the key is a shortcut and types nothing. Option may still type,
  // since layouts use it for extra characters.
  const uint32_t commandKeys = platform::kModifierControl | platform::kModifierCommand;
  // Return, Tab, Backspace and other control characters count as keys only. The cast matters for
  // letters beyond ASCII: the first byte of é, 0xC3, could be negative as a plain char and be
  // taken for a control.
  const std::string& text = event.characters;
  if (inspector_ == nullptr || (event.modifierFlags & commandKeys) != 0 || text.empty() ||
      static_cast<unsigned char>(text[0]) < 0x20 || text == "\x7f") {
    return;
  }
  plinket_inspector_text(inspector_, text.c_str());
}

void TerminalInspectorView::keyUp(const platform::KeyEvent& event) { key(event, PLINKET_INPUT_ACTION_RELEASE); }

void TerminalInspectorView::flagsChanged(const platform::KeyEvent& event) {
  if (event.keyCode < kXkbOffset) return;
  const std::optional<uint32_t> flag = modifierOfKey(uint16_t(event.keyCode - kXkbOffset));
  if (!flag) return;
  // The event does not say whether the key went down or up, so its flag tells: set means a press,
  // clear a release.
  key(event, (event.modifierFlags & *flag) != 0 ? PLINKET_INPUT_ACTION_PRESS : PLINKET_INPUT_ACTION_RELEASE);
}

void TerminalInspectorView::pointer(platform::Point locationInWindow) {
  if (inspector_ == nullptr) return;
  // The null view stands for the window's coordinates, which become the view's own.
  const platform::Point point = convertPointFrom(locationInWindow, nullptr);
  plinket_inspector_mouse_pos(inspector_, point.x, point.y);
}

void TerminalInspectorView::mouseExited(const platform::MouseEvent&) {
  // A place outside the view, so that no panel stays highlighted after the pointer has left.
  if (inspector_ != nullptr) plinket_inspector_mouse_pos(inspector_, -1, -1);
}

void TerminalInspectorView::button(const platform::MouseEvent& event, bool pressed) {
  if (inspector_ == nullptr) return;
  // A click brings the keyboard back to the panels.
  if (platform::Window* shown = window()) shown->makeFirstResponder(this);
  // Sent before the button, so that the click lands where it happened even if no motion was
  // reported before it.
  pointer(event.locationInWindow);
  // An unknown button sends no click, though the focus and the position above are already updated.
  if (const auto engine = engineButton(event.buttonNumber)) {
    plinket_inspector_mouse_button(inspector_, pressed ? PLINKET_MOUSE_PRESS : PLINKET_MOUSE_RELEASE, *engine,
                                   plinket_input_mods_e(engineMods(event.modifierFlags)));
  }
}

void TerminalInspectorView::scrollWheel(const platform::ScrollEvent& event) {
  if (inspector_ == nullptr) return;
  // The wheel reaches a window that is not the key one, which hears no
  // motion: the panel under the pointer scrolls, not the one last hovered.
  pointer(event.locationInWindow);
  // The last argument tells the engine whether the deltas are precise, as from a touchpad, or
  // steps of a wheel.
  plinket_inspector_mouse_scroll(inspector_, event.deltaX, event.deltaY, event.hasPreciseScrollingDeltas ? 1 : 0);
}

}  // namespace orvane
