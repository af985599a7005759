/*
 * Checks when a configuration is rebuilt for another theme, what the result holds, and that
 * running out of memory at any step of the rebuild leaks nothing. Theme files with different
 * backgrounds make the chosen theme visible in a single value. Rebuilt configurations are released
 * by the tests themselves, as the caller of the function must do.
 */
#include "engine/runtime/config_change_conditional_state.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/configuration/load/config_finalize.h"
#include "engine/configuration/load/files_test_util.h"
#include "engine/configuration/load/load_test_util.h"

namespace plinket::runtime {
namespace {

using config::ConditionalState;
using config::ConditionalTheme;
using config::Rgb;

constexpr ConditionalState kLight{.theme = ConditionalTheme::light};
constexpr ConditionalState kDark{.theme = ConditionalTheme::dark};

// Two theme files at absolute paths, and the argument that names them.
struct Themes {
  config::TestFolder folder;
  std::string argument;

  Themes() {
    std::string light = folder.write("light", "background = #eeeeee\n");
    std::string dark = folder.write("dark", "background = #111111\n");
    // Gives one option with both variants, in the form --theme=light:<path>,dark:<path>, so that
    // the background depends on the theme state.
    argument = "--theme=light:" + light + ",dark:" + dark;
  }
};

void load(config::TestConfig& record, std::string_view argument) {
  // The font size is independent of the theme; it lets a test see that ordinary settings survive a
  // rebuild.
  config::test_parse_argv(record, {argument, "--font-size=15"});
  ASSERT_TRUE(config::config_finalize(record.config));
}

TEST(ConfigChangeConditionalStateTest, WithoutThemeValuesNothingIsRebuilt) {
  config::TestConfig record;
  load(record, "--background=#123456");
  // Neither theme may cause a rebuild, whichever one the configuration was evaluated for, because
  // the background was given directly.
  for (ConditionalState state : {kLight, kDark}) {
    auto changed = config_change_conditional_state(record.config, state);
    ASSERT_TRUE(changed);
    EXPECT_FALSE(*changed) << static_cast<int>(state.theme);
  }
}

TEST(ConfigChangeConditionalStateTest, ThemeValuesAreRebuiltForTheNewTheme) {
  Themes themes;
  config::TestConfig record;
  load(record, themes.argument);
  ASSERT_EQ(record.config.background, (Rgb{0xee, 0xee, 0xee}));

  // The values depend on the theme, but the configuration was already evaluated for light, so the
  // answer is success with nothing in it.
  auto same = config_change_conditional_state(record.config, kLight);
  ASSERT_TRUE(same);
  EXPECT_FALSE(*same);

  auto dark = config_change_conditional_state(record.config, kDark);
  ASSERT_TRUE(dark);
  ASSERT_TRUE(*dark);
  config::Config& rebuilt = **dark;
  EXPECT_EQ(rebuilt._conditional_state.theme, ConditionalTheme::dark);
  EXPECT_EQ(rebuilt.background, (Rgb{0x11, 0x11, 0x11}));
  EXPECT_EQ(rebuilt.font_size, 15.0f);

  // Rebuilding from the rebuilt configuration shows that it carries the recorded steps itself,
  // including the light variant it did not use.
  auto back = config_change_conditional_state(rebuilt, kLight);
  ASSERT_TRUE(back);
  ASSERT_TRUE(*back);
  EXPECT_EQ((*back)->background, (Rgb{0xee, 0xee, 0xee}));
  config::config_deinit(**back);
  config::config_deinit(rebuilt);
}

// The rebuild uses the configuration's own allocator; every failure in it
// frees what it built.
TEST(ConfigChangeConditionalStateTest, FailsCleanlyUnderFailingAllocator) {
  Themes themes;
  FailingAllocator failing;
  auto made = config::config_default(failing.allocator());
  ASSERT_TRUE(made);
  // Only this copy is deinitialized at the end; made refers to the same memory and must not be
  // released as well.
  config::Config source = *made;
  std::vector<std::string_view> arguments = {themes.argument};
  config::ArgsIterator iterator{arguments};
  ASSERT_TRUE(config::cli_args_parse(source, failing.allocator(), config::args_iterator_source(iterator)));
  ASSERT_TRUE(config::config_finalize(source));
  size_t source_bytes = failing.live_bytes;

  // Makes the first allocation of the rebuild fail, then the second and so on, until the offset
  // lies past the last one and the rebuild succeeds. The bound of 5000 stops the loop if success
  // never comes.
  for (size_t offset = 0;; ++offset) {
    ASSERT_LT(offset, 5000u);
    // The index counts from the allocator's creation, so the current total is added: after 40
    // allocations, offset 3 sets it to 43.
    failing.fail_index = failing.allocations + offset;
    auto changed = config_change_conditional_state(source, kDark);
    failing.fail_index = SIZE_MAX;
    if (changed) {
      ASSERT_TRUE(*changed);
      EXPECT_EQ((*changed)->background, (Rgb{0x11, 0x11, 0x11}));
      config::config_deinit(**changed);
      EXPECT_EQ(failing.live_bytes, source_bytes);
      break;
    }
    EXPECT_EQ(changed.error(), Error::OutOfMemory) << offset;
    // Equal byte counts mean that the failed rebuild freed all it had allocated and left the
    // source's memory alone.
    EXPECT_EQ(failing.live_bytes, source_bytes) << offset;
  }
  config::config_deinit(source);
  EXPECT_EQ(failing.live_bytes, 0u);
}

}  // namespace
}  // namespace plinket::runtime
