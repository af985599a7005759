/*
 * Copies the selection or the link under the pointer to the clipboard, and passes title copying on
 * as an action. For a selection, the copy format chooses a list of MIME entries, each is formatted
 * into its own buffer, and the finished set goes to every requested clipboard. The selection and
 * link paths read the terminal under the surface mutex and hold it until the clipboard has been
 * set. Text is handed over with a NUL behind it that the length does not count, and buffers are
 * freed after the hand-over.
 */
#include "engine/runtime/clipboard/surface_copy.h"

#include <array>
#include <cstring>
#include <memory>

#include "engine/base/async.h"
#include "engine/base/byte_writer.h"
#include "engine/config/values/clipboard_codepoint_map.h"
#include "engine/runtime/cell_hyperlink.h"
#include "engine/runtime/clipboard/copy_formatter_options.h"
#include "engine/runtime/clipboard/surface_set_clipboard.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/selection_string.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_links.h"
#include "engine/runtime/surface_log.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/terminal/formatter/formatter.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

using terminal::ClipboardContent;
using terminal::FormatterFormat;

// Pairs the name the clipboard sees with the formatter that makes the text; the two need not look
// alike.
struct CopyEntry {
  std::string_view mime;
  FormatterFormat format;
};

// The MIME entries of each copy format, in the order they are handed over.
constexpr CopyEntry kPlain[] = {{"text/plain", FormatterFormat::plain}};
// Terminal sequences are offered as text/plain, so a plain text paste yields them as they are.
constexpr CopyEntry kVt[] = {{"text/plain", FormatterFormat::vt}};
constexpr CopyEntry kHtml[] = {{"text/html", FormatterFormat::html}};
// The longest list. The copy function has room for exactly two entries, so a third here needs
// larger arrays there.
constexpr CopyEntry kMixed[] = {{"text/plain", FormatterFormat::plain}, {"text/html", FormatterFormat::html}};

std::span<const CopyEntry> copy_entries(input::CopyFormat format) {
  switch (format) {
    case input::CopyFormat::plain: return kPlain;
    case input::CopyFormat::vt: return kVt;
    case input::CopyFormat::html: return kHtml;
    case input::CopyFormat::mixed: return kMixed;
  }
  // Reached only by a value outside the enumerators, which is then copied as plain text.
  return kPlain;
}

constexpr std::string_view kClipboardNames[] = {".standard", ".selection", ".primary"};

// `clipboard-codepoint-map` in the formatter's form, from the surface's
// allocator; empty when nothing is configured.
Result<std::span<terminal::CodepointMapEntry>> clipboard_replacements(Surface& surface) {
  const config::ClipboardCodepointMap& map = surface_config(surface).clipboard_codepoint_map;
  // No map means no allocation; the empty span can still go through the same free as a filled one.
  if (map.count == 0) return std::span<terminal::CodepointMapEntry>{};
  auto entries = surface.allocator.alloc_array<terminal::CodepointMapEntry>(map.count);
  if (entries.size() != map.count) return fail(Error::OutOfMemory);
  for (size_t i = 0; i < map.count; ++i) {
    const config::ClipboardCodepointEntry& entry = map[i];
    // The array is raw storage until this point, so each entry is constructed before its
    // replacement is assigned.
    std::construct_at(&entries[i], terminal::CodepointMapEntry{.first = entry.range.first, .last = entry.range.last});
    // A range is replaced either by a string or by a single codepoint, and the type assigned here
    // is what tells the formatter which.
    if (entry.replacement.kind == config::ClipboardReplacementKind::text) {
      entries[i].replacement = entry.replacement.text;
    } else {
      entries[i].replacement = entry.replacement.codepoint;
    }
  }
  return entries;
}

// The text of one entry, NUL-terminated.
Result<ClipboardContent> format_entry(Surface& surface, const terminal::Selection& selection, const CopyEntry& entry,
                                      std::span<const terminal::CodepointMapEntry> replacements,
                                      ByteWriterGrowing& out) {
  terminal::Terminal& terminal = *surface.terminal;
  terminal::ScreenFormatter formatter{
      .screen = terminal.active,
      .options = copy_formatter_options(terminal, entry.format, !selection.rectangle,
                                        surface_config(surface).clipboard_trim_trailing_spaces),
      .selection = selection,
  };
  formatter.options.codepoint_map = replacements;
  if (auto written = terminal::formatter_format_screen(formatter, out.writer); !written) return fail(written.error());
  // The terminator goes into the same buffer as the text. For "hello" the writer ends at 6 and the
  // span returned below covers 5 bytes.
  if (auto ended = byte_writer_write_byte(out.writer, 0); !ended) return fail(ended.error());
  // The pointer is taken after the last write because a growing buffer may move. The content
  // borrows from out, which must therefore stay alive and unchanged while it is used.
  return ClipboardContent{entry.mime, std::span<const uint8_t>(out.writer.buffer, out.writer.end - 1)};
}

}  // namespace

// Takes no lock itself, so the caller must hold the surface mutex. Formatting is all or nothing:
// if one entry fails, no clipboard is touched. A failure to set a clipboard is logged and not
// returned, so the remaining ones still get the text.
Result<void> surface_copy_selection_to_clipboard(Surface& surface, const terminal::Selection& selection,
                                                 std::span<const plinket_clipboard_e> clipboards,
                                                 input::CopyFormat format) {
  std::span<const CopyEntry> entries = copy_entries(format);
  auto replacements = clipboard_replacements(surface);
  if (!replacements) return fail(replacements.error());
  // One buffer per entry, since the first content still points into its buffer while the second is
  // being formatted.
  std::array<ByteWriterGrowing, 2> texts{ByteWriterGrowing(surface.allocator), ByteWriterGrowing(surface.allocator)};
  std::array<ClipboardContent, 2> contents;
  Result<void> result;
  // The default result is success; the first failure ends the loop and is what the function
  // returns.
  for (size_t i = 0; i < entries.size() && result; ++i) {
    auto formatted = format_entry(surface, selection, entries[i], *replacements, texts[i]);
    if (formatted) contents[i] = *formatted;
    else result = fail(formatted.error());
  }
  if (result) {
    for (plinket_clipboard_e clipboard : clipboards) {
      auto set = surface_set_clipboard(surface, clipboard, std::span(contents.data(), entries.size()), false);
      // The remainder keeps the index within the three names.
      if (!set) runtime_log(RuntimeLog::clipboard_string_named, kClipboardNames[clipboard % 3], set.error());
    }
  }
  // Both paths come through here, so buffers and replacements are released after a formatting
  // error too. An unused buffer is freed like the other.
  for (ByteWriterGrowing& text : texts) byte_writer_growing_free(text);
  surface.allocator.free_array(*replacements);
  return result;
}

// False means there was no selection and nothing was copied. True means the text was formatted,
// even if the clipboard or the clearing then failed, as those errors are only logged.
Result<bool> surface_copy_to_clipboard(Surface& surface, input::CopyFormat format) {
  futex_mutex_lock(&surface.mutex);
  const std::optional<terminal::Selection> selection = surface.terminal->active->selection;
  if (!selection) {
    futex_mutex_unlock(&surface.mutex);
    return false;
  }
  static constexpr plinket_clipboard_e kStandard[] = {PLINKET_CLIPBOARD_STANDARD};
  // The mutex is released by hand, so every return between lock and unlock needs its own unlock.
  if (auto copied = surface_copy_selection_to_clipboard(surface, *selection, kStandard, format); !copied) {
    futex_mutex_unlock(&surface.mutex);
    return fail(copied.error());
  }
  // Set only if the selection was really cleared, so that an unchanged screen does not wake the
  // renderer.
  bool cleared = false;
  if (surface_config(surface).selection_clear_on_copy) {
    if (auto clear = surface_set_selection(surface, std::nullopt); !clear)
      runtime_log(RuntimeLog::clear_selection_after_copy, clear.error());
    else cleared = true;
  }
  futex_mutex_unlock(&surface.mutex);
  // Done after the unlock, so the notification does not lengthen the time the mutex is held.
  if (cleared && surface.renderer_wakeup != nullptr) {
    if (auto woke = async_notify(surface.renderer_wakeup); !woke) surface_log_queue_render_failed(woke.error());
  }
  return true;
}

// The result tells whether the pointer was over a link, not whether the copy worked: it stays true
// when the lookup, the text or the clipboard fails.
bool surface_copy_url_to_clipboard(Surface& surface) {
  if (!surface.mouse.over_link) return false;
  futex_mutex_lock(&surface.mutex);
  // The link is looked up again under the lock and may have gone in the meantime. Then neither
  // branch below runs and the clipboard keeps its content.
  auto link = surface_link_at_pos(surface, surface.mouse.pointer_x, surface.mouse.pointer_y);
  if (!link) {
    runtime_log(RuntimeLog::read_url, link.error());
  } else if (*link && (*link)->kind == SurfaceLinkKind::pattern) {
    const SelectionStringOptions options{.selection = (*link)->range,
                                         .trim = surface_config(surface).clipboard_trim_trailing_spaces};
    auto text = selection_string(*surface.terminal->active, surface.allocator, options);
    if (!text) {
      runtime_log(RuntimeLog::read_url, text.error());
    } else {
      const ClipboardContent content{"text/plain",
                                     {reinterpret_cast<const uint8_t*>(text->text), text->length}};
      if (auto set = surface_set_clipboard(surface, PLINKET_CLIPBOARD_STANDARD, {&content, 1}, false); !set)
        runtime_log(RuntimeLog::copy_url, set.error());
      // The content only borrows this text, so it is freed after the clipboard has been set.
      selection_text_free(*text, nullptr, surface.allocator);
    }
  } else if (*link) {
    std::optional<std::string_view> uri = cell_hyperlink_uri(terminal::selection_start((*link)->range));
    if (!uri) {
      surface_log_hyperlink_uri_missing();
    } else {
      // The URI lives in the page without a NUL; the copy gets one.
      auto* text = static_cast<uint8_t*>(surface.allocator.alloc(uri->size() + 1, 1));
      // Starts as a failure, so a failed allocation and a failed hand-over are logged at the same
      // place.
      Result<void> set = fail(Error::OutOfMemory);
      if (text != nullptr) {
        std::memcpy(text, uri->data(), uri->size());
        text[uri->size()] = 0;
        const ClipboardContent content{"text/plain", {text, uri->size()}};
        set = surface_set_clipboard(surface, PLINKET_CLIPBOARD_STANDARD, {&content, 1}, false);
        // The size includes the terminator, as in the allocation.
        surface.allocator.free(text, uri->size() + 1, 1);
      }
      if (!set) runtime_log(RuntimeLog::copy_url, set.error());
    }
  }
  futex_mutex_unlock(&surface.mutex);
  return true;
}

bool surface_copy_title_to_clipboard(Surface& surface) {
  // Nothing is formatted here and no lock is taken; the caller gets the action's own result.
  return surface_perform_action(surface, Action(PLINKET_ACTION_COPY_TITLE_TO_CLIPBOARD));
}

}  // namespace plinket::runtime
