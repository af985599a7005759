/*
 * Finds a program's logo by name, first in memory and then as an SVG file on disk, and hands it to
 * scenes together with a fallback symbol. A file is kept only after the SVG reader has parsed it,
 * and every failure returns null and stores nothing.
 */
#include "OrvaneApp/welcome/WelcomeProgramIcons.h"

#include <fstream>
#include <sstream>

#include "platform/appkit/SvgLibrary.h"
#include "platform/foundation/Bundle.h"

namespace orvane {

WelcomeProgramIcons& WelcomeProgramIcons::shared() {
  // Built on the first call, so the resources folder is read once and stays fixed for the process.
  static WelcomeProgramIcons icons(platform::Bundle::main().resourcePath());
  return icons;
}

WelcomeProgramIcons::Image WelcomeProgramIcons::programIcon(std::string_view name) {
  // Looking here before checking the name is sound because only names that passed the checks are
  // ever stored.
  if (auto it = icons_.find(name); it != icons_.end()) return it->second;
  // A resource name, never a path out of the folder.
  if (name.empty() || name.find('/') != std::string_view::npos || name.front() == '.' ||
      name.find('\0') != std::string_view::npos) {
    return nullptr;
  }
  const auto file = folder_ / (std::string(name) + ".svg");
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream text;
  text << in.rdbuf();
  std::string svg = text.str();
  if (in.bad() || svg.find("<svg") == std::string::npos) return nullptr;
  // Only a file the SVG reader takes is kept.
  const platform::SvgLibrary* reader = platform::svgLibrary();
  if (reader == nullptr) return nullptr;
  GError* error = nullptr;
  RsvgHandle* handle =
      reader->handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (handle == nullptr) {
    // The reader hands over ownership of the error, so it is freed here.
    g_clear_error(&error);
    return nullptr;
  }
  // The handle only proves that the text parses. The icon keeps the text itself, so the handle is
  // released at once.
  g_object_unref(handle);
  auto icon = std::make_shared<const Icon>(Icon{file, std::move(svg)});
  icons_.emplace(std::string(name), icon);
  return icon;
}

WelcomeProgramIcons::Drawn WelcomeProgramIcons::draw(std::string_view name, std::string_view symbol,
                                                     WelcomeDemo::Color color, double size) {
  return {programIcon(name), std::string(symbol), color, size};
}

}  // namespace orvane
