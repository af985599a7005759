/*
 * Keeps Pango layouts at two levels: a Shaper for each transformation and set of font options, and
 * in it a layout for each text and style. Drawing finds or makes the Shaper through shaperFor()
 * and leaves it as the current one; measuring has no cairo context and uses whichever is current.
 * All of this lives in one static Cache that nothing locks, so calls must not run at the same
 * time.
 */
#include "OrvaneApp/welcome/WelcomeDemoText.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvane::welcome_drawing {

namespace {

// Enough for the stage, the help window and the overview's miniatures in
// one frame.
constexpr size_t kContexts = 16;
// Typed text makes new layouts all along; a context that holds this many
// starts again.
constexpr size_t kLayoutsPerContext = 512;

struct OptionsDeleter {
  void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
using Options = std::unique_ptr<cairo_font_options_t, OptionsDeleter>;

// What pango_cairo_update_context reads of a cairo context.
struct Target {
  cairo_matrix_t matrix{};
  // Cairo fills options objects that already exist, so both are created once and refilled by each
  // read().
  Options surfaceOptions{cairo_font_options_create()};
  Options drawingOptions{cairo_font_options_create()};

  void read(cairo_t* cr) {
    cairo_get_matrix(cr, &matrix);
    cairo_surface_get_font_options(cairo_get_target(cr), surfaceOptions.get());
    cairo_get_font_options(cr, drawingOptions.get());
  }
  // The translation does not shape text.
  bool sameAs(const Target& other) const {
    // The match is exact: scales that differ only in the last bit get separate contexts.
    return matrix.xx == other.matrix.xx && matrix.yx == other.matrix.yx && matrix.xy == other.matrix.xy &&
           matrix.yy == other.matrix.yy &&
           cairo_font_options_equal(surfaceOptions.get(), other.surfaceOptions.get()) &&
           cairo_font_options_equal(drawingOptions.get(), other.drawingOptions.get());
  }
};

struct Shaper {
  Target target;
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  std::unordered_map<std::string, TextLayout> layouts;
  uint64_t lastUse = 0;

  Shaper() = default;
  // A copy would release the same context and layouts a second time.
  Shaper(const Shaper&) = delete;
  Shaper& operator=(const Shaper&) = delete;
  ~Shaper() {
    clear();
    g_object_unref(context);
  }
  void clear() {
    // The map holds bare pointers with one reference each, which erasing the entries would not
    // release.
    for (auto& [key, laid] : layouts) g_object_unref(laid.layout);
    layouts.clear();
  }
};

struct Cache {
  // Not among the shapers, so it is never evicted, and never updated from a cairo context.
  Shaper pristine;
  // Held by pointer so that a Shaper keeps its address while the vector grows or erases; current
  // relies on that.
  std::vector<std::unique_ptr<Shaper>> shapers;
  Shaper* current = &pristine;
  Target scratch;
  uint64_t uses = 0;
};

Cache& cache() {
  static Cache cache;
  return cache;
}

// This may evict the Shaper that current points to, so a caller must set current to the result
// before anything is measured.
Shaper& shaperFor(cairo_t* cr) {
  Cache& c = cache();
  c.scratch.read(cr);
  auto found = std::ranges::find_if(c.shapers, [&](const auto& s) { return s->target.sameAs(c.scratch); });
  if (found == c.shapers.end()) {
    if (c.shapers.size() == kContexts) {
      c.shapers.erase(std::ranges::min_element(c.shapers, {}, [](const auto& s) { return s->lastUse; }));
    }
    auto shaper = std::make_unique<Shaper>();
    // Read anew, since moving scratch in would leave it with null options for the next lookup.
    shaper->target.read(cr);
    pango_cairo_update_context(cr, shaper->context);
    c.shapers.push_back(std::move(shaper));
    found = c.shapers.end() - 1;
  }
  (*found)->lastUse = ++c.uses;
  return **found;
}

// Everything after the text has a fixed length, so different pairs of text and style cannot give
// the same key. A style field that makeLayout starts to use must be added here too, or a text
// could get a layout of another style.
std::string keyOf(std::string_view text, const TextStyle& style) {
  std::string key(text);
  key.push_back('\0');
  const double numbers[] = {style.font.size, style.width, style.lineSpacing};
  key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  key.push_back(char(style.font.bold));
  key.push_back(char(style.font.mono));
  key.push_back(char(style.align));
  key.push_back(char(style.isMarkup));
  return key;
}

PangoLayout* makeLayout(PangoContext* context, std::string_view text, const TextStyle& style) {
  PangoLayout* layout = pango_layout_new(context);
  if (style.isMarkup) {
    pango_layout_set_markup(layout, text.data(), static_cast<int>(text.size()));
  } else {
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  }
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, style.font.mono ? "Monospace" : "Sans");
  // An absolute size leaves the font resolution out: 13 becomes 13 × 1024 = 13312 Pango units.
  pango_font_description_set_absolute_size(description, style.font.size * PANGO_SCALE);
  pango_font_description_set_weight(description, style.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  if (style.width > 0) {
    pango_layout_set_width(layout, static_cast<int>(style.width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  if (style.align == WelcomeDemoDrawing::Align::centre) pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  if (style.lineSpacing > 0)
    pango_layout_set_spacing(layout, static_cast<int>(style.lineSpacing * PANGO_SCALE));
  return layout;
}

const TextLayout& layoutIn(Shaper& shaper, std::string_view text, const TextStyle& style) {
  std::string key = keyOf(text, style);
  if (auto found = shaper.layouts.find(key); found != shaper.layouts.end()) return found->second;
  // The 513th different key empties the whole context. Doing so before the insertion keeps the
  // reference returned below valid, though earlier ones from this Shaper are not.
  if (shaper.layouts.size() >= kLayoutsPerContext) shaper.clear();
  TextLayout laid{.layout = makeLayout(shaper.context, text, style)};
  pango_layout_get_extents(laid.layout, &laid.ink, &laid.logical);
  return shaper.layouts.emplace(std::move(key), laid).first->second;
}

}  // namespace

const TextLayout& textLayoutToDraw(cairo_t* cr, std::string_view text, const TextStyle& style) {
  Shaper& shaper = shaperFor(cr);
  cache().current = &shaper;
  return layoutIn(shaper, text, style);
}

const TextLayout& textLayoutToMeasure(std::string_view text, const TextStyle& style) {
  return layoutIn(*cache().current, text, style);
}

void textBegin(cairo_t* cr) { cache().current = &shaperFor(cr); }

TextMeasuring textMeasuring() { return {cache().current}; }

// The saved pointer is only compared, never followed, as its Shaper may be gone. A saved pristine
// is not in the list either and comes back through the same fallback.
void restoreTextMeasuring(TextMeasuring measuring) {
  Cache& c = cache();
  // One let go since measures as no context brought up to date.
  const auto kept = std::ranges::find_if(c.shapers, [&](const auto& s) { return s.get() == measuring.shaper; });
  c.current = kept != c.shapers.end() ? kept->get() : &c.pristine;
}

}  // namespace orvane::welcome_drawing
