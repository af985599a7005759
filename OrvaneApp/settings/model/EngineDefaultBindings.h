// The engine's default key bindings as it prints them ("keybind =
// ctrl+shift+t=new_tab"), from the text the build took from the engine:
// which chord each binding action holds. The application's default
// shortcuts give way to them, so that a key means one thing in the menus,
// the settings and the engine's printed bindings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/ShortcutChord.h"

namespace orvane {

struct EngineBinding {
  ShortcutChord chord;
  std::string action;  // as printed: "name" or "name:parameter"
};

// One printed line; none for any other line.
std::optional<EngineBinding> engineBindingParse(std::string_view line);
std::vector<EngineBinding> engineBindingsParse(std::string_view text);

// The build's copy, in printed order.
const std::vector<EngineBinding>& engineDefaultBindings();

}  // namespace orvane
