// Program logos: SVG artwork drawn through librsvg as a mask of one colour,
// straight or, as they zoom, as pictures.
#include <cairo.h>
#include <fmt/format.h>

#include <map>
#include <memory>
#include <string>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "OrvaneApp/welcome/WelcomeDemoDrawingParts.h"
#include "OrvaneApp/welcome/WelcomeDemoPictures.h"
#include "OrvaneApp/welcome/WelcomeProgramIcons.h"
#include "platform/appkit/SvgLibrary.h"

namespace orvane {

namespace {

struct HandleDeleter {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};

// One parsed document per logo; holding the logo keeps its address unique.
RsvgHandle* handleFor(const WelcomeProgramIcons::Image& logo) {
  static std::map<WelcomeProgramIcons::Image, std::unique_ptr<RsvgHandle, HandleDeleter>> handles;
  if (auto found = handles.find(logo); found != handles.end()) return found->second.get();
  const platform::SvgLibrary* reader = platform::svgLibrary();
  if (reader == nullptr) return nullptr;
  GError* error = nullptr;
  RsvgHandle* handle =
      reader->handle_new_from_data(reinterpret_cast<const guint8*>(logo->svg.data()), logo->svg.size(), &error);
  g_clear_error(&error);
  return handles.emplace(logo, std::unique_ptr<RsvgHandle, HandleDeleter>(handle)).first->second.get();
}

// The logo's coverage in `square`, in `color`.
void paintLogo(cairo_t* cr, RsvgHandle* handle, const platform::Rect& square, WelcomeDemo::Color color) {
  // Rendered into a group whose coverage, in the one colour, is the icon;
  // a logo paints inside its square.
  cairo_save(cr);
  welcome_drawing::clipFarEdgesTo(cr, square);
  cairo_push_group(cr);
  const RsvgRectangle viewport{square.minX(), square.minY(), square.size.width, square.size.height};
  GError* error = nullptr;
  platform::svgLibrary()->handle_render_document(handle, cr, &viewport, &error);
  g_clear_error(&error);
  cairo_pattern_t* mask = cairo_pop_group(cr);
  WelcomeDemoDrawing::setColor(cr, color);
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
  cairo_restore(cr);
}

}  // namespace

void WelcomeDemoDrawing::programIcon(cairo_t* cr, std::string_view name, std::string_view symbol, Color color,
                                     const platform::Rect& box, double size, double pictureSize) {
  programIcon(cr, WelcomeProgramIcons::shared(), name, symbol, color, box, size, pictureSize);
}

void WelcomeDemoDrawing::programIcon(cairo_t* cr, WelcomeProgramIcons& icons, std::string_view name,
                                     std::string_view symbol, Color color, const platform::Rect& box,
                                     double size, double pictureSize) {
  const WelcomeProgramIcons::Drawn drawn = icons.draw(name, symbol, color, size);
  const platform::Rect square{{box.midX() - size / 2, box.midY() - size / 2}, {size, size}};
  // A drawing of part of the stage leaves out a logo outside it: its
  // pixels would be clipped away.
  if (welcome_drawing::outsideClip(cr, square)) return;
  RsvgHandle* handle = drawn.logo ? handleFor(drawn.logo) : nullptr;
  if (handle == nullptr) {
    welcome_drawing::symbol(cr, drawn.symbol, square, color);
    return;
  }
  if (pictureSize <= 0) return paintLogo(cr, handle, square, color);
  const std::string key = fmt::format("logo {} {} {} {} {}", drawn.logo->file.string(), color.red, color.green,
                                      color.blue, color.alpha);
  welcome_drawing::drawSquarePicture(cr, key, square, pictureSize, [&](cairo_t* picture) {
    paintLogo(picture, handle, {{0, 0}, {pictureSize, pictureSize}}, color);
  });
}

}  // namespace orvane
