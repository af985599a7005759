/*
 * Shows text and symbol icons in GTK widgets that follow the fields of Label and SymbolImage. The
 * setters here drop a value equal to the one held, otherwise store it and call refreshWidget;
 * syncWidget writes the whole state to the widget, so no setter touches GTK itself. A label is
 * measured by its widget while that is visible, and by textSize otherwise.
 */
#include "platform/appkit/Label.h"

#include <gtk/gtk.h>

#include <cmath>

#include "platform/appkit/SymbolNames.h"

namespace orvane::platform {

namespace {

// Adwaita's classes for the text colours.
const char* colorClass(Label::Color color) {
  switch (color) {
    case Label::Color::primary: return nullptr;
    case Label::Color::secondary: return "dim-label";
    // Shares its class with secondary; applyColor tells the two apart by opacity.
    case Label::Color::tertiary: return "dim-label";
    case Label::Color::error: return "error";
    case Label::Color::white: return "orvane-white";
    case Label::Color::accent: return "accent";
  }
  return nullptr;
}

void applyColor(GtkWidget* widget, Label::Color color) {
  // Clears each class colorClass can return, so that an old colour does not linger beside the new
  // one. A class added there belongs in this list too.
  for (const char* name : {"dim-label", "error", "orvane-white", "accent"}) gtk_widget_remove_css_class(widget, name);
  if (const char* name = colorClass(color)) gtk_widget_add_css_class(widget, name);
  // The 1 also undoes the 0.7 of an earlier tertiary.
  gtk_widget_set_opacity(widget, color == Label::Color::tertiary ? 0.7 : 1);
}

// Pango's markup of the runs, every text and address escaped.
std::string runsMarkup(const std::vector<Label::Run>& runs) {
  // Unescaped, an `&` or `<` in a run would be read as markup and could make Pango reject the
  // whole string.
  const auto escaped = [](const std::string& text) {
    char* e = g_markup_escape_text(text.c_str(), gssize(text.size()));
    std::string out = e;
    g_free(e);
    return out;
  };
  std::string markup;
  for (const Label::Run& run : runs) {
    std::string part = escaped(run.text);
    // Each step encloses the result of the one before, so the elements nest properly in any
    // combination, with the link outermost.
    if (run.monospaced) part = "<tt>" + part + "</tt>";
    if (run.strikethrough) part = "<s>" + part + "</s>";
    if (run.italic) part = "<i>" + part + "</i>";
    if (run.bold) part = "<b>" + part + "</b>";
    if (run.link) part = "<a href=\"" + escaped(*run.link) + "\">" + part + "</a>";
    markup += part;
  }
  return markup;
}

}  // namespace

Label::Label(std::string text, Rect frame) : Control(frame), text_(std::move(text)) {}

void Label::setText(std::string text) {
  // Equal text is still a change while runs are held, since their styling has to go.
  if (text == text_ && runs_.empty()) return;
  text_ = std::move(text);
  runs_.clear();
  refreshWidget();
  setNeedsLayout();
}

void Label::setRuns(std::vector<Run> runs) {
  // Two empty lists are equal, so passing none while plain text is set leaves that text in place.
  if (runs == runs_) return;
  runs_ = std::move(runs);
  // Keeps text_ equal to the joined runs, as naturalSize measures it: `ab` and `cd` give `abcd`.
  text_.clear();
  for (const Run& run : runs_) text_ += run.text;
  refreshWidget();
  setNeedsLayout();
}

void Label::setAccessibilityHidden(bool hidden) {
  if (hidden == accessibilityHidden_) return;
  accessibilityHidden_ = hidden;
  refreshWidget();
}

void Label::setFont(Font font) {
  if (font == font_) return;
  font_ = font;
  refreshWidget();
}

void Label::setColor(Color color) {
  if (color_ == color) return;
  color_ = color;
  refreshWidget();
}

void Label::setWraps(bool wraps, int maxLines) {
  if (wraps_ == wraps && maxLines_ == maxLines) return;
  wraps_ = wraps;
  maxLines_ = maxLines;
  refreshWidget();
}

void Label::setAlignment(Alignment alignment) {
  if (alignment_ == alignment) return;
  alignment_ = alignment;
  refreshWidget();
}

void Label::setSelectable(bool selectable) {
  if (selectable_ == selectable) return;
  selectable_ = selectable;
  refreshWidget();
}

Size Label::naturalSize(Size proposal) const {
  // A label that does not wrap is measured whole on its one line and cut to the proposal
  // afterwards.
  const double width = wraps_ ? proposal.width : std::numeric_limits<double>::infinity();
  Size size = textSize(text_, font_, width, wraps_ ? maxLines_ : 1);
  // Rounded up so that a lost fraction does not truncate the text. The cap follows: a width of
  // 40.2 becomes 41, and a proposal of 40.5 then makes it 40.5.
  size = {std::ceil(size.width), std::ceil(size.height)};
  if (std::isfinite(proposal.width)) size.width = std::min(size.width, proposal.width);
  return size;
}

Size Label::sizeThatFits(Size proposal) const {
  // GTK measures a hidden widget as nothing: until it is hosted, the
  // text's own.
  if (widget() == nullptr || !gtk_widget_get_visible(widget())) return naturalSize(proposal);
  int minimum = 0, natural = 0;
  gtk_widget_measure(widget(), GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
  double width = natural;
  if (std::isfinite(proposal.width)) width = std::min(width, proposal.width);
  // The height of a wrapping label depends on the width just settled. A natural width of 300 under
  // a proposal of 200.5 gives 200.5, and the height is taken at 200, so lines are not fitted into
  // room the label lacks.
  gtk_widget_measure(widget(), GTK_ORIENTATION_VERTICAL, wraps_ ? int(std::floor(width)) : -1, &minimum, &natural,
                     nullptr, nullptr);
  return {width, double(natural)};
}

GtkWidget* Label::makeWidget() {
  // GTK 4.8 leaves a presentation out of the tree, whatever its state.
  const GtkAccessibleRole role = accessibilityHidden_ ? GTK_ACCESSIBLE_ROLE_PRESENTATION
                                 : heading_           ? GTK_ACCESSIBLE_ROLE_HEADING
                                                      : GTK_ACCESSIBLE_ROLE_LABEL;
  // The role is given at construction because GTK does not let it change once it is in use. Hidden
  // wins over heading.
  GtkWidget* label = GTK_WIDGET(g_object_new(GTK_TYPE_LABEL, "accessible-role", role, nullptr));
  gtk_label_set_use_markup(GTK_LABEL(label), FALSE);
  gtk_label_set_use_underline(GTK_LABEL(label), FALSE);
  // Every link goes to the label's owner, which decides; GTK opens none.
  connect(label, "activate-link", G_CALLBACK(+[](GtkLabel*, const char* address, gpointer data) -> gboolean {
            Label* self = of<Label>(data);
            if (self->onLink) self->onLink(address);
            // Reports the link as handled even when onLink is unset, which keeps GTK's default
            // handler from running.
            return TRUE;
          }));
  return label;
}

void Label::syncWidget() {
  GtkLabel* label = GTK_LABEL(widget());
  // Both calls also set the label's use-markup flag, so going back from runs to plain text leaves
  // no markup reading behind.
  if (runs_.empty()) {
    gtk_label_set_text(label, text_.c_str());
  } else {
    gtk_label_set_markup(label, runsMarkup(runs_).c_str());
  }
  PangoAttrList* attributes = pango_attr_list_new();
  PangoFontDescription* description = font_.description();
  // The attribute copies the description and the list takes over the attribute; the label holds
  // its own reference to the list. Hence the description and the list are both released here.
  pango_attr_list_insert(attributes, pango_attr_font_desc_new(description));
  pango_font_description_free(description);
  if (font_.monospacedDigits) pango_attr_list_insert(attributes, pango_attr_font_features_new("tnum"));
  gtk_label_set_attributes(label, attributes);
  pango_attr_list_unref(attributes);
  gtk_label_set_wrap(label, wraps_);
  gtk_label_set_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
  // GTK heeds a line limit only on a label that both wraps and ellipsizes, so this line and the
  // next test maxLines_ alike. With 3, a wrapping label ends in an ellipsis after three lines;
  // with 0 it has no limit and no ellipsis.
  gtk_label_set_lines(label, wraps_ && maxLines_ > 0 ? maxLines_ : -1);
  gtk_label_set_ellipsize(label, !wraps_ || maxLines_ > 0 ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
  // A truncated label still asks for its whole text's width.
  gtk_label_set_width_chars(label, 1);
  // xalign places the text block within the widget, while the justification below aligns wrapped
  // lines with one another.
  const float x = alignment_ == Alignment::leading ? 0.f : alignment_ == Alignment::center ? 0.5f : 1.f;
  gtk_label_set_xalign(label, x);
  gtk_label_set_yalign(label, 0);
  gtk_label_set_justify(label, alignment_ == Alignment::center    ? GTK_JUSTIFY_CENTER
                               : alignment_ == Alignment::trailing ? GTK_JUSTIFY_RIGHT
                                                                   : GTK_JUSTIFY_LEFT);
  gtk_label_set_selectable(label, selectable_);
  applyColor(widget(), color_);
  // An empty label has nothing to say: a screen reader would name it
  // after its class.
  const bool empty = text_.empty() && runs_.empty();
  gtk_accessible_update_state(GTK_ACCESSIBLE(label), GTK_ACCESSIBLE_STATE_HIDDEN,
                              gboolean(accessibilityHidden_ || empty), -1);
}

SymbolImage::SymbolImage(std::string symbol, double pointSize, Rect frame)
    : Control(frame), symbol_(std::move(symbol)), pointSize_(pointSize) {}

void SymbolImage::setSymbol(std::string symbol) {
  if (symbol_ == symbol) return;
  symbol_ = std::move(symbol);
  refreshWidget();
}

void SymbolImage::setColor(Label::Color color) {
  if (color_ == color) return;
  color_ = color;
  refreshWidget();
}

GtkWidget* SymbolImage::makeWidget() { return gtk_image_new(); }

void SymbolImage::syncWidget() {
  GtkImage* image = GTK_IMAGE(widget());
  if (const auto icon = symbolIconName(symbol_)) {
    gtk_image_set_from_icon_name(image, std::string(*icon).c_str());
  } else {
    // Without this, a symbol that has no icon name would leave the previous icon showing.
    gtk_image_clear(image);
  }
  gtk_image_set_pixel_size(image, int(std::lround(pointSize_)));
  applyColor(widget(), color_);
}

Size SymbolImage::naturalSize(Size) const {
  // The square is a fifth larger than the icon and ignores the proposal: a point size of 13 gives
  // 15.6, rounded up to 16, around an icon of 13 pixels.
  const double side = std::ceil(pointSize_ * 1.2);
  return {side, side};
}

}  // namespace orvane::platform
