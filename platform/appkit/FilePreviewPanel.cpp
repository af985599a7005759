/*
 * Builds a widget that previews a file and floats it over a window in a popover. show gives up
 * early if the window's widget is not mapped, then lets preview choose a picture, text or icon
 * widget by content type. The popover is set up completely, with its place and its input region
 * handler, before it is parented and popped up. The window's widget then keeps it alive until the
 * panel's destructor takes it down.
 */
#include "platform/appkit/FilePreviewPanel.h"

#include <gtk/gtk.h>

#include <cmath>
#include <fstream>

#include "platform/appkit/Window.h"

namespace orvane::platform {

namespace {

// Enough of a text file to fill the panel, never the whole of a large one.
constexpr std::streamsize kTextBytes = 16384;
// Applied after the byte limit, so whichever is reached first ends the text.
constexpr int kTextLines = 60;

// Empty when the query fails or names no type; preview then falls back to the icon.
std::string contentType(GFile* file) {
  GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE,
                                      nullptr, nullptr);
  std::string type;
  if (info != nullptr) {
    // The string belongs to info, so it is copied before info is released.
    if (const char* found = g_file_info_get_content_type(info)) type = found;
    g_object_unref(info);
  }
  return type;
}

GtkWidget* textPreview(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(size_t(kTextBytes), '\0');
  in.read(text.data(), kTextBytes);
  // Trims the buffer to what was read; a file that cannot be opened gives zero bytes and an empty
  // label.
  text.resize(size_t(in.gcount()));
  // Stands one past the last newline found, or at npos once the text has fewer newlines than the
  // limit. With a limit of 2, "a\nb\nc" moves it to 2 and then 4, and the resize to 3 keeps
  // "a\nb".
  size_t cut = 0;
  for (int line = 0; line < kTextLines && cut != std::string::npos; ++line) {
    cut = text.find('\n', cut);
    if (cut != std::string::npos) ++cut;
  }
  if (cut != std::string::npos) text.resize(cut - 1);
  // The byte limit can split a character and the file need not be UTF-8, but a label needs valid
  // UTF-8.
  char* valid = g_utf8_make_valid(text.c_str(), gssize(text.size()));
  GtkWidget* label = gtk_label_new(valid);
  g_free(valid);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_yalign(GTK_LABEL(label), 0);
  gtk_widget_add_css_class(label, "monospace");
  gtk_widget_set_halign(label, GTK_ALIGN_FILL);
  gtk_widget_set_valign(label, GTK_ALIGN_FILL);
  gtk_widget_set_overflow(label, GTK_OVERFLOW_HIDDEN);
  return label;
}

GtkWidget* itemPreview(GFile* file, const std::string& type) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
  // An unknown type still gets an icon, that of plain binary data.
  GIcon* icon = g_content_type_get_icon(type.empty() ? "application/octet-stream" : type.c_str());
  GtkWidget* image = gtk_image_new_from_gicon(icon);
  g_object_unref(icon);
  gtk_image_set_pixel_size(GTK_IMAGE(image), 96);
  gtk_box_append(GTK_BOX(box), image);
  char* name = g_file_get_basename(file);
  GtkWidget* title = gtk_label_new(name);
  g_free(name);
  // Shortening in the middle keeps both the start of a long name and its extension visible.
  gtk_label_set_ellipsize(GTK_LABEL(title), PANGO_ELLIPSIZE_MIDDLE);
  gtk_widget_add_css_class(title, "heading");
  gtk_box_append(GTK_BOX(box), title);
  if (!type.empty()) {
    char* description = g_content_type_get_description(type.c_str());
    gtk_box_append(GTK_BOX(box), gtk_label_new(description));
    g_free(description);
  }
  return box;
}

GtkWidget* preview(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  const std::string type = contentType(file);
  GtkWidget* shown = nullptr;
  // Tested before text because a type can be both: SVG is an image and also descends from plain
  // text through XML.
  if (!type.empty() && g_content_type_is_mime_type(type.c_str(), "image/*")) {
    shown = gtk_picture_new_for_file(file);
    // Lets a picture larger than the frame scale down instead of forcing the popover to its full
    // size.
    gtk_picture_set_can_shrink(GTK_PICTURE(shown), TRUE);
  } else if (!type.empty() && g_content_type_is_a(type.c_str(), "text/plain")) {
    shown = textPreview(path);
  } else {
    shown = itemPreview(file, type);
  }
  g_object_unref(file);
  return shown;
}

}  // namespace

std::unique_ptr<FilePreviewPanel> FilePreviewPanel::show(Window& window, Rect frame, const std::string& path) {
  GtkWidget* root = window.backend() != nullptr ? window.backend()->widget() : nullptr;
  // Checked before the file is touched, so a hidden window costs no reading.
  if (root == nullptr || !gtk_widget_get_mapped(root)) return nullptr;
  GtkWidget* child = preview(path);
  gtk_widget_set_size_request(child, int(std::lround(frame.size.width)), int(std::lround(frame.size.height)));
  GtkWidget* popover = gtk_popover_new();
  gtk_popover_set_child(GTK_POPOVER(popover), child);
  // It never takes the keyboard from the terminal, nor the pointer.
  gtk_popover_set_autohide(GTK_POPOVER(popover), FALSE);
  gtk_widget_set_can_focus(popover, FALSE);
  gtk_widget_set_can_target(popover, FALSE);
  gtk_popover_set_has_arrow(GTK_POPOVER(popover), FALSE);
  gtk_popover_set_position(GTK_POPOVER(popover), GTK_POS_BOTTOM);
  gtk_widget_set_halign(popover, GTK_ALIGN_START);
  // Turns the y-up frame into GTK's y-down distance from the top: in a content height of 600, a
  // frame at y 100 with height 200 has its top edge at 300.
  const double top = window.contentRect().size.height - frame.origin.y - frame.size.height;
  // One unit at the frame's top left corner; with the bottom position and start alignment the
  // popover spreads down and right from it.
  const GdkRectangle at{int(std::lround(frame.origin.x)), int(std::lround(top)), 1, 1};
  gtk_popover_set_pointing_to(GTK_POPOVER(popover), &at);
  // Before it is shown, so that the pointer never even enters it: the
  // terminal below keeps it, and with it the hovered link.
  g_signal_connect_after(popover, "realize", G_CALLBACK(+[](GtkWidget* shown, gpointer) {
                     // The surface exists only once the popover is realized, hence a handler that
                     // runs after GTK's own.
                     if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(shown))) {
                       cairo_region_t* none = cairo_region_create();
                       // An empty region takes no input anywhere, whereas a null one would restore
                       // input to the whole surface.
                       gdk_surface_set_input_region(surface, none);
                       cairo_region_destroy(none);
                     }
                   }),
                   nullptr);
  // The parent takes over the new popover's floating reference, and a popover needs a parent
  // before it can pop up.
  gtk_widget_set_parent(popover, root);
  gtk_popover_popup(GTK_POPOVER(popover));
  return std::unique_ptr<FilePreviewPanel>(new FilePreviewPanel(popover));
}

FilePreviewPanel::~FilePreviewPanel() {
  gtk_popover_popdown(GTK_POPOVER(popover_));
  // Drops the parent's reference, which is what keeps the popover alive, so popover_ must not be
  // used after this.
  if (gtk_widget_get_parent(popover_) != nullptr) gtk_widget_unparent(popover_);
}

}  // namespace orvane::platform
