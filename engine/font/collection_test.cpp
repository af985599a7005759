#include "engine/font/collection.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/font/font_test_util.h"
#include "font_test_paths.h"

namespace plinket::font {
namespace {

using testing::read_file;

const std::vector<uint8_t>& jetbrains_mono() {
  static const std::vector<uint8_t> bytes = read_file(PLINKET_TEST_FONT_JETBRAINS_MONO);
  return bytes;
}

coretext::Font* layer_font() {
  coretext::Data* data = coretext::data_create_no_copy(jetbrains_mono());
  coretext::FontDescriptor* descriptor = coretext::font_descriptor_create_from_data(data);
  coretext::Font* font = coretext::font_create_with_descriptor(descriptor, 12);
  coretext::font_descriptor_release(descriptor);
  coretext::data_release(data);
  return font;
}

class CollectionTest : public ::testing::Test {
 protected:
  void TearDown() override { collection_deinit(collection_, c_allocator()); }

  Face loaded(float points = 12) {
    Result<Face> face = face_init_from_memory(jetbrains_mono(), {.points = points});
    EXPECT_TRUE(face.has_value());
    return *face;
  }

  Collection collection_;
};

TEST_F(CollectionTest, AStyleHoldsAtMost8190Entries) {
  collection_.load_options = LoadOptions{};
  FontIndex last = 0;
  for (size_t i = 0; i < kCollectionStyleCapacity; ++i) {
    Result<FontIndex> index = collection_add_deferred(collection_, c_allocator(), {}, {.style = FaceStyle::bold});
    ASSERT_TRUE(index.has_value());
    last = *index;
  }
  EXPECT_EQ(last, 1 + 8 * 8189);
  EXPECT_EQ(collection_add_deferred(collection_, c_allocator(), {}, {.style = FaceStyle::bold}).error(),
            Error::CollectionFull);
  EXPECT_EQ(collection_.faces[1].count, 8190u);
}

TEST_F(CollectionTest, LookupsOutsideTheListsFail) {
  ASSERT_TRUE(collection_add(collection_, c_allocator(), loaded(), {}).has_value());
  ASSERT_TRUE(collection_add(collection_, c_allocator(), loaded(), {}).has_value());
  EXPECT_EQ(collection_get_face(collection_, kSpriteFontIndex).error(), Error::SpecialHasNoFace);
  EXPECT_EQ(collection_get_face(collection_, font_index_make(FaceStyle::regular, 3)).error(),
            Error::IndexOutOfBounds);
  EXPECT_EQ(collection_get_face(collection_, font_index_make(FaceStyle::italic, 0)).error(),
            Error::IndexOutOfBounds);
}

TEST_F(CollectionTest, AnAliasIsFollowedOnce) {
  ASSERT_TRUE(collection_add(collection_, c_allocator(), loaded(), {}).has_value());
  CollectionEntry& primary = collection_entry_list_at(collection_.faces[0], 0);
  Result<FontIndex> alias = collection_add_alias(collection_, c_allocator(), FaceStyle::italic, primary);
  ASSERT_TRUE(alias.has_value());
  CollectionEntry& first = collection_entry_list_at(collection_.faces[2], 0);
  Result<FontIndex> twice = collection_add_alias(collection_, c_allocator(), FaceStyle::italic, first);
  ASSERT_TRUE(twice.has_value());

  Result<Face*> face = collection_get_face(collection_, *alias);
  ASSERT_TRUE(face.has_value());
  EXPECT_EQ(*face, &std::get<Face>(primary.face));
  EXPECT_EQ(collection_get_face(collection_, *twice).error(), Error::IndexOutOfBounds);
}

FaceMetrics metrics(std::optional<double> ic, std::optional<double> ex, std::optional<double> cap) {
  return {.px_per_em = 10, .cell_width = 6, .ascent = 8, .descent = -2, .line_gap = 0,
          .cap_height = cap, .ex_height = ex, .ascii_height = 7, .ic_width = ic};
}

TEST_F(CollectionTest, TheFactorMatchesTheFirstMetricTheFaceHas) {
  collection_.primary_metrics = metrics(10, 5, 7);
  struct Case {
    FaceMetrics face;
    SizeAdjustment mode;
    double factor;
  };
  const Case cases[] = {
      {metrics(12, 5, 7), SizeAdjustment::ic_width, 1 / 1.2},
      {metrics(std::nullopt, 4, 7), SizeAdjustment::ic_width, 5.0 / 4},
      {metrics(std::nullopt, std::nullopt, 14), SizeAdjustment::ic_width, 0.5},
      {metrics(12, 5, 7), SizeAdjustment::cap_height, 1},
      {{.px_per_em = 10, .ascent = 16, .descent = -4}, SizeAdjustment::ic_width, 0.5},
      {metrics(12, 5, 7), SizeAdjustment::none, 1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(collection_size_adjust_factor(collection_, c.face, c.mode), c.factor);
  }
}

TEST_F(CollectionTest, APrimaryWithoutIdeographOrAsciiHeightIsEstimatedFromCapHeight) {
  FaceMetrics primary = metrics(std::nullopt, 5, 4);
  primary.ascii_height.reset();
  collection_.primary_metrics = primary;
  EXPECT_DOUBLE_EQ(collection_size_adjust_factor(collection_, metrics(12, 5, 7), SizeAdjustment::ic_width),
                   6.0 / 12);
  primary.cell_width = 2;
  collection_.primary_metrics = primary;
  EXPECT_DOUBLE_EQ(collection_size_adjust_factor(collection_, metrics(12, 5, 7), SizeAdjustment::ic_width),
                   4.0 / 12);
}

TEST_F(CollectionTest, AnEmptyCollectionGivesFactorOneAndCachesNothing) {
  EXPECT_EQ(collection_size_adjust_factor(collection_, metrics(12, 5, 7), SizeAdjustment::none), 1);
  EXPECT_EQ(collection_size_adjust_factor(collection_, metrics(12, 5, 7), SizeAdjustment::ic_width), 1);
  EXPECT_FALSE(collection_.primary_metrics.has_value());
}

TEST_F(CollectionTest, AddingWithLoadOptionsAlwaysRecreatesTheFace) {
  collection_.load_options = LoadOptions{.size = {.points = 14, .xdpi = 72, .ydpi = 144}};
  Face given = loaded(12);
  coretext::Font* font = given.font;
  coretext::font_retain(font);
  Result<FontIndex> index = collection_add(collection_, c_allocator(), given, {});
  ASSERT_TRUE(index.has_value());
  Face& face = std::get<Face>(collection_entry_list_at(collection_.faces[0], 0).face);
  EXPECT_NE(face.font, font);
  EXPECT_EQ(coretext::font_retain_count(font), 1u);  // the collection let go of the given font
  EXPECT_EQ(coretext::font_size(face.font), 28.0);
  EXPECT_EQ(face.size.points, 14.0f);
  coretext::font_release(font);
}

TEST_F(CollectionTest, ADeferredEntryLoadsOnceAndKeepsItsFactor) {
  DeferredFace refused{.font = layer_font()};
  EXPECT_EQ(collection_add_deferred(collection_, c_allocator(), refused, {}).error(),
            Error::DeferredLoadingUnavailable);
  deferred_face_deinit(refused);
  collection_.load_options = LoadOptions{};
  ASSERT_TRUE(collection_add(collection_, c_allocator(), loaded(), {}).has_value());
  DeferredFace deferred{.font = layer_font()};
  Result<FontIndex> index = collection_add_deferred(collection_, c_allocator(), deferred,
                                                    {.size_adjustment = SizeAdjustment::ic_width, .fallback = true});
  ASSERT_TRUE(index.has_value());
  Result<Face*> first = collection_get_face(collection_, *index);
  ASSERT_TRUE(first.has_value());
  CollectionEntry& entry = collection_entry_list_at(collection_.faces[0], 1);
  ASSERT_TRUE(std::holds_alternative<double>(entry.size_adjustment));
  EXPECT_DOUBLE_EQ(std::get<double>(entry.size_adjustment), 1);
  Result<Face*> second = collection_get_face(collection_, *index);
  EXPECT_EQ(*first, *second);
  EXPECT_TRUE(entry.fallback);
}

TEST_F(CollectionTest, SyntheticBoldStrokesByPointSizeAndItalicShears) {
  CollectionEntry entry{.face = loaded(14)};
  Collection bare;
  EXPECT_EQ(collection_synthetic_bold(bare, entry).error(), Error::DeferredLoadingUnavailable);
  collection_.load_options = LoadOptions{.size = {.points = 14}};
  Result<Face> bold = collection_synthetic_bold(collection_, entry);
  Result<Face> italic = collection_synthetic_italic(collection_, entry);
  ASSERT_TRUE(bold.has_value() && italic.has_value());
  EXPECT_EQ(bold->synthetic_bold, 1.0);
  EXPECT_FALSE(italic->synthetic_bold.has_value());
  EXPECT_DOUBLE_EQ(coretext::font_matrix(italic->font).c, 0.267949);
  EXPECT_DOUBLE_EQ(coretext::font_matrix(bold->font).c, 0);
  face_deinit(*bold);
  face_deinit(*italic);
  face_deinit(std::get<Face>(entry.face));
}

}  // namespace
}  // namespace plinket::font
