/*
 * Checks how the font questions answer for missing, variable and static families, and how the list
 * of installed families is built. The first test needs no particular font, since its family lists
 * name nothing installed. The others query the real font set, so they depend on Inter, JetBrains
 * Mono and Noto Color Emoji being present. Faces found for a static family are also passed to
 * Typography::NamedWeights, which ties the two models together.
 */
#include "OrvaneApp/settings/model/LoadedFontFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "OrvaneApp/settings/model/Typography.h"

namespace orvane {
namespace {


using Style = LoadedFontFace::Style;

TEST(LoadedFontFaceTest, BuiltinAnswersWithoutAnInstalledFamily) {
  // An empty list, and a list holding just a blank and an unknown name, must end in the same
  // built-in answers.
  for (const std::vector<std::string>& families :
       {std::vector<std::string>{}, std::vector<std::string>{"", "No Such Family Anywhere"}}) {
    EXPECT_EQ(LoadedFontFace::lineHeight(families), 1.32);
    EXPECT_EQ(LoadedFontFace::weightAxis(families, Style::regular)->value, 400);
    EXPECT_EQ(LoadedFontFace::weightAxis(families, Style::bold)->value, 700);
  }
  // The bytes 0x77, 0x67, 0x68 and 0x74 are the letters w, g, h and t, read from the most
  // significant end.
  EXPECT_EQ(LoadedFontFace::tag(0x77676874), "wght");
  EXPECT_EQ(LoadedFontFace::styleNamed(4), std::nullopt);
  EXPECT_EQ(LoadedFontFace::title(Style::boldItalic), "Bold italic");
}

TEST(LoadedFontFaceTest, InstalledFamilies) {
  // Inter is variable, JetBrains Mono static; both come with the build's fonts.
  auto inter = LoadedFontFace::weightAxis({"No Such Family Anywhere", "inter"}, Style::regular);
  ASSERT_TRUE(inter);
  EXPECT_EQ(inter->tag, "wght");
  EXPECT_LT(inter->minimum, inter->maximum);
  EXPECT_EQ(LoadedFontFace::weightAxis({"JetBrains Mono"}, Style::regular), std::nullopt);
  double interLine = LoadedFontFace::lineHeight({"Inter"});
  EXPECT_GT(interLine, 1.0);
  EXPECT_LT(interLine, 1.6);
  // A result equal to the built-in height would mean the installed font was never measured.
  EXPECT_NE(interLine, 1.32);
}

TEST(LoadedFontFaceTest, FamilyFacesOfAStaticFamily) {
  EXPECT_TRUE(LoadedFontFace::familyFaces({}).empty());
  EXPECT_TRUE(LoadedFontFace::familyFaces({"No Such Family Anywhere"}).empty());
  auto faces = LoadedFontFace::familyFaces({"No Such Family Anywhere", "jetbrains mono"});
  // Weights are compared within 1e-9, because they are computed doubles.
  auto has = [&](std::string_view style, double weight, bool italic) {
    return std::any_of(faces.begin(), faces.end(), [&](const auto& f) {
      return f.style == style && std::fabs(f.weight - weight) < 1e-9 && f.italic == italic;
    });
  };
  EXPECT_TRUE(has("Regular", 0, false));
  EXPECT_TRUE(has("Bold", 0.4, false));
  EXPECT_TRUE(has("Italic", 0, true));
  auto weights = Typography::NamedWeights::make(faces);
  ASSERT_TRUE(weights);
  EXPECT_EQ(weights->upright[weights->regular].style, "Regular");
  // Bold is optional and holds an index into upright, so it must be present before the next line
  // dereferences it.
  ASSERT_TRUE(weights->bold);
  EXPECT_EQ(weights->upright[*weights->bold].style, "Bold");
  // The scale is not one straight line from regular to bold: that would put 450 at 50/300 of 0.4,
  // about 0.067.
  EXPECT_EQ(LoadedFontFace::normalizedWeight(450), 0.115);
}

TEST(FontFamiliesTest, InstalledFamiliesListMonospacedTextFontsOnce) {
  const auto families = FontFamilies::installed();
  EXPECT_TRUE(std::is_sorted(families.all.begin(), families.all.end()));
  // adjacent_find sees equal neighbours only, so a repeat is caught when the equal names stand
  // side by side.
  EXPECT_TRUE(std::adjacent_find(families.monospaced.begin(), families.monospaced.end()) ==
              families.monospaced.end());
  // The build's fonts: JetBrains Mono has many fixed-pitch faces, Inter none.
  EXPECT_NE(std::find(families.monospaced.begin(), families.monospaced.end(), "JetBrains Mono"),
            families.monospaced.end());
  EXPECT_EQ(std::find(families.monospaced.begin(), families.monospaced.end(), "Inter"),
            families.monospaced.end());
  EXPECT_NE(std::find(families.all.begin(), families.all.end(), "Inter"), families.all.end());
  // Fontconfig calls the emoji font fixed-pitch; it draws pictures, not text.
  EXPECT_NE(std::find(families.all.begin(), families.all.end(), "Noto Color Emoji"), families.all.end());
  EXPECT_EQ(std::find(families.monospaced.begin(), families.monospaced.end(), "Noto Color Emoji"),
            families.monospaced.end());
}

}  // namespace
}  // namespace orvane
