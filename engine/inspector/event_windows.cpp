/*
 * Draws the inspector's two event lists, recorded key events and terminal IO events, and carries
 * out the actions on them: clear, pause, filter, copy, export and moving the selection. Each frame
 * reads the rings in Inspector anew and lists them newest first, although the rings and the
 * exported text run oldest first. The selected IO event is kept as a sequence number and not as an
 * index, so it stays with its event while the ring moves on. Keyboard moves and the table share
 * that number and two scroll flags. Copy and export use the same text builder, and each frees the
 * text once its call into the runtime returns.
 */
#include "engine/inspector/event_windows.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <cstring>

#include "engine/base/byte_writer.h"
#include "engine/base/format_to.h"
#include "engine/base/log.h"
#include "engine/input/key.h"
#include "engine/inspector/widgets.h"
#include "engine/runtime/app.h"
#include "engine/runtime/runtime_action.h"
#include "engine/runtime/surface.h"
#include "engine/terminal/utf8_decoder.h"
#include "pkg/dcimgui/dcimgui.h"

namespace plinket::inspector {

namespace {

using runtime::InspectorKeyEvent;

constexpr std::string_view kLogScope = "inspector_terminal_io";

// Appends what fits of `text`, keeping room for the NUL.
struct FixedText {
  // Borrowed from the caller. The capacity counts the NUL and must be at least 1, since `add`
  // subtracts one from it without a check.
  char* buffer;
  size_t capacity;
  size_t len = 0;

  void add(std::string_view text) {
    // len stays at or below capacity - 1, so this cannot wrap: capacity 64 with len 60 leaves room
    // for 3 bytes. At 0 the call copies nothing and only rewrites the NUL. The cut is by bytes and
    // is not reported.
    const size_t room = capacity - 1 - len;
    const size_t n = std::min(room, text.size());
    std::memcpy(buffer + len, text.data(), n);
    len += n;
    buffer[len] = '\0';
  }
};

}  // namespace

// Gives a key the same colour in every frame, computed from its number alone. 47 is odd, so the
// numbers 0 to 255 get 256 different hues, with neighbours far apart: key 1 gives 47/256, key 2
// gives 94/256, and key 6 wraps to 26/256.
ImU32 inspector_key_color(input::Key key) {
  const float hue = float((uint32_t(key) * 47) % 256) / 256.0f;
  float r = 0;
  float g = 0;
  float b = 0;
  ImGui::ColorConvertHSVtoRGB(hue, 0.5f, 0.9f, r, g, b);
  return IM_COL32(int(r * 255), int(g * 255), int(b * 255), 255);
}

namespace {

// Bit i of `mods` belongs to entry i of kMods, so the order of the table is fixed. Bits 0 and 2
// set give the buttons S and A, each with the tooltip "Shift+Alt".
void modifiers_cell(input::Mods mods) {
  constexpr std::array<std::pair<const char*, const char*>, 4> kMods = {
      {{"S", "Shift"}, {"C", "Ctrl"}, {"A", "Alt"}, {"M", "Super"}}};
  // Only the low four bits have a button here. Without the mask, a value with just higher bits set
  // would leave the cell blank instead of showing the dash.
  if ((mods & 0xF) == 0) {
    ImGui::TextDisabled("-");
    return;
  }
  char tip[64] = "";
  FixedText tooltip{tip, sizeof tip};
  // The tooltip needs a pass of its own: each button shows the full list, so the text must be
  // complete before the first button is drawn.
  bool first = true;
  for (size_t bit = 0; bit < kMods.size(); ++bit) {
    if ((mods & (1u << bit)) == 0) continue;
    if (!first) tooltip.add("+");
    tooltip.add(kMods[bit].second);
    first = false;
  }
  first = true;
  for (size_t bit = 0; bit < kMods.size(); ++bit) {
    if ((mods & (1u << bit)) == 0) continue;
    if (!first) ImGui::SameLine();
    ImGui::SmallButton(kMods[bit].first);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tip);
    first = false;
  }
}

// Lists the codepoints of the text: the bytes C3 A9 become "U+E9 ". One malformed or cut-off
// sequence turns the whole cell into "?", and the codepoints already collected are dropped.
void utf8_cell(std::string_view text) {
  if (text.empty()) {
    ImGui::TextDisabled("-");
    return;
  }
  char out[128] = "";
  FixedText cell{out, sizeof out};
  uint8_t state = terminal::kUtf8Accept;
  uint32_t codepoint = 0;
  for (char c : text) {
    state = terminal::utf8_decode_step(state, codepoint, uint8_t(c));
    if (state == terminal::kUtf8Reject) {
      ImGui::TextUnformatted("?");
      return;
    }
    // Still inside a multi-byte sequence; the codepoint is complete only when the decoder is back
    // in its accept state.
    if (state != terminal::kUtf8Accept) continue;
    char one[16];
    // The longest valid result, "U+10FFFF ", has 9 characters and fits. format_to_n writes no NUL,
    // so the length is taken from the end pointer.
    auto end = fmt::format_to_n(one, sizeof one, "U+{:X} ", codepoint).out;
    cell.add({one, size_t(end - one)});
    codepoint = 0;
  }
  // The text ended in the middle of a sequence.
  if (state != terminal::kUtf8Accept) {
    ImGui::TextUnformatted("?");
    return;
  }
  ImGui::TextUnformatted(out);
}

}  // namespace

// The PTY column: ESC by name, printable bytes as they are, others in hex.
void inspector_pty_text(std::span<const uint8_t> bytes, char* out, size_t capacity) {
  FixedText text{out, capacity};
  // With no bytes `add` is never called, so the terminator has to be written here. This needs a
  // capacity of at least 1.
  out[0] = '\0';
  // Names and hex values carry a trailing space, printable bytes do not: 1B 5B 41 gives "ESC [A".
  // The printable range starts at 0x21, so a space byte appears as "0x20 " and is not mistaken for
  // a separator.
  for (uint8_t byte : bytes) {
    if (byte == 0x1B) {
      text.add("ESC ");
    } else if (byte >= 0x21 && byte <= 0x7E) {
      const char c = char(byte);
      text.add({&c, 1});
    } else {
      char hex[8];
      auto end = fmt::format_to_n(hex, sizeof hex, "0x{:X} ", byte).out;
      text.add({hex, size_t(end - hex)});
    }
  }
}

namespace {

// Fills the six columns in the order in which inspector_keyboard_window sets them up, and must be
// called inside that table.
void key_row(const InspectorKeyEvent& record) {
  const runtime::KeyEvent& event = record.event;
  constexpr std::array<const char*, 3> kActions = {"release", "press", "repeat"};
  constexpr std::array<ImU32, 3> kRowColors = {IM_COL32(90, 90, 106, 26), IM_COL32(74, 111, 74, 26),
                                              IM_COL32(111, 90, 74, 26)};
  static const std::array<ImVec4, 3> kActionColors = {ImVec4(0.6f, 0.6f, 1.0f, 1.0f), ImVec4(0.4f, 1.0f, 0.4f, 1.0f),
                                                  ImVec4(1.0f, 1.0f, 0.4f, 1.0f)};
  // The action indexes three tables ordered release, press, repeat. Clamping to 2 keeps a larger
  // value inside them and shows it as a repeat.
  const size_t action = std::min<size_t>(size_t(event.action), 2);
  // The modifier buttons have the same labels in every row; the record's address keeps their ImGui
  // ids apart.
  ImGui::PushID(&record);
  ImGui::TableNextRow();
  ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, kRowColors[action]);
  ImGui::TableSetColumnIndex(0);
  // Taken before anything is drawn in the row, for the hover test at the end.
  const float row_top = ImGui::GetCursorScreenPos().y;
  ImGui::TextColored(kActionColors[action], "%s", kActions[action]);

  ImGui::TableSetColumnIndex(1);
  // The key's own name wins, then the text the event produced; the literal is left for a key that
  // has neither.
  std::string_view key_text = "unidentified";
  if (event.key != input::Key::unidentified) {
    key_text = input::key_name(event.key);
  } else if (!event.text.empty()) {
    key_text = event.text;
  }
  ImGui::PushStyleColor(ImGuiCol_Text, inspector_key_color(event.key));
  ImGui::Text("%.*s", int(key_text.size()), key_text.data());
  ImGui::PopStyleColor();
  if (event.composing) {
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(1.0f, 0.6f, 0.0f, 1.0f), "*");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Composing (dead key)");
  }

  ImGui::TableSetColumnIndex(2);
  modifiers_cell(event.mods);
  ImGui::TableSetColumnIndex(3);
  utf8_cell(event.text);

  ImGui::TableSetColumnIndex(4);
  if (record.pty.empty()) {
    ImGui::TextDisabled("-");
  } else {
    // Holds 255 characters and the NUL; a longer encoding is cut without a mark.
    char pty[256];
    inspector_pty_text(record.pty, pty, sizeof pty);
    ImGui::TextUnformatted(pty);
  }

  ImGui::TableSetColumnIndex(5);
  if (record.actions.empty()) {
    ImGui::TextDisabled("-");
  } else {
    char names[256] = "";
    FixedText text{names, sizeof names};
    for (size_t i = 0; i < record.actions.size(); ++i) {
      if (i > 0) text.add(", ");
      text.add(input::action_name(record.actions[i].kind));
    }
    ImGui::TextUnformatted(names);
  }
  // Compares only the vertical position, over one line of text from the row's top, so the pointer
  // may be in any column. The highlight goes to the second background layer, which lies over the
  // action's tint and leaves it visible.
  const float mouse_y = ImGui::GetIO().MousePos.y;
  if (mouse_y >= row_top && mouse_y < row_top + ImGui::GetTextLineHeightWithSpacing()) {
    ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg1, IM_COL32(255, 255, 255, 26));
  }
  ImGui::PopID();
}

}  // namespace

// Releases each live record before the indices are reset, since after that nothing leads to them.
// The live ones start at `start` and wrap: start 6, len 4 and capacity 8 visit slots 6, 7, 0 and
// 1. The ring's capacity is kept.
void inspector_clear_key_events(Inspector& inspector) {
  runtime::InspectorKeyRing& ring = inspector.shared.key_events;
  for (uint32_t i = 0; i < ring.len; ++i) runtime::inspector_key_event_deinit(ring.items[(ring.start + i) % ring.capacity]);
  ring.start = 0;
  ring.len = 0;
}

void inspector_keyboard_window(Inspector& inspector) {
  runtime::InspectorKeyRing& ring = inspector.shared.key_events;
  if (ring.len == 0) {
    ImGui::TextUnformatted("No recorded key events. Press a key with the terminal focused to record it.");
    return;
  }
  if (ImGui::Button("Clear")) {
    inspector_clear_key_events(inspector);
    // The ring is empty now, so the table is left out for this frame; the next one shows the hint
    // text.
    return;
  }
  ImGui::Separator();
  const ImGuiTableFlags flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_Borders |
                                ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_ScrollY;
  if (!ImGui::BeginTable("table_key_events", 6, flags)) return;
  // Keeps the header row in view while the list scrolls, which works only with the ScrollY flag
  // above.
  ImGui::TableSetupScrollFreeze(0, 1);
  ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthFixed, 80);
  ImGui::TableSetupColumn("Key", ImGuiTableColumnFlags_WidthFixed, 160);
  ImGui::TableSetupColumn("Mods", ImGuiTableColumnFlags_WidthFixed, 150);
  ImGui::TableSetupColumn("UTF-8", ImGuiTableColumnFlags_WidthFixed, 80);
  ImGui::TableSetupColumn("PTY Encoding", ImGuiTableColumnFlags_WidthStretch);
  ImGui::TableSetupColumn("Binding", ImGuiTableColumnFlags_WidthStretch);
  ImGui::TableHeadersRow();
  // The test runs before the decrement, so the body sees len - 1 down to 0, newest first, and the
  // unsigned counter is not used after it wraps.
  for (uint32_t i = ring.len; i-- > 0;) key_row(ring.items[(ring.start + i) % ring.capacity]);
  ImGui::EndTable();
}

// Builds one tab-separated line per event, oldest first, after a header line. On success the
// caller owns the text and must free len + 1 bytes with alignment 1. An empty ring gives the
// header alone.
Result<ExportText> inspector_export_io_events(const Allocator& allocator,
                                              const CircularBuffer<InspectorVtEvent>& ring) {
  ByteWriterGrowing growing(allocator);
  ByteWriter& out = growing.writer;
  Result<void> written = byte_writer_write_text(out, "Seq\tKind\tDescription\n");
  auto events = circular_buffer_iterate(ring, true);
  // `written` carries the first error through the chain: each later write is skipped, and the loop
  // ends here.
  while (written) {
    const InspectorVtEvent* event = events.next();
    if (event == nullptr) break;
    written = byte_writer_write_decimal(out, int64_t(event->seq));
    if (written) written = byte_writer_write_byte(out, '\t');
    if (written) written = byte_writer_write_text(out, vt_event_kind_name(event->kind));
    if (written) written = byte_writer_write_byte(out, '\t');
    if (written) written = byte_writer_write_text(out, vt_event_description(*event));
    if (written) written = byte_writer_write_byte(out, '\n');
  }
  // Taken before the NUL is written, so the length handed out does not count it.
  const size_t len = out.end;
  if (written) written = byte_writer_write_byte(out, '\0');
  if (!written) {
    // Frees the writer's whole buffer, with its capacity and not the length written, because the
    // allocator is given the size of the block.
    allocator.free(out.buffer, out.capacity, 1);
    return fail(written.error());
  }
  // The text is handed over in a block of exactly len + 1 bytes.
  char* text = static_cast<char*>(allocator.realloc(out.buffer, out.capacity, 1, len + 1));
  // A failed realloc leaves the old block in place, so it still has to be freed here.
  if (text == nullptr) {
    allocator.free(out.buffer, out.capacity, 1);
    return fail(Error::OutOfMemory);
  }
  return ExportText{text, len};
}

// Numbering restarts together with the emptied ring, so no recorded event shares a number with a
// later one.
void inspector_clear_io_events(Inspector& inspector) {
  vt_ring_clear(inspector.vt_events);
  inspector.next_seq = 1;
}

// Moves the selection one event along, stopping at either end. With 5, 6 and 7 recorded and 6
// selected, older selects 5 and newer selects 7. With nothing selected, older starts at the newest
// event, the top row, and newer at the oldest, the bottom row.
void inspector_move_selection(Inspector& inspector, bool older) {
  const CircularBuffer<InspectorVtEvent>& ring = inspector.vt_events;
  const uint32_t count = circular_buffer_count(ring);
  // Set even if the selection cannot move, so that a key press at either end still brings the
  // selected row back into view.
  inspector.scroll_to_selection = true;
  inspector.selected_by_keyboard = true;
  if (count == 0) return;
  if (!inspector.selected_seq) {
    inspector.selected_seq = circular_buffer_at(ring, older ? count - 1 : 0).seq;
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (circular_buffer_at(ring, i).seq != *inspector.selected_seq) continue;
    // The list shows the newest first: older is the row below.
    if (older && i > 0) inspector.selected_seq = circular_buffer_at(ring, i - 1).seq;
    if (!older && i + 1 < count) inspector.selected_seq = circular_buffer_at(ring, i + 1).seq;
    return;
  }
}

// The clipboard callback gets a pointer to text that is freed as soon as it returns, so it must
// take its copy during the call. Without a callback the text is built and freed, and nothing else
// happens.
void inspector_copy_io_events(Inspector& inspector, runtime::Surface& surface) {
  Result<ExportText> text = inspector_export_io_events(inspector.allocator, inspector.vt_events);
  if (!text) {
    log_error(kLogScope, "failed to format terminal IO events for copy err={}", error_name(text.error()));
    return;
  }
  plinket_clipboard_content_s entry{"text/plain", text->text, text->len};
  if (plinket_runtime_write_clipboard_cb write = surface.app->runtime.write_clipboard_cb) {
    write(surface.userdata, PLINKET_CLIPBOARD_STANDARD, &entry, 1, false);
  }
  // len leaves out the NUL, so the block's size is len + 1, as inspector_export_io_events
  // allocated it.
  inspector.allocator.free(text->text, text->len + 1, 1);
}

// Hands the text to the application as an action. It is lent only for that call and is freed
// whether or not the action was handled; an unhandled one is logged.
void inspector_send_io_events(Inspector& inspector, runtime::Surface& surface) {
  Result<ExportText> text = inspector_export_io_events(inspector.allocator, inspector.vt_events);
  if (!text) {
    log_error(kLogScope, "failed to format terminal IO events for export err={}", error_name(text.error()));
    return;
  }
  runtime::Action action(PLINKET_ACTION_EXPORT_IO_EVENTS);
  action.plain.export_io_events = plinket_action_bytes_s{text->text, text->len};
  const bool handled = runtime::runtime_perform_action(*surface.app, runtime::ActionTarget{&surface}, action);
  inspector.allocator.free(text->text, text->len + 1, 1);
  if (!handled) log_warn(kLogScope, "application runtime does not support exporting terminal IO events");
}

namespace {

bool pressed(dcimgui::Key key) { return ImGui::IsKeyPressed(dcimgui::key_index(key)); }

// Called every frame, but draws only after the Filter button has opened the popup of the same
// name. The kind settings are changed in the inspector at once, without a confirming step.
void filter_popup(Inspector& inspector) {
  if (!ImGui::BeginPopupModal("Filter", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  // Escape first leaves the text field, then the popup.
  const bool editing = ImGui::IsAnyItemActive();
  ImGui::TextUnformatted("Changed filter settings will only affect future events.");
  ImGui::Separator();
  using T = terminal::ParserActionTag;
  constexpr std::array<std::pair<const char*, T>, 9> kKinds = {{{"print", T::print},
                                                                {"execute", T::execute},
                                                                {"csi_dispatch", T::csi_dispatch},
                                                                {"esc_dispatch", T::esc_dispatch},
                                                                {"osc_dispatch", T::osc_dispatch},
                                                                {"dcs_hook", T::dcs_hook},
                                                                {"dcs_unhook", T::dcs_unhook},
                                                                {"apc_start", T::apc_start},
                                                                {"apc_end", T::apc_end}}};
  if (ImGui::BeginTable("table_filter_kind", 3)) {
    for (auto [name, tag] : kKinds) {
      ImGui::TableNextColumn();
      // The inspector stores which kinds are left out, while the box shows which are recorded, so
      // the value is inverted on reading and again on writing.
      bool recorded = !inspector_kind_excluded(inspector, tag);
      if (ImGui::Checkbox(name, &recorded)) inspector_set_kind_excluded(inspector, tag, !recorded);
    }
    ImGui::EndTable();
  }
  ImGui::Separator();
  ImGui::TextUnformatted(
      "Filter by string. Empty displays all, \"abc\" finds lines\ncontaining \"abc\", \"abc,xyz\" finds lines "
      "containing \"abc\"\nor \"xyz\", \"-abc\" excludes lines containing \"abc\".");
  inspector.text_filter.Draw("##filter_text");
  ImGui::Separator();
  // `editing` was read before this frame's widgets ran, so an Escape that ends text entry in Draw
  // does not also close the popup in the same frame.
  if (ImGui::Button("Close") || (!editing && pressed(dcimgui::Key::Escape))) {
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

// Shows the cursor, style and scroll region stored with the event, but the palette is the
// surface's present one, not one recorded with the event.
void selected_details(const runtime::Surface& surface, const InspectorVtEvent& event) {
  CursorView cursor{.x = event.cursor.x,
                    .y = event.cursor.y,
                    .style = event.cursor.style,
                    .hyperlink_uri = event.cursor_hyperlink_uri,
                    .pending_wrap = event.cursor.pending_wrap,
                    .protected_ = event.cursor.protected_};
  widgets_cursor_table(cursor);
  widgets_style_table(event.cursor.style, &surface.terminal->colors.palette.current);
  if (ImGui::BeginTable("details", 2)) {
    widgets_label_row("Scroll Region");
    const terminal::ScrollRegion& region = event.scroll_region;
    ImGui::Text("T=%d B=%d L=%d R=%d", int(region.top), int(region.bottom), int(region.left), int(region.right));
    for (uint32_t i = 0; i < event.metadata.len; ++i) {
      const VtMetadataEntry& entry = event.metadata.entries[i];
      ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(0);
      // A key of up to 255 bytes is printed; a longer one is replaced by the fixed text, while its
      // value is still shown.
      if (entry.key.size() < 256) {
        ImGui::Text("%.*s", int(entry.key.size()), entry.key.data());
      } else {
        ImGui::TextUnformatted("<internal error>");
      }
      ImGui::TableSetColumnIndex(1);
      ImGui::Text("%.*s", int(entry.value.size()), entry.value.data());
    }
    ImGui::EndTable();
  }
}

// Lists the events newest first and unfolds the selected one inside its own Description cell. It
// also does the one-time scroll that inspector_move_selection asks for.
void event_table(Inspector& inspector, runtime::Surface& surface) {
  ImGui::Separator();
  if (!ImGui::BeginTable("table_vt_events", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders)) return;
  ImGui::TableSetupColumn("Seq", ImGuiTableColumnFlags_WidthFixed);
  ImGui::TableSetupColumn("Kind", ImGuiTableColumnFlags_WidthFixed);
  ImGui::TableSetupColumn("Description", ImGuiTableColumnFlags_WidthStretch);
  ImGui::TableHeadersRow();
  // The iterator works on indices copied here, so the ring must not be appended to, cleared or
  // resized until the loop ends.
  auto events = circular_buffer_iterate(inspector.vt_events, false);
  while (InspectorVtEvent* event = events.next()) {
    // Derived from the stored number in each frame, which makes it the single source of the
    // selection. With nothing selected the comparison is false for every event.
    event->selected = inspector.selected_seq == event->seq;
    ImGui::PushID(event);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    if (ImGui::Selectable("##select", event->selected, ImGuiSelectableFlags_SpanAllColumns)) {
      // A click on the selected row clears the selection; a click on another row moves it there.
      inspector.selected_seq = event->selected ? std::nullopt : std::optional<uint64_t>(event->seq);
      // A row picked with the mouse is already in view, so clearing this keeps the list from
      // scrolling under the pointer.
      inspector.selected_by_keyboard = false;
    }
    // The row itself, not the end of its details: those are taller than
    // half the window and would carry the row out of sight.
    if (event->selected && inspector.scroll_to_selection && inspector.selected_by_keyboard) {
      ImGui::SetScrollHereY(0.5f);
      // Done once per key press; otherwise each frame would centre the row again and the user
      // could not scroll away.
      inspector.scroll_to_selection = false;
    }
    ImGui::SameLine();
    ImGui::Text("%llu", (unsigned long long)event->seq);
    ImGui::TableSetColumnIndex(1);
    const std::string_view kind = vt_event_kind_name(event->kind);
    ImGui::Text("%.*s", int(kind.size()), kind.data());
    ImGui::TableSetColumnIndex(2);
    // The end pointer bounds the text, so it is printed without relying on a NUL.
    ImGui::TextUnformatted(event->description, event->description + event->description_len);
    if (event->selected) selected_details(surface, *event);
    ImGui::PopID();
  }
  ImGui::EndTable();
}

}  // namespace

// Draws the toolbar, then the list. Clear, Copy and Export appear only while there are events, but
// Pause and Filter are available from the start, so they can be set before the first event
// arrives.
void inspector_terminal_io_window(Inspector& inspector, runtime::Surface& surface, bool focused) {
  if (ImGui::Button(inspector.paused ? "Resume##pause_play" : "Pause##pause_play")) {
    inspector.paused = !inspector.paused;
  }
  ImGui::SameLine(0, ImGui::GetStyle().ItemInnerSpacing.x);
  if (ImGui::Button("Filter")) ImGui::OpenPopup("Filter");
  // Must run in the same ImGui id scope as the OpenPopup call above, because popup names are
  // resolved relative to it.
  filter_popup(inspector);
  const bool any = circular_buffer_count(inspector.vt_events) > 0;
  if (any) {
    ImGui::SameLine();
    if (ImGui::Button("Clear")) inspector_clear_io_events(inspector);
    ImGui::SameLine();
    if (ImGui::Button("Copy")) inspector_copy_io_events(inspector, surface);
    ImGui::SameLine();
    if (ImGui::Button("Export to file")) inspector_send_io_events(inspector, surface);
  }
  // Counted again instead of reusing `any`, because Clear may have emptied the ring a moment ago.
  if (circular_buffer_count(inspector.vt_events) == 0) {
    ImGui::TextUnformatted("Waiting for events...");
    return;
  }
  // Handled before the table is drawn, so a move shows and scrolls in the same frame. The newest
  // event is on top, so the keys for down, J and the arrow, go to the older one.
  if (focused) {
    if (pressed(dcimgui::Key::J) || pressed(dcimgui::Key::DownArrow)) inspector_move_selection(inspector, true);
    if (pressed(dcimgui::Key::K) || pressed(dcimgui::Key::UpArrow)) inspector_move_selection(inspector, false);
  }
  event_table(inspector, surface);
}

}  // namespace plinket::inspector
