// Cutting a row into runs: a run ends at a selection edge, between s–t and
// f–i/f–l (so ligatures the user did not ask for never form across those
// pairs), at a change of text style, around the cursor, and where the face
// changes. Each run's text goes into the shaper as UTF-16 with one cluster
// per cell.
#include <array>
#include <cstring>

#include "engine/font/shaper.h"
#include "engine/terminal/containers/wyhash.h"

namespace plinket::font {

namespace {

using terminal::Cell;
using terminal::ContentTag;
using terminal::Style;
using terminal::Wide;

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kSpace = 0x20;

bool is_plain(const Cell& cell) { return cell.content_tag == ContentTag::codepoint; }
bool is_spacer(const Cell& cell) { return cell.wide == Wide::spacer_tail || cell.wide == Wide::spacer_head; }
bool has_grapheme(const Cell& cell) { return cell.content_tag == ContentTag::codepoint_grapheme; }
bool is_selector(uint32_t cp) { return cp == 0xFE0E || cp == 0xFE0F; }
// Selectors and the zero-width joiner steer how a cluster is drawn, so a face need not have them
// to be accepted.
bool is_ignored_in_face(uint32_t cp) { return is_selector(cp) || cp == 0x200D; }

// A cell whose content is a colour, nothing, or a kitty placeholder is
// drawn as a space.
bool drawn_as_space(const Cell& cell) {
  // Turning codepoint 0 into a space also keeps it out of the text, where 0 marks a filler.
  return !cell.has_codepoint() || cell.codepoint() == 0 || cell.codepoint() == terminal::kKittyPlaceholder;
}

Style style_of(const RunIterator& it, size_t column) {
  // Id 0 means the default style; the entry in `styles` has no meaning then.
  return it.cells[column].style_id == 0 ? Style{} : it.styles[column];
}

FaceStyle font_style_of(const Style& style) {
  if (style.flags.bold && style.flags.italic) return FaceStyle::bold_italic;
  if (style.flags.bold) return FaceStyle::bold;
  if (style.flags.italic) return FaceStyle::italic;
  return FaceStyle::regular;
}

// Foreground, underline colour and flags; the background never splits a run.
bool same_text_style(const Style& a, const Style& b) {
  uint32_t flags_a;
  uint32_t flags_b;
  // Compares all flags at once as one 32-bit value, which relies on them taking 4 bytes.
  std::memcpy(&flags_a, &a.flags, 4);
  std::memcpy(&flags_b, &b.flags, 4);
  return a.fg_color == b.fg_color && a.underline_color == b.underline_color && flags_a == flags_b;
}

// Looks at the first extra codepoint alone. U+FE0E asks for text; U+FE0F or a skin tone asks for
// emoji. With none of these the lookup gets no preference.
std::optional<Presentation> presentation_of(const RunIterator& it, size_t column) {
  if (!has_grapheme(it.cells[column]) || it.graphemes[column].empty()) return std::nullopt;
  const uint32_t first = it.graphemes[column][0];
  if (first == 0xFE0E) return Presentation::text;
  if (first == 0xFE0F || (first >= 0x1F3FB && first <= 0x1F3FF)) return Presentation::emoji;
  return std::nullopt;
}

bool ligature_pair(uint32_t previous, uint32_t current) {
  return (previous == 's' && current == 't') || (previous == 'f' && (current == 'i' || current == 'l'));
}

// The face a cell is drawn with, and whether it draws the replacement
// character (U+FFFD, or a space when no face has that).
struct CellFace {
  FontIndex index = 0;
  std::optional<uint32_t> replacement;
};

// Finds faces for one style and remembers the ASCII answers in the shaper. `ascii` must belong to
// `grid`, which ascii_faces_of ensures, and it points into the shaper, so the shaper must not move
// while this is in use.
struct Lookup {
  SharedGrid* grid;
  Allocator allocator;
  FaceStyle style;
  AsciiFaces* ascii;  // of this grid

  Result<std::optional<FontIndex>> operator()(uint32_t cp, std::optional<Presentation> presentation) const {
    // The table has no room for other codepoints and no place for a presentation, so those go to
    // the grid each time.
    if (cp >= 128 || presentation) return shared_grid_index_for_codepoint(grid, allocator, cp, style, presentation);
    // Each style has 128 slots: 'A' (65) in the style with value 1 is slot 193. The reference lets
    // the answer be stored below.
    uint32_t& answer = ascii->answers[static_cast<size_t>(style) * 128 + cp];
    if (answer == 1) return std::optional<FontIndex>();
    if (answer != 0) return std::optional<FontIndex>(static_cast<FontIndex>(answer - 2));
    Result<std::optional<FontIndex>> found = shared_grid_index_for_codepoint(grid, allocator, cp, style, presentation);
    // Face 0 is stored as 2, which keeps it apart from unknown and from no face. An error is not
    // stored, so the next lookup asks again.
    if (found) answer = *found ? uint32_t{**found} + 2 : 1;
    return found;
  }
};

AsciiFaces* ascii_faces_of(Shaper& shaper, const SharedGrid* grid) {
  // Answers of another grid would name the wrong faces, so a new grid id clears the whole table.
  if (shaper.ascii_faces.grid_id != grid->id) shaper.ascii_faces = {.grid_id = grid->id};
  return &shaper.ascii_faces;
}

// Tries U+FFFD, then a space. If neither has a face, it still answers with a space in face 0, so a
// cell always gets a face unless a lookup fails.
Result<CellFace> replacement_face(const Lookup& lookup) {
  Result<std::optional<FontIndex>> found = lookup(kReplacement, std::nullopt);
  if (!found) return fail(found.error());
  if (*found) return CellFace{**found, kReplacement};
  found = lookup(kSpace, std::nullopt);
  if (!found) return fail(found.error());
  return CellFace{found->value_or(0), kSpace};
}

bool accepts(SharedGrid* grid, FontIndex face, uint32_t base, std::optional<Presentation> presentation,
             std::span<const uint32_t> extras) {
  // The presentation applies to the base alone; the extras may have any.
  if (!shared_grid_has_codepoint(grid, face, base, presentation)) return false;
  for (uint32_t cp : extras) {
    if (!is_ignored_in_face(cp) && !shared_grid_has_codepoint(grid, face, cp, std::nullopt)) return false;
  }
  return true;
}

// The first candidate that has every codepoint of the cluster: `first`, then
// the faces of the extra codepoints. None when no candidate has them all; a
// codepoint without any face gives the replacement.
Result<std::optional<CellFace>> grapheme_face(const Lookup& lookup, FontIndex first, uint32_t base,
                                              std::optional<Presentation> presentation,
                                              std::span<const uint32_t> extras) {
  if (accepts(lookup.grid, first, base, presentation, extras)) return CellFace{first};
  // A face found for one extra must still pass for the whole cluster. If the base's face lacks a
  // combining mark, for instance, the mark's own face is tried for both.
  for (uint32_t cp : extras) {
    if (is_ignored_in_face(cp)) continue;
    Result<std::optional<FontIndex>> found = lookup(cp, std::nullopt);
    if (!found) return fail(found.error());
    // No face has this codepoint, so no candidate could hold the cluster; the remaining extras are
    // not tried.
    if (!*found) {
      Result<CellFace> replaced = replacement_face(lookup);
      if (!replaced) return fail(replaced.error());
      return std::optional<CellFace>(*replaced);
    }
    if (accepts(lookup.grid, **found, base, presentation, extras)) return CellFace{**found};
  }
  // Differs from the replacement above: each codepoint has a face, but no candidate has them all.
  // The caller may then try another presentation.
  return std::optional<CellFace>();
}

// Asks for the base first, then widens the search to the whole cluster if the cell has extras.
// When nothing fits, the cell gets a replacement and not an error; errors come from the lookups.
Result<CellFace> face_of_cell(const RunIterator& it, const Lookup& lookup, size_t column,
                              std::optional<Presentation> presentation) {
  const Cell& cell = it.cells[column];
  const uint32_t base = drawn_as_space(cell) ? kSpace : cell.codepoint();
  Result<std::optional<FontIndex>> found = lookup(base, presentation);
  if (!found) return fail(found.error());
  if (!*found) return replacement_face(lookup);
  if (!has_grapheme(cell)) return CellFace{**found};
  std::span<const uint32_t> extras = it.graphemes[column];
  Result<std::optional<CellFace>> chosen = grapheme_face(lookup, **found, base, presentation, extras);
  if (!chosen) return fail(chosen.error());
  if (*chosen) return **chosen;
  // A skin-tone modifier asked for emoji; the base may still draw as text.
  const bool implied_emoji = presentation == Presentation::emoji && !extras.empty() && extras[0] != 0xFE0F;
  // An explicit U+FE0F is binding and ends in the replacement. With a skin tone the search is
  // repeated without a presentation, so the base may take another face.
  if (!implied_emoji) return replacement_face(lookup);
  found = lookup(base, std::nullopt);
  if (!found) return fail(found.error());
  if (!*found) return replacement_face(lookup);
  chosen = grapheme_face(lookup, **found, base, std::nullopt, extras);
  if (!chosen) return fail(chosen.error());
  if (*chosen) return **chosen;
  return replacement_face(lookup);
}

Result<void> add_codepoint(Shaper& shaper, Allocator allocator, uint32_t cp, uint32_t cluster) {
  const size_t units = cp >= 0x10000 ? 2 : 1;
  const size_t needed = shaper.utf16.count + units;
  // Makes room in both lists before writing to either, so a failed allocation leaves them equally
  // long.
  if (auto room = config::list_reserve(shaper.utf16, allocator, needed); !room) return room;
  if (auto room = config::list_reserve(shaper.codepoints, allocator, needed); !room) return room;
  if (units == 1) {
    shaper.utf16.items[shaper.utf16.count++] = static_cast<uint16_t>(cp);
    shaper.codepoints.items[shaper.codepoints.count++] = {cp, cluster};
    return {};
  }
  // For U+1F600, v is 0xF600: the high ten bits 0x3D give 0xD83D, the low ten 0x200 give 0xDE00.
  const uint32_t v = cp - 0x10000;
  shaper.utf16.items[shaper.utf16.count++] = static_cast<uint16_t>(0xD800 + (v >> 10));
  shaper.utf16.items[shaper.utf16.count++] = static_cast<uint16_t>(0xDC00 + (v & 0x3FF));
  shaper.codepoints.items[shaper.codepoints.count++] = {cp, cluster};
  // The filler keeps entry k in step with UTF-16 unit k.
  shaper.codepoints.items[shaper.codepoints.count++] = {0, cluster};
  return {};
}

Result<void> add_cell_text(const RunIterator& it, Allocator allocator, size_t column, const CellFace& face,
                           uint32_t cluster) {
  Shaper& shaper = *it.shaper;
  // The replacement stands for the whole cluster, so the extras are dropped as well.
  if (face.replacement) return add_codepoint(shaper, allocator, *face.replacement, cluster);
  const Cell& cell = it.cells[column];
  if (auto added = add_codepoint(shaper, allocator, drawn_as_space(cell) ? kSpace : cell.codepoint(), cluster);
      !added) {
    return added;
  }
  if (!has_grapheme(cell)) return {};
  for (uint32_t cp : it.graphemes[column]) {
    // Selectors have done their work in the choice of face. The joiner stays in the text, as
    // shaping needs it to join a sequence.
    if (is_selector(cp)) continue;
    if (auto added = add_codepoint(shaper, allocator, cp, cluster); !added) return added;
  }
  return {};
}

// Codepoint and cluster of every entry but the fillers, as 8 little-endian
// bytes each, then the cell count and the font index.
uint64_t run_hash(const Shaper& shaper, uint64_t cells, FontIndex font_index) {
  // Entries are hashed as raw memory, so there must be no padding between or after the two fields.
  static_assert(sizeof(ShaperCodepoint) == 8);
  terminal::Wyhash hasher;
  const ShaperCodepoint* entries = shaper.codepoints.items;
  size_t start = 0;
  // Goes one step past the last entry to flush the final stretch. For 'A', U+1F600, its filler and
  // 'B', it hashes entries 0 and 1 together, then entry 3.
  for (size_t k = 0; k <= shaper.codepoints.count; ++k) {
    if (k < shaper.codepoints.count && entries[k].codepoint != 0) continue;
    if (k > start) terminal::wyhash_update(hasher, entries + start, (k - start) * sizeof(ShaperCodepoint));
    start = k + 1;
  }
  // Spacer cells add no text, so the count tells apart runs that differ just in them. The column
  // is left out: clusters count from the run's start, so equal text elsewhere in the row hashes
  // alike.
  terminal::wyhash_update(hasher, &cells, sizeof(cells));
  terminal::wyhash_update(hasher, &font_index, sizeof(font_index));
  return terminal::wyhash_final(hasher);
}

bool ends_at_selection(const RunIterator& it, uint64_t j) {
  // A run that starts on an edge must not end there, or it would be empty and the iterator would
  // stand still. A selection of columns 3 to 5 cuts before 3 and before 6.
  if (!it.selection || j == it.i) return false;
  if (it.selection->first != 0 && j == it.selection->first) return true;
  return it.selection->last != 0 && j == static_cast<uint16_t>(it.selection->last + 1);
}

bool ends_at_cursor(const RunIterator& it, uint64_t j) {
  if (!it.cursor_x || has_grapheme(it.cells[j])) return false;
  const uint64_t c = *it.cursor_x;
  // Leaves the cursor's cell in a run of its own: with the cursor at 4, a run from 0 ends before 4
  // and the next ends before 5. A cell with a grapheme does not cause this cut.
  return (it.i == c && j == it.i + 1) || (it.i < c && j == c);
}

}  // namespace

// Gives one run per call and leaves its text in the shaper, where the next call overwrites it, so
// each run must be shaped first. Leading invisible cells are passed over without a run.
Result<std::optional<TextRun>> shaper_run_iterator_next(RunIterator& it, Allocator allocator) {
  while (it.i < it.end && it.cells[it.i].style_id != 0 && it.styles[it.i].flags.invisible) it.i += 1;
  if (it.i >= it.end) return std::optional<TextRun>();
  Shaper& shaper = *it.shaper;
  shaper.codepoints.count = 0;
  shaper.utf16.count = 0;
  const Style run_style = style_of(it, it.i);
  // One font style serves the whole run, since a change of text style ends it.
  const Lookup lookup{it.grid, allocator, font_style_of(run_style), ascii_faces_of(shaper, it.grid)};
  std::optional<FontIndex> run_font;
  uint64_t j = it.i;
  for (; j < it.end; ++j) {
    const Cell& cell = it.cells[j];
    // Comes before the spacer test, so a selection edge can cut at a spacer too.
    if (ends_at_selection(it, j)) break;
    // The spacer counts towards the run's cells but adds no text and asks for no face.
    if (is_spacer(cell)) continue;
    if (j > it.i) {
      const Cell& previous = it.cells[j - 1];
      // The second letter starts the next run: "fi" gives a run ending in 'f' and one starting
      // with 'i'.
      if (is_plain(previous) && is_plain(cell) && ligature_pair(previous.codepoint(), cell.codepoint())) break;
      // Different ids may still look alike as text, for example when just the background differs;
      // such cells stay together.
      if (previous.style_id != cell.style_id && !same_text_style(style_of(it, j), run_style)) break;
    }
    const std::optional<Presentation> presentation = presentation_of(it, j);
    if (ends_at_cursor(it, j)) break;
    Result<CellFace> face = face_of_cell(it, lookup, j, presentation);
    if (!face) return fail(face.error());
    // Breaks before the cell's text is added; the next call looks the cell up again as its first.
    // The first cell cannot break here or above, so each run has at least one cell.
    if (run_font && *run_font != face->index) break;
    run_font = face->index;
    if (auto added = add_cell_text(it, allocator, j, *face, static_cast<uint32_t>(j - it.i)); !added) {
      return fail(added.error());
    }
  }
  const uint64_t cells = j - it.i;
  // A run of nothing but spacers has no face and takes index 0.
  const FontIndex font_index = run_font.value_or(0);
  TextRun run{.hash = run_hash(shaper, cells, font_index),
              .grid = it.grid,
              .offset = static_cast<uint16_t>(it.i),
              .cells = static_cast<uint16_t>(cells),
              .font_index = font_index};
  // Moves on after success alone: an error above leaves the iterator at the run's start, so
  // another call begins the same run afresh.
  it.i = j;
  return std::optional<TextRun>(run);
}

}  // namespace plinket::font
