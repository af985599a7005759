// The program logos the demonstration draws: SVG files named after the
// program in the resources' "SimpleIcons" folder, loaded once and kept for
// the process (only successes are kept, so a missing file is asked for
// again). A scene without a logo shows the named system symbol instead.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/welcome/WelcomeDemo.h"

namespace orvane {

class WelcomeProgramIcons {
 public:
  struct Icon {
    std::filesystem::path file;
    std::string svg;
  };
  using Image = std::shared_ptr<const Icon>;

  // The application's resources folder.
  static WelcomeProgramIcons& shared();
  explicit WelcomeProgramIcons(std::filesystem::path resources)
      : folder_(std::move(resources) / "SimpleIcons") {}

  // None for an empty name, a name that is not a plain file name, a
  // missing file or one that is not SVG.
  Image programIcon(std::string_view name);
  size_t cached() const { return icons_.size(); }

  // What a scene draws for a program: its logo as a one-colour template,
  // else the system symbol, in `color`, `size` square.
  struct Drawn {
    Image logo;          // none: the symbol
    std::string symbol;  // used without a logo
    WelcomeDemo::Color color;
    double size = 0;
  };
  Drawn draw(std::string_view name, std::string_view symbol, WelcomeDemo::Color color, double size);

 private:
  std::filesystem::path folder_;
  std::map<std::string, Image, std::less<>> icons_;
};

}  // namespace orvane
