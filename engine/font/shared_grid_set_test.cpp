/*
 * Checks which faces end up in each style list, and in what order, when a collection is loaded
 * from different font settings. Each test builds the descriptors or variations by hand, calls
 * `load`, and then looks at the lists and at the log captured on the way. The log matters because
 * some paths give faces with the same family name and differ only in the message. The tests expect
 * DejaVu Sans Mono and Noto Color Emoji to be installed.
 */
#include "engine/font/shared_grid_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/font/font_test_util.h"

namespace plinket::font {
namespace {

// Names the face an entry really draws with: an alias is followed and the face is fetched through
// the collection. The cast is needed because fetching takes a mutable entry.
std::string family_of(Collection& c, const CollectionEntry& entry) {
  const CollectionEntry& target = collection_entry_target(entry);
  Result<Face*> face = collection_entry_get_face(c, const_cast<CollectionEntry&>(target));
  if (!face) return "<error>";
  return coretext::font_copy_name((*face)->font, coretext::FontName::family).value_or("");
}

class SharedGridSetTest : public testing::FontLogTest {
 protected:
  // `loaded_` starts as an error and stays one if loading fails, so there is then nothing to free.
  void TearDown() override {
    if (loaded_) collection_deinit(*loaded_, c_allocator());
    testing::FontLogTest::TearDown();
  }

  // Replaces the collection and the log without releasing the old collection, so a test that loads
  // twice has to free the first itself.
  Result<Collection>& load(const GridKeyFonts& key, SyntheticStyles synthetic = {}) {
    log_ = logged([&] { loaded_ = shared_grid_set_load_collection(c_allocator(), key, {.points = 14}, synthetic); });
    return loaded_;
  }

  CollectionEntry& at(FaceStyle style, size_t position) {
    return collection_entry_list_at(loaded_->faces[static_cast<size_t>(style)], position);
  }
  std::string family(FaceStyle style, size_t position) { return family_of(*loaded_, at(style, position)); }

  Result<Collection> loaded_ = fail(Error::Unknown);
  std::string log_;
};

TEST_F(SharedGridSetTest, AMissingFamilyLeavesTheCompiledInFonts) {
  const DiscoveryQuery missing[] = {{.family = "NoSuchFont"}};
  ASSERT_TRUE(load({.descriptors = {missing}}).has_value());
  EXPECT_NE(log_.find("font-family regular not found: NoSuchFont"), std::string::npos) << log_;
  // With no regular entry from the config, the synthetic stage returns before it makes or logs
  // anything.
  EXPECT_EQ(log_.find("synthetic"), std::string::npos) << log_;
  EXPECT_EQ(family(FaceStyle::regular, 0), "JetBrains Mono");
  // Bold holds the compiled-in face alone, with no synthetic face or alias ahead of it.
  EXPECT_EQ(loaded_->faces[1].count, 1u);
  Result<Face*> bold = collection_get_face(*loaded_, font_index_make(FaceStyle::bold, 0));
  ASSERT_TRUE(bold.has_value());
  EXPECT_EQ(coretext::font_copy_name((*bold)->font, coretext::FontName::style), "Bold");
  // The emoji font waits at the end of the regular list.
  const CollectionEntry& emoji = at(FaceStyle::regular, loaded_->faces[0].count - 1);
  EXPECT_TRUE(std::holds_alternative<DeferredFace>(emoji.face));
  EXPECT_TRUE(emoji.fallback);
  EXPECT_EQ(family(FaceStyle::regular, loaded_->faces[0].count - 1), "Noto Color Emoji");
}

// The compiled-in files are static, so a weight setting picks the file of
// the nearest weight; a style without one keeps its own weight.
TEST_F(SharedGridSetTest, AWeightSettingPicksTheCompiledInFontsWeight) {
  const uint32_t wght = coretext::font_tag("wght");
  const FontVariation light[] = {{.value = 300, .id = wght}};
  // Two weights in one list show that the last one counts: 790 is nearest to 800, ExtraBold, while
  // 500 would have picked a lighter file.
  const FontVariation heavy[] = {{.value = 500, .id = wght}, {.value = 790, .id = wght}};
  // No families are set, so the compiled-in face is at position 0 of every style.
  GridKeyFonts key;
  key.variations[static_cast<size_t>(FaceStyle::regular)] = light;
  key.variations[static_cast<size_t>(FaceStyle::bold_italic)] = heavy;
  ASSERT_TRUE(load(key).has_value());
  const auto style = [&](FaceStyle s) {
    Result<Face*> face = collection_get_face(*loaded_, font_index_make(s, 0));
    return face ? coretext::font_copy_name((*face)->font, coretext::FontName::display).value_or("") : "<error>";
  };
  EXPECT_EQ(style(FaceStyle::regular), "JetBrains Mono Light");
  // Bold and italic have no weight setting and fall back to 700 and 400.
  EXPECT_EQ(style(FaceStyle::bold), "JetBrains Mono Bold");
  EXPECT_EQ(style(FaceStyle::italic), "JetBrains Mono Italic");
  EXPECT_EQ(style(FaceStyle::bold_italic), "JetBrains Mono ExtraBold Italic");
}

TEST_F(SharedGridSetTest, ARegularFamilyAloneGetsEverySyntheticStyle) {
  const DiscoveryQuery regular[] = {{.family = "DejaVu Sans Mono"}};
  ASSERT_TRUE(load({.descriptors = {regular}}).has_value());
  // The made face comes first and the compiled-in one second, so the configured family is
  // preferred in every style.
  for (FaceStyle style : {FaceStyle::italic, FaceStyle::bold, FaceStyle::bold_italic}) {
    const CollectionEntry& first = at(style, 0);
    EXPECT_EQ(first.alias, nullptr);
    EXPECT_EQ(std::get<double>(first.size_adjustment), 1.0);
    EXPECT_EQ(family(style, 0), "DejaVu Sans Mono");
    EXPECT_EQ(family(style, 1), "JetBrains Mono");
  }
  // No bold family was configured, so bold italic is built from the italic face and not from the
  // synthetic bold.
  EXPECT_NE(log_.find("synthetic bold italic face created from italic"), std::string::npos) << log_;
  Face& bold_italic = std::get<Face>(at(FaceStyle::bold_italic, 0).face);
  EXPECT_TRUE(bold_italic.synthetic_bold.has_value());
  // A non-zero `c` is the slant. Together with the synthetic bold above, it shows that both
  // effects were applied to one face.
  EXPECT_NE(coretext::font_matrix(bold_italic.font).c, 0);
}

TEST_F(SharedGridSetTest, ABoldFamilyIsSlantedForBoldItalic) {
  const DiscoveryQuery regular[] = {{.family = "DejaVu Sans Mono"}};
  const DiscoveryQuery bold[] = {{.family = "JetBrains Mono", .bold = true}};
  ASSERT_TRUE(load({.descriptors = {regular, bold}}).has_value());
  // The compiled-in font has the same family name as this bold, so the log line is what proves
  // where the face came from.
  EXPECT_NE(log_.find("synthetic bold italic face created from bold"), std::string::npos) << log_;
  EXPECT_EQ(family(FaceStyle::bold_italic, 0), "JetBrains Mono");
}

TEST_F(SharedGridSetTest, WithoutSyntheticItalicTheItalicListAliasesThePrimary) {
  const DiscoveryQuery regular[] = {{.family = "DejaVu Sans Mono"}};
  ASSERT_TRUE(load({.descriptors = {regular}}, {.italic = false}).has_value());
  EXPECT_NE(log_.find("italic style not available and synthetic italic disabled"), std::string::npos) << log_;
  // Compares addresses. The regular list gains the compiled-in and emoji fonts after the alias is
  // made, so this also requires that entries do not move as the list grows.
  EXPECT_EQ(at(FaceStyle::italic, 0).alias, &at(FaceStyle::regular, 0));
}

// With no text face of its own the family's missing styles are the
// compiled-in ones, and the grid still loads.
TEST_F(SharedGridSetTest, AColourFontWithoutLettersCannotBeThePrimary) {
  const DiscoveryQuery emoji_only[] = {{.family = "Noto Color Emoji"}};
  ASSERT_TRUE(load({.descriptors = {emoji_only}}).has_value());
  EXPECT_NE(log_.find("no regular face draws text"), std::string::npos) << log_;
  EXPECT_EQ(log_.find("synthetic"), std::string::npos) << log_;
  for (FaceStyle style : {FaceStyle::italic, FaceStyle::bold, FaceStyle::bold_italic}) {
    // Neither an alias to the emoji font nor a face made from it may come first in these lists.
    EXPECT_EQ(at(style, 0).alias, nullptr);
    EXPECT_EQ(family(style, 0), "JetBrains Mono");
  }
  // `load` overwrites `loaded_`, so the first collection is freed by hand before the second load.
  collection_deinit(*loaded_, c_allocator());
  const DiscoveryQuery emoji_then_text[] = {{.family = "Noto Color Emoji"}, {.family = "DejaVu Sans Mono"}};
  ASSERT_TRUE(load({.descriptors = {emoji_then_text}}).has_value());
  EXPECT_EQ(at(FaceStyle::italic, 0).alias, nullptr);
  // The emoji font at position 0 is passed over, and italic is made from the text font at position
  // 1.
  EXPECT_EQ(family(FaceStyle::italic, 0), "DejaVu Sans Mono");
}

}  // namespace
}  // namespace plinket::font
