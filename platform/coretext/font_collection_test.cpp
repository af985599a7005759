#include "platform/coretext/font_collection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/coretext/font_internal.h"

namespace orvane::coretext {
namespace {

std::string file_of(const FontDescriptor* descriptor) {
  FcChar8* file = nullptr;
  FcPatternGetString(descriptor->pattern, FC_FILE, 0, &file);
  return file ? reinterpret_cast<const char*>(file) : "";
}

// The URW base fonts come as Type 1 and OpenType files of one name; only the
// OpenType face, which has weight tables and shapes, is offered. The fonts
// are the only ones of a configuration of the test's own.
TEST(FontCollectionTest, AFaceInstalledAlsoAsOpenTypeIsOfferedOnlyAsThat) {
  const std::string type1 = "/usr/share/fonts/type1/urw-base35/URWGothic-Book.t1";
  const std::string open_type = "/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf";
  std::error_code error;
  if (!std::filesystem::exists(type1, error) || !std::filesystem::exists(open_type, error)) {
    GTEST_SKIP() << "fonts-urw-base35 is not installed; scripts/setup installs it";
  }
  FcConfig* config = FcConfigCreate();
  for (const std::string& file : {type1, open_type}) {
    ASSERT_TRUE(FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())));
  }
  ASSERT_TRUE(FcConfigSetCurrent(config));
  FcConfigDestroy(config);

  FontDescriptor* query = font_descriptor_create_with_attributes({.family = "URW Gothic", .style = "Book"});
  auto matches = font_collection_matching_descriptors(query);
  font_descriptor_release(query);
  ASSERT_TRUE(matches.has_value());
  ASSERT_EQ(matches->size(), 1u);
  for (FontDescriptor* match : *matches) {
    EXPECT_TRUE(file_of(match).ends_with(".otf")) << file_of(match);
    font_descriptor_release(match);
  }
  FcFini();
}

}  // namespace
}  // namespace orvane::coretext
