/*
 * Turns one picture into a set of PNG icons, one per size, in the user's icon theme. show walks
 * the sizes and install does the work for one: make the folder, draw, write under a temporary
 * name, rename. The first error ends the walk, and sizes already replaced stay replaced.
 */
#include "dock-tile-plugin/IconThemeTile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <utility>

namespace orvane::docktile {

IconThemeTile::IconThemeTile(std::filesystem::path dataHome, std::string iconName)
    : dataHome_(std::move(dataHome)), iconName_(std::move(iconName)) {}

std::filesystem::path IconThemeTile::themeFolder() const { return dataHome_ / "icons" / "hicolor"; }

std::filesystem::path IconThemeTile::iconPath(int size) const {
  auto sizeName = std::to_string(size) + "x" + std::to_string(size);
  return themeFolder() / sizeName / "apps" / (iconName_ + ".png");
}

std::expected<void, std::string> IconThemeTile::install(const Image& picture, int size) const {
  auto target = iconPath(size);
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) {
    return std::unexpected("The icon folder " + target.parent_path().string() +
                           " could not be made: " + error.message() + ".");
  }
  // Every size is drawn from the original picture, so scaling losses do not add up; a 64 pixel
  // picture sits unenlarged in the middle of the 512 icon.
  auto content = imageViewContent(picture, size, size);
  if (!content) return std::unexpected("The icon could not be drawn at " + std::to_string(size) + " pixels.");
  auto temporary = target;
  // The temporary shares the target's folder, because a rename cannot cross file systems, and the
  // process id keeps two running helpers off each other's file.
  temporary.replace_filename("." + iconName_ + ".png." + std::to_string(::getpid()) + ".tmp");
  if (auto written = content->writePng(temporary); !written) {
    std::filesystem::remove(temporary, error);
    return written;
  }
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return std::unexpected("The icon " + target.string() + " could not be replaced: " + error.message() +
                           ".");
  }
  return {};
}

std::expected<void, std::string> IconThemeTile::show(const Image& picture) {
  for (int size : kSizes) {
    if (auto installed = install(picture, size); !installed) return installed;
  }
  // Icon themes notice new files by the theme folder's time, which a file
  // replaced two levels down does not change.
  ::utimensat(AT_FDCWD, themeFolder().c_str(), nullptr, 0);
  return {};
}

}  // namespace orvane::docktile
