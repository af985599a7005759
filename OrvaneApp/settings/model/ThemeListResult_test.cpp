/*
 * Checks the light or dark verdict for sample backgrounds, and that both theme answers survive
 * encoding to JSON and back.
 */
#include "OrvaneApp/settings/model/ThemeListResult.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/ThemeImportResult.h"

namespace orvane {
namespace {

TEST(ThemeListResultAppearance, LuminanceAboveHalfIsLight) {
  struct Row {
    std::string_view background;
    std::string_view appearance;
  };
  // The greys sit on either side of the limit: 808080 gives 128 / 255, about 0.502, and 7f7f7f
  // gives 127 / 255, about 0.498. The last two are dark because they are not six hex digits.
  const Row rows[] = {
      {"ffffff", "light"}, {"#FDF6E3", "light"}, {"282a36", "dark"}, {"808080", "light"},
      {"7f7f7f", "dark"},  {"00ff00", "light"},  {"fff", "dark"},    {"zzzzzz", "dark"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ThemeListResult::appearanceOf(row.background), row.appearance) << row.background;
}

TEST(ThemeListResultEncoding, ThemesAndImportsRoundTrip) {
  ThemeListResult list{.themes = {{"Dusk", "bundled", "both", "light:Dusk Light,dark:Dusk Dark", true}}};
  std::string text = QueryCodec::json(list.toJSON());
  // The text is compared whole, so reordering the calls in members() breaks this test.
  EXPECT_EQ(text, R"({"version":1,"themes":[{"name":"Dusk","source":"bundled","appearance":"both",)"
                  R"("value":"light:Dusk Light,dark:Dusk Dark","selected":true}]})");
  EXPECT_EQ(ThemeListResult::fromJSON(*QueryCodec::parse(text)).value(), list);

  ThemeImportResult imported{.name = "Mine"};
  EXPECT_EQ(QueryCodec::json(imported.toJSON()),
            R"({"version":1,"name":"Mine","replaced":false,"applied":false})");
  EXPECT_EQ(ThemeImportResult::fromJSON(*QueryCodec::parse(QueryCodec::json(imported.toJSON()))).value(),
            imported);
}

}  // namespace
}  // namespace orvane
