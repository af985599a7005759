// Settings applied as arguments, read back as lines, host settings and
// unbinding.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "engine/configuration/capi/capi_test_util.h"
#include "engine/configuration/load/files_test_util.h"
#include "engine/configuration/record/config_format.h"

namespace plinket::config {
namespace {

// Reads a setting back through the C interface, so the tests compare whole lines, line end
// included.
std::string format(const Handle& config, const char* key) {
  return take_string(zindle_config_format_setting(config.handle, key));
}

TEST(ConfigExtension, ApplySetting) {
  Handle config;
  // Blank lines, including the one after the last break, add no entry, and the spaces around B are
  // trimmed: two entries remain from four lines.
  EXPECT_TRUE(zindle_config_apply_setting(config.handle, "font-family", "A\n\n  B  \n"));
  EXPECT_EQ(format(config, "font-family"), "font-family = A\nfont-family = B\n");
  // An empty text still sends the clearing argument, so both families from before are gone.
  EXPECT_TRUE(zindle_config_apply_setting(config.handle, "font-family", ""));
  EXPECT_EQ(format(config, "font-family"), "font-family = \n");

  // For a key with one value the trailing break counts as a second line. Nothing has been run by
  // then, so the default of 13 stays.
  EXPECT_FALSE(zindle_config_apply_setting(config.handle, "font-size", "14\n"));
  EXPECT_EQ(format(config, "font-size"), "font-size = 13\n");
  EXPECT_TRUE(zindle_config_apply_setting(config.handle, "font-size", " 14 "));
  EXPECT_EQ(format(config, "font-size"), "font-size = 14\n");
  // Counted first, so that the check finds the new message by its index whatever the configuration
  // already reported.
  uint32_t before = plinket_config_diagnostics_count(config.handle);
  // The argument is well formed and gets run, hence true. The bad value shows up only as a
  // diagnostic, and the size keeps the 14 set before.
  EXPECT_TRUE(zindle_config_apply_setting(config.handle, "font-size", "abc"));
  ASSERT_EQ(plinket_config_diagnostics_count(config.handle), before + 1);
  EXPECT_STREQ(plinket_config_get_diagnostic(config.handle, before).message, "font-size: invalid value \"abc\"");
  EXPECT_EQ(format(config, "font-size"), "font-size = 14\n");

  // A key outside the settable ones is refused before the parser sees it.
  EXPECT_FALSE(zindle_config_apply_setting(config.handle, "term", "xterm"));
  // The key is what stands before the first "=": this is font-size = "1=2".
  EXPECT_TRUE(zindle_config_apply_setting(config.handle, "font-size=1", "2"));
  // The same split at the first "=" makes this the key term, so hiding it behind a longer key text
  // does not let it through.
  EXPECT_FALSE(zindle_config_apply_setting(config.handle, "term=a", "2"));
  EXPECT_TRUE(zindle_config_apply_setting(config.handle, "scrollback-limit", "10000"));
  // The value lands in the field counted in bytes but is read back under the name it was set with.
  EXPECT_EQ(config_from_handle(config.handle).scrollback_limit_bytes, 10000u);
  EXPECT_EQ(format(config, "scrollback-limit"), "scrollback-limit = 10000\n");
}

// A picture or a shader named from the home folder or relative to the
// current folder reaches the renderer as an absolute path.
TEST(ConfigExtension, PathsAreMadeAbsoluteAsOnTheCommandLine) {
  // Has to stand before any setting is applied, since "~" is expanded from this HOME.
  TestProcess process{{"HOME=/h"}};
  char cwd[PATH_MAX];
  // Resolved through links, as the relative picture below is expected under the real folder, not
  // under a linked name for it.
  ASSERT_NE(::realpath(".", cwd), nullptr);
  Handle applied;
  EXPECT_TRUE(zindle_config_apply_setting(applied.handle, "background-image", "~/green.png"));
  ASSERT_TRUE(config_from_handle(applied.handle).background_image.has_value());
  EXPECT_EQ(config_from_handle(applied.handle).background_image->text, "/h/green.png");

  Handle loaded;
  // Neither file needs to exist: paths are made absolute by their text, and a missing picture
  // keeps its entry.
  EXPECT_TRUE(zindle_config_load_snapshot(
      loaded.handle, R"(["--custom-shader=~/a.glsl","--background-image=missing-picture.png"])", false));
  const Config& record = config_from_handle(loaded.handle);
  ASSERT_EQ(record.custom_shader.span().size(), 1u);
  EXPECT_EQ(record.custom_shader.span()[0].text, "/h/a.glsl");
  ASSERT_TRUE(record.background_image.has_value());
  EXPECT_EQ(record.background_image->text, std::string(cwd) + "/missing-picture.png");
  // What the application stores keeps the setting as the user wrote it.
  EXPECT_EQ(take_string(zindle_config_snapshot(loaded.handle)),
            R"(["--custom-shader=~/a.glsl","--background-image=missing-picture.png"])");
}

TEST(ConfigExtension, FormatSetting) {
  Handle config;
  EXPECT_EQ(format(config, "font-size"), "font-size = 13\n");
  EXPECT_EQ(format(config, "font-family"), "font-family = \n");
  // These give the empty string result in all three fields: a misspelt key, one that is not
  // settable, the field's own name for the scrollback limit, and an empty key.
  for (const char* key : {"window-title-font-family", "term", "scrollback-limit-bytes", ""}) {
    plinket_string_s none = zindle_config_format_setting(config.handle, key);
    EXPECT_EQ(none.ptr, nullptr) << key;
    EXPECT_EQ(none.len, 0u) << key;
    EXPECT_FALSE(none.sentinel) << key;
  }
  plinket_string_s text = zindle_config_format_setting(config.handle, "background");
  EXPECT_FALSE(text.sentinel);
  EXPECT_EQ(std::string_view(text.ptr, text.len), "background = #282c34\n");
  // The string was allocated for the caller, so it is released here after its text was compared.
  plinket_string_free(text);
}

TEST(ConfigExtension, HostSettingAndUnbind) {
  Handle config;
  EXPECT_TRUE(zindle_config_host_setting(config.handle, "shell-integration-features", "no-cursor"));
  uint32_t features = 0;
  // 26 is the length of the key's text, which this call takes separately.
  EXPECT_TRUE(plinket_config_get(config.handle, &features, "shell-integration-features", 26));
  // "no-cursor" clears the lowest bit, the one that stands for cursor.
  EXPECT_EQ(features & 1u, 0u);
  EXPECT_FALSE(zindle_config_host_setting(config.handle, "font-size", "12"));
  // The key is the permitted one here, so it is the line break alone that causes the refusal.
  EXPECT_FALSE(zindle_config_host_setting(config.handle, "shell-integration-features", "cursor\ntitle"));


  // Writes out all bindings anew on each call, so every check sees the state after the latest
  // change. The buffer is copied into a string before it is freed.
  auto bindings = [&] {
    ByteWriterGrowing growing(c_allocator());
    EXPECT_TRUE(config_format_key(config_from_handle(config.handle), ConfigKey::keybind, growing.writer));
    std::string text(byte_writer_growing_text(growing));
    byte_writer_growing_free(growing);
    return text;
  };
  // Asserted beforehand, as the search for a missing binding after the unbind would otherwise pass
  // without proving anything. The trigger is given without its "performable:" prefix and still
  // removes the binding.
  ASSERT_NE(bindings().find("keybind = performable:ctrl+shift+k="), std::string::npos);
  EXPECT_TRUE(zindle_config_unbind_key(config.handle, "ctrl+shift+k"));
  EXPECT_EQ(bindings().find("ctrl+shift+k="), std::string::npos);
  // The key "=" is the character's trigger, as a keybind line names it.
  ASSERT_NE(bindings().find("keybind = ctrl+alt+==equalize_splits"), std::string::npos);
  EXPECT_TRUE(zindle_config_unbind_key(config.handle, "ctrl+alt+="));
  EXPECT_EQ(bindings().find("=equalize_splits"), std::string::npos);
  // Refused in turn for an action after the trigger, a line break, an empty text, a sequence of
  // two triggers, and a key name that does not exist.
  for (const char* refused : {"super+j=new_tab", "super+j\n", "", "ctrl+a>b", "ctrl+nosuchkey"})
    EXPECT_FALSE(zindle_config_unbind_key(config.handle, refused)) << refused;
}

}  // namespace
}  // namespace plinket::config
