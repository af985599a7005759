/*
 * Runs the resolver against fonts installed on the system, so the named families must be present.
 * Where the order of adding fixes the position, answers are compared by index; where discovery
 * chooses, by family name. Captured log output shows whether a search was made or skipped. The
 * fixture keeps the map's source and its texts alive, while the resolver owns only a clone.
 */
#include "engine/font/codepoint_resolver.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "engine/font/discovery_fallback.h"
#include "engine/font/font_test_util.h"

namespace plinket::font {
namespace {

// The face remains usable after its iterator is gone, and the caller has to free it or give it to
// a collection.
DeferredFace discovered(std::string_view family) {
  Result<DiscoveryIterator> found = font_discover(c_allocator(), {.family = family});
  EXPECT_TRUE(found.has_value());
  Result<std::optional<DeferredFace>> face = discovery_iterator_next(*found);
  discovery_iterator_deinit(*found);
  EXPECT_TRUE(face.has_value() && face->has_value()) << family;
  return **face;
}

class CodepointResolverTest : public testing::FontLogTest {
 protected:
  void SetUp() override {
    testing::FontLogTest::SetUp();
    // Without load options the resolver makes no system search at all.
    resolver_.collection.load_options = LoadOptions{.size = {.points = 14}};
  }
  void TearDown() override {
    codepoint_resolver_deinit(resolver_, c_allocator());
    // The entries of source_ borrow their texts from families_, so only the array is freed.
    c_allocator().free(source_.items, sizeof(config::FontCodepointEntry) * source_.capacity,
                       alignof(config::FontCodepointEntry));
    testing::FontLogTest::TearDown();
  }

  FontIndex add(std::string_view family, EntryOptions options = {}) {
    Result<FontIndex> index = collection_add_deferred(resolver_.collection, c_allocator(), discovered(family), options);
    EXPECT_TRUE(index.has_value());
    return *index;
  }

  std::optional<FontIndex> get(uint32_t codepoint, FaceStyle style = FaceStyle::regular,
                               std::optional<Presentation> presentation = std::nullopt) {
    return codepoint_resolver_get_index(resolver_, c_allocator(), codepoint, style, presentation);
  }

  // Asking the collection for the face opens it if needed, so the name comes from the loaded font
  // and not from the query.
  std::string family(FontIndex index) {
    Result<Face*> face = collection_get_face(resolver_.collection, index);
    if (!face) return "<error>";
    return coretext::font_copy_name((*face)->font, coretext::FontName::family).value_or("");
  }

  // The resolver owns a clone, as a grid does.
  void map(uint32_t first, uint32_t last, std::string_view family) {
    // A deque does not move its elements when it grows at the end, so the views kept in source_
    // stay valid. A vector could move short strings together with their characters.
    const std::string* owned = &families_.emplace_back(family);
    ASSERT_TRUE(config::list_append(source_, c_allocator(), {.range = {first, last}, .descriptor = {.family = *owned}})
                    .has_value());
    // The clone is replaced as a whole, so the old one has to be freed first.
    if (resolver_.codepoint_map) codepoint_map_deinit(*resolver_.codepoint_map, c_allocator());
    Result<CodepointMap> clone = codepoint_map_clone(source_, c_allocator());
    ASSERT_TRUE(clone.has_value());
    resolver_.codepoint_map = *clone;
  }

  CodepointResolver resolver_;
  std::deque<std::string> families_;
  CodepointMap source_;
};

TEST_F(CodepointResolverTest, TheLaterMapRangeWinsAndAMissingFontIsLookedUpOnce) {
  add("JetBrains Mono");
  map(0x41, 0x5A, "DejaVu Sans");
  map(0x41, 0x41, "DejaVu Sans Mono");
  map(0x61, 0x7A, "NoSuchFont");
  std::optional<FontIndex> a = get('A');
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(family(*a), "DejaVu Sans Mono");
  EXPECT_EQ(family(*get('B')), "DejaVu Sans");

  std::string log = logged([&] {
    // The font for 'a' does not exist, so the answer is the first regular face, index 0. 'b' has
    // the same descriptor and meets the remembered miss, which is why codepoint 98 is not logged
    // while 97 is.
    EXPECT_EQ(get('a'), FontIndex{0});
    EXPECT_EQ(get('b'), FontIndex{0});
  });
  const std::string line = "font lookup for codepoint map failed codepoint=97 err=FontNotFound";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find("failed codepoint=98"), std::string::npos) << log;
}

TEST_F(CodepointResolverTest, AMapFontWithoutTheCodepointFallsThroughAndStays) {
  add("DejaVu Sans Mono");
  map(0x6C34, 0x6C34, "JetBrains Mono");
  std::optional<FontIndex> water = get(0x6C34);
  ASSERT_TRUE(water.has_value());
  EXPECT_NE(family(*water), "JetBrains Mono");
  // Position 0 is the face added first; the override was added at 1 during the lookup although it
  // lacks U+6C34.
  EXPECT_EQ(family(font_index_make(FaceStyle::regular, 1)), "JetBrains Mono");
}

TEST_F(CodepointResolverTest, BoxDrawingIsASpriteUnlessMapped) {
  add("JetBrains Mono");
  resolver_.sprite_face = SpriteFace{};
  EXPECT_EQ(get(0x2500), kSpriteFontIndex);
  // The override is asked before the sprite face, so the same codepoint now resolves to a font.
  map(0x2500, 0x2500, "DejaVu Sans Mono");
  std::optional<FontIndex> mapped = get(0x2500);
  ASSERT_TRUE(mapped.has_value());
  EXPECT_EQ(family(*mapped), "DejaVu Sans Mono");
}

TEST_F(CodepointResolverTest, ADisabledStyleAnswersAsRegular) {
  add("JetBrains Mono");
  add("DejaVu Sans Mono", {.style = FaceStyle::bold});
  // Slot 1 of the switches is bold.
  resolver_.styles[1] = false;
  EXPECT_EQ(get('A', FaceStyle::bold), get('A'));
  // Whichever call runs first adds the system font as a regular fallback and the other finds it
  // there, so the two indices agree.
  EXPECT_EQ(get(0x6C34, FaceStyle::bold), get(0x6C34));
  resolver_.styles[1] = true;
  // Positions count within a style, so the only bold face is at 0.
  EXPECT_EQ(get('A', FaceStyle::bold), font_index_make(FaceStyle::bold, 0));
}

TEST_F(CodepointResolverTest, PresentationPicksAmongFallbacks) {
  add("JetBrains Mono");
  FontIndex plain = add("DejaVu Sans", {.fallback = true});
  FontIndex colour = add("Noto Color Emoji", {.fallback = true});
  // U+1F600 is emoji by default, so the plain font is passed over although it comes first. An
  // explicit text request reverses the choice.
  EXPECT_EQ(get(0x1F600), colour);
  EXPECT_EQ(get(0x1F600, FaceStyle::regular, Presentation::text), plain);
}

TEST_F(CodepointResolverTest, APrimaryFaceIsTakenWhateverItsColour) {
  FontIndex emoji = add("Noto Color Emoji");
  add("DejaVu Sans", {.fallback = true});
  // The primary face is at position 0 and has the codepoint, so the fallback is not reached.
  EXPECT_EQ(get(0x1F600), emoji);
}

TEST_F(CodepointResolverTest, TheSystemSuppliesMissingCodepoints) {
  add("JetBrains Mono");
  std::optional<FontIndex> water;
  std::string log = logged([&] { water = get(0x6C34); });
  ASSERT_TRUE(water.has_value());
  EXPECT_NE(log.find("found codepoint 0x6C34 in fallback face=WenQuanYi Micro Hei"), std::string::npos) << log;
  CollectionEntry* entry = *collection_get_entry(resolver_.collection, *water);
  EXPECT_TRUE(entry->fallback);
  // U+F0000 is a private-use codepoint that no installed font is expected to have, so the last
  // resort comes up empty too.
  EXPECT_EQ(get(0xF0000), std::nullopt);
}

TEST_F(CodepointResolverTest, TheSubstituteRejectsWhatCannotBeEncoded) {
  // This has to run before a face is added: an empty collection has no face to start the
  // substitution from.
  EXPECT_EQ(discovery_fallback_for_codepoint(resolver_.collection, {.codepoint = 'A'}).error(),
            Error::IndexOutOfBounds);
  add("JetBrains Mono");
  // The first value past the Unicode range and the first surrogate half give different errors.
  // U+F0000 can be encoded, so a missing font for it is a null result and not an error.
  EXPECT_EQ(discovery_fallback_for_codepoint(resolver_.collection, {.codepoint = 0x110000}).error(),
            Error::CodepointTooLarge);
  EXPECT_EQ(discovery_fallback_for_codepoint(resolver_.collection, {.codepoint = 0xD800}).error(),
            Error::Utf8CannotEncodeSurrogateHalf);
  EXPECT_EQ(*discovery_fallback_for_codepoint(resolver_.collection, {.codepoint = 0xF0000}), nullptr);
}

}  // namespace
}  // namespace plinket::font
