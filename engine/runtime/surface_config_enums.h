// The enumeration values of the configuration keys a surface acts on, in
// the configuration's value order (their names' order), shared by the
// surface's configuration snapshot and the modules that read it; `false`
// and `true` are C++ keywords.
#pragma once

#include <cstdint>

namespace plinket::runtime {

enum class ConfirmCloseSurface : uint8_t { false_, true_, always };
enum class MouseShiftCapture : uint8_t { false_, true_, always, never };
enum class ClipboardAccess : uint8_t { allow, deny, ask };
enum class WindowPaddingBalance : uint8_t { false_, true_, equal };
enum class MiddleClickAction : uint8_t { primary_paste, clipboard_paste, ignore };
enum class RightClickAction : uint8_t { ignore, paste, copy, copy_or_paste, context_menu };
enum class LinkPreviews : uint8_t { false_, true_, osc8 };
enum class NotifyOnCommandFinish : uint8_t { never, unfocused, always };
enum class CopyOnSelect : uint8_t { none, primary, clipboard, both };
enum class Fullscreen : uint8_t {
  false_,
  true_,
  non_native,
  non_native_visible_menu,
  non_native_padded_notch
};
enum class NonNativeFullscreen : uint8_t { false_, true_, visible_menu, padded_notch };
// "macos-option-as-alt".
enum class OptionAsAlt : uint8_t { false_, true_, left, right };

}  // namespace plinket::runtime
