/*
 * Turns the icon table and the model's stored choice into tiles, and writes a pick back as the
 * icon's raw value. Nothing is cached, so tiles() has to be called again after choose() to show
 * the new mark.
 */
#include "OrvaneApp/settings/panes/AppIconSettingsPane.h"

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "platform/appkit/StackView.h"

namespace orvane {

std::vector<AppIconSettingsPane::Tile> AppIconSettingsPane::tiles() const {
  const std::string_view chosen = model_.appIcon();
  std::vector<Tile> tiles;
  for (const auto& info : kAppIcons)
    tiles.push_back({info.icon, info.rawValue, info.title, info.rawValue == chosen,
                     info.icon == AppIcon::oneBit ? std::string_view("Default") : std::string_view(" ")});
  return tiles;
}

size_t AppIconSettingsPane::columns(double width) {
  return platform::StackView::gridColumns(width, minimumColumnWidth, spacing);
}

void AppIconSettingsPane::choose(AppIcon icon) { model_.setAppIcon(appIconRawValue(icon)); }

}  // namespace orvane
