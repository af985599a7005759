// The C interface on real handles: values by kind, what false leaves
// alone, copies, diagnostics, released texts and running out of memory.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "engine/configuration/capi/capi_test_util.h"
#include "engine/configuration/load/config_add_diagnostic.h"

namespace plinket::config {
namespace {

TEST(ConfigCapi, LookupAndFallback) {
  FinalHandle config;
  float size = -1;
  EXPECT_TRUE(config.get("font-size", size));
  EXPECT_EQ(size, 13.0f);
  size = -1;
  EXPECT_FALSE(plinket_config_get(config.handle, &size, "font-size", 8));
  EXPECT_FALSE(plinket_config_get(config.handle, &size, "font-sizes", 2));
  std::string long_name(38, 'a');
  EXPECT_FALSE(config.get(long_name, size));
  EXPECT_EQ(size, -1.0f);

  const char* title = "fallback";
  EXPECT_TRUE(config.get("title", title));
  EXPECT_EQ(title, nullptr);

  int16_t x = 7;
  EXPECT_FALSE(config.get("window-position-x", x));
  EXPECT_EQ(x, 7);
  config.set("window-position-x", "-20");
  EXPECT_TRUE(config.get("window-position-x", x));
  EXPECT_EQ(x, -20);

  config.set("font-family", "A");
  uint8_t untouched[16] = {0xAA};
  EXPECT_FALSE(config.get("font-family", untouched));
  EXPECT_EQ(untouched[0], 0xAA);
}

// Kinds without a C layout give false whatever they hold; every other key
// of a fresh record gives its value, unless it is an unset optional.
TEST(ConfigCapi, KeysWithoutLayout) {
  FinalHandle config;
  std::set<std::string_view> without = {
      "font-family",
      "font-family-bold",
      "font-family-italic",
      "font-family-bold-italic",
      "font-style",
      "font-style-bold",
      "font-style-italic",
      "font-style-bold-italic",
      "font-feature",
      "font-variation",
      "font-variation-bold",
      "font-variation-italic",
      "font-variation-bold-italic",
      "font-codepoint-map",
      "clipboard-codepoint-map",
      "adjust-cell-width",
      "adjust-cell-height",
      "adjust-font-baseline",
      "adjust-underline-position",
      "adjust-underline-thickness",
      "adjust-strikethrough-position",
      "adjust-strikethrough-thickness",
      "adjust-overline-position",
      "adjust-overline-thickness",
      "adjust-cursor-thickness",
      "adjust-cursor-height",
      "adjust-box-thickness",
      "adjust-icon-height",
      "theme",
      "selection-foreground",
      "selection-background",
      "selection-word-chars",
      "cursor-color",
      "cursor-text",
      "mouse-scroll-multiplier",
      "search-foreground",
      "search-background",
      "search-selected-foreground",
      "search-selected-background",
      "command",
      "initial-command",
      "env",
      "input",
      "scrollback-limit-bytes",
      "scrollback-limit-lines",
      "link",
      "working-directory",
      "keybind",
      "key-remap",
      "window-padding-x",
      "window-padding-y",
      "clipboard-write-limit-bytes",
      "config-file",
      "gtk-quick-terminal-namespace",
      "custom-shader",
      "linux-cgroup-memory-limit",
      "linux-cgroup-processes-limit",
      "gtk-custom-css",
      "bold-color",
      "term",
      "enquiry-response"};
  ASSERT_EQ(without.size(), 61u);
  // The optionals that a fresh record leaves unset.
  std::set<std::string_view> unset = {
      "background-image",
      "unfocused-split-fill",
      "split-divider-color",
      "window-position-x",
      "window-position-y",
      "window-titlebar-background",
      "window-titlebar-foreground",
      "quit-after-last-window-closed-delay",
      "bell-audio-path",
      "macos-option-as-alt",
      "macos-icon-wimble-color",
      "macos-icon-screen-color",
      "auto-update",
};
  for (size_t i = 0; i < kConfigKeyCount; ++i) {
    std::string_view name = config_key_name(static_cast<ConfigKey>(i));
    alignas(8) uint8_t out[768];
    bool got = config.get(name, out);
    if (without.contains(name)) {
      EXPECT_FALSE(got) << name;
    } else {
      EXPECT_EQ(got, !unset.contains(name)) << name;
    }
  }
}

TEST(ConfigCapi, ValuesByKind) {
  FinalHandle config;
  for (auto [value, expected] : {std::pair<std::string_view, uint16_t>{"false", 0}, {"true", 20},
                                 {"macos-glass-regular", 65535}, {"macos-glass-clear", 65534}, {"12", 12}}) {
    config.set("background-blur", value);
    uint16_t blur = 1;
    EXPECT_TRUE(config.get("background-blur", blur));
    EXPECT_EQ(blur, expected) << value;
  }

  uint64_t milliseconds = 0;
  EXPECT_TRUE(config.get("undo-timeout", milliseconds));
  EXPECT_EQ(milliseconds, 5000u);
  config.set("undo-timeout", "5000000000s");
  EXPECT_TRUE(config.get("undo-timeout", milliseconds));
  EXPECT_EQ(milliseconds, 4294967295u);

  config.set("palette", "8=#102030");
  uint8_t palette[769];
  palette[768] = 0x5A;
  EXPECT_TRUE(config.get("palette", palette));
  EXPECT_EQ(palette[24], 0x10);
  EXPECT_EQ(palette[25], 0x20);
  EXPECT_EQ(palette[26], 0x30);
  EXPECT_EQ(palette[768], 0x5A);

  config.set("quick-terminal-size", "50%");
  plinket_config_quick_terminal_size_s quick{};
  EXPECT_TRUE(config.get("quick-terminal-size", quick));
  float fifty = 50.0f;
  uint32_t bits;
  std::memcpy(&bits, &fifty, sizeof bits);
  EXPECT_EQ(quick.primary.tag, PLINKET_QUICK_TERMINAL_SIZE_PERCENTAGE);
  EXPECT_EQ(quick.primary.value, bits);
  EXPECT_EQ(quick.secondary.tag, PLINKET_QUICK_TERMINAL_SIZE_NONE);
  EXPECT_EQ(quick.secondary.value, 0u);

  config.set("window-theme", "plinket");
  const char* theme = nullptr;
  EXPECT_TRUE(config.get("window-theme", theme));
  EXPECT_STREQ(theme, "plinket");

  plinket_config_color_s background{};
  EXPECT_TRUE(config.get("background", background));
  EXPECT_EQ(background.r, 0x28);
  EXPECT_EQ(background.g, 0x2c);
  EXPECT_EQ(background.b, 0x34);

  uint32_t features = 0;
  EXPECT_TRUE(config.get("shell-integration-features", features));
  EXPECT_EQ(features, 0b100101u);  // cursor, title, path
}

TEST(ConfigCapi, HandlesAndDiagnostics) {
  plinket_config_free(nullptr);
  plinket_config_t clone = nullptr;
  {
    FinalHandle source;
    source.set("title", "kept");
    ASSERT_TRUE(config_add_diagnostic(config_from_handle(source.handle), "a message"));
    uint32_t count = plinket_config_diagnostics_count(source.handle);
    ASSERT_GE(count, 1u);
    EXPECT_STREQ(plinket_config_get_diagnostic(source.handle, count - 1).message, "a message");
    const char* past_end = plinket_config_get_diagnostic(source.handle, count).message;
    ASSERT_NE(past_end, nullptr);
    EXPECT_STREQ(past_end, "");
    clone = plinket_config_clone(source.handle);
    ASSERT_NE(clone, nullptr);
  }
  const char* title = nullptr;
  EXPECT_TRUE(plinket_config_get(clone, &title, "title", 5));
  EXPECT_STREQ(title, "kept");
  plinket_config_free(clone);
}

TEST(ConfigCapi, OutOfMemory) {
  Allocator saved = global_state().allocator;
  for (size_t fail_at = 0; fail_at < 4; ++fail_at) {
    FailingAllocator failing{.fail_index = fail_at};
    global_state().allocator = failing.allocator();
    std::string log = logged([] { EXPECT_EQ(plinket_config_new(), nullptr); });
    EXPECT_NE(log.find(fail_at == 0 ? "error allocating config err=error.OutOfMemory"
                                    : "error creating config err=error.OutOfMemory"),
              std::string::npos)
        << fail_at << ": " << log;
    EXPECT_EQ(failing.live_bytes, 0u) << fail_at;
  }
  FailingAllocator counting;
  global_state().allocator = counting.allocator();
  plinket_config_t source = plinket_config_new();
  ASSERT_NE(source, nullptr);
  size_t made = counting.allocations;
  for (size_t fail_at = made; fail_at < made + 4; ++fail_at) {
    counting.fail_index = fail_at;
    std::string log = logged([&] { EXPECT_EQ(plinket_config_clone(source), nullptr); });
    EXPECT_NE(log.find(fail_at == made ? "error allocating config err=error.OutOfMemory"
                                       : "error cloning config err=error.OutOfMemory"),
              std::string::npos)
        << fail_at << ": " << log;
    counting.allocations = made;
  }
  plinket_config_free(source);
  EXPECT_EQ(counting.live_bytes, 0u);
  size_t frees = counting.frees;
  plinket_string_free({nullptr, 0, false});
  plinket_string_free({"", 0, false});
  EXPECT_EQ(counting.frees, frees);
  global_state().allocator = saved;
}

TEST(ConfigCapi, Trigger) {
  FinalHandle config;
  struct Case {
    std::string_view action;
    uint32_t tag, key, mods;
  } cases[] = {
      {"copy_to_clipboard:mixed", 0, 173, 0},
      {"goto_tab:1", 1, 0x31, 3},
      {"nosuch", 0, 0, 0},
      {"text:never bound", 0, 0, 0},
  };
  for (const Case& c : cases) {
    plinket_input_trigger_s trigger;
    std::string log = logged([&] { trigger = plinket_config_trigger(config.handle, c.action.data(), c.action.size()); });
    EXPECT_EQ(log.find("error finding trigger err=error.InvalidAction") != std::string::npos, c.action == "nosuch")
        << c.action << ": " << log;
    EXPECT_EQ(static_cast<uint32_t>(trigger.tag), c.tag) << c.action;
    EXPECT_EQ(trigger.key, c.key) << c.action;
    EXPECT_EQ(trigger.mods, c.mods) << c.action;
  }
}

TEST(ConfigCapi, ProcessFunctions) {
  plinket_info_s info = plinket_info();
  EXPECT_EQ(info.build_mode, PLINKET_BUILD_MODE_RELEASE_FAST);
  EXPECT_EQ(std::string_view(info.version, info.version_len), "1.4.1-dev");
  const char* message = "message";
  EXPECT_EQ(plinket_translate(message), message);
}

}  // namespace
}  // namespace plinket::config
