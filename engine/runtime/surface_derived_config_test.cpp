/*
 * Builds configurations from command-line arguments, takes a SurfaceDerivedConfig snapshot of each
 * and checks its fields, lifetime and failure paths. Derived parses, builds and releases on scope
 * exit, while tests that destroy or alter a configuration, or make the build fail, hold a
 * TestConfig themselves. Values whose form changes on the way are compared as text, so one table
 * can cover numbers, flags and optional values. A snapshot stays usable without its configuration
 * and is released with surface_derived_config_deinit.
 */
#include "engine/runtime/surface_derived_config.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/byte_writer.h"
#include "engine/base/failing_allocator.h"
#include "engine/configuration/load/load_test_util.h"
#include "engine/configuration/record/key_kinds.h"

namespace plinket::runtime {
namespace {

using config::TestConfig;

// The iterator is built over the caller's views, so the argument strings have to stay alive during
// the parse. A failed parse is reported but does not stop the test.
void parse_arguments(TestConfig& record, std::span<const std::string_view> arguments) {
  config::ArgsIterator iterator{arguments};
  EXPECT_TRUE(config::cli_args_parse(record.config, c_allocator(), config::args_iterator_source(iterator)));
}

// A record loaded from command-line arguments, and its snapshot.
struct Derived {
  TestConfig record;
  SurfaceDerivedConfig derived;

  explicit Derived(std::span<const std::string_view> arguments) { build(arguments); }
  explicit Derived(std::initializer_list<std::string_view> arguments) {
    build({arguments.begin(), arguments.size()});
  }
  Derived() { build({}); }

  // Fills the snapshot only on success. After a failure derived keeps its default-constructed
  // value, which the destructor still passes to surface_derived_config_deinit.
  void build(std::span<const std::string_view> arguments) {
    parse_arguments(record, arguments);
    auto built = surface_derived_config_init(c_allocator(), record.config);
    // The error is read only when the check fails, because gtest does not evaluate the streamed
    // part on success.
    EXPECT_TRUE(built) << error_name(built.error());
    if (built) derived = *built;
  }
  ~Derived() { surface_derived_config_deinit(derived); }
};

// Renders a whole binding set as text so that two sets can be compared without walking their
// structure. The text is copied out before the growing buffer is freed.
std::string keybinds_text(const input::Keybinds& keybinds) {
  ByteWriterGrowing growing(c_allocator());
  EXPECT_TRUE(input::keybinds_format_docs(keybinds, {.key = "keybind", .writer = &growing.writer}, false));
  std::string text(byte_writer_growing_text(growing));
  byte_writer_growing_free(growing);
  return text;
}

// Separates a failed search from one that found nothing: an error is reported as a test failure,
// while an empty result just returns false.
bool link_matches(const SurfaceLink& link, std::string_view text) {
  auto found = surface_link_find(link, text);
  EXPECT_TRUE(found);
  return found && found->has_value();
}

// The values that are converted rather than copied, as text.
std::string converted_text(const SurfaceDerivedConfig& d, std::string_view field) {
  if (field == "click_repeat_interval_ns") return std::to_string(d.click_repeat_interval_ns);
  if (field == "padding") {
    // The order is top, bottom, left, right, so x padding 3,4 with y padding 5 reads as 5 5 3 4.
    const PaddingSides& p = d.padding;
    return std::to_string(p.top) + " " + std::to_string(p.bottom) + " " + std::to_string(p.left) + " " +
           std::to_string(p.right);
  }
  if (field == "macos_option_as_alt") {
    return d.macos_option_as_alt ? std::to_string(static_cast<int>(*d.macos_option_as_alt)) : "none";
  }
  if (field == "scroll_to_bottom") {
    return std::string(d.scroll_to_bottom.keystroke ? "keystroke" : "-") + "," +
           (d.scroll_to_bottom.output ? "output" : "-");
  }
  if (field == "notify_on_command_finish_action") {
    const NotifyOnCommandFinishAction& a = d.notify_on_command_finish_action;
    return std::string(a.bell ? "bell" : "-") + "," + (a.notify ? "notify" : "-");
  }
  if (field == "confirm_close_surface") return std::to_string(static_cast<int>(d.confirm_close_surface));
  if (field == "mouse_shift_capture") return std::to_string(static_cast<int>(d.mouse_shift_capture));
  if (field == "clipboard_read") return std::to_string(static_cast<int>(d.clipboard_read));
  if (field == "fullscreen") return std::to_string(static_cast<int>(d.fullscreen));
  if (field == "title") return d.title ? std::string(*d.title) : "none";
  // No table row expects this text, so a misspelt field name fails its row.
  return "unknown field";
}

TEST(SurfaceDerivedConfigTest, ConvertedValuesFromArguments) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view field;
    std::string_view expected;
  };
  // The click interval goes from milliseconds to nanoseconds: 250 becomes 250000000, and
  // 4294967295, the largest 32-bit value, becomes 4294967295000000, which needs a 64-bit field. A
  // single padding number sets both sides of its axis, a pair sets them separately, and an axis
  // not given keeps its 12. Rows without arguments pin the defaults, and adding notify to the
  // finish action leaves the default bell on.
  const Case cases[] = {
      {{}, "click_repeat_interval_ns", "0"},
      {{"--click-repeat-interval=250"}, "click_repeat_interval_ns", "250000000"},
      {{"--click-repeat-interval=4294967295"}, "click_repeat_interval_ns", "4294967295000000"},
      {{}, "padding", "12 12 12 12"},
      {{"--window-padding-x=3,4", "--window-padding-y=5"}, "padding", "5 5 3 4"},
      {{"--window-padding-y=1,2"}, "padding", "1 2 12 12"},
      {{}, "macos_option_as_alt", "none"},
      {{"--macos-option-as-alt=left"}, "macos_option_as_alt", "2"},
      {{}, "scroll_to_bottom", "keystroke,-"},
      {{"--scroll-to-bottom=no-keystroke,output"}, "scroll_to_bottom", "-,output"},
      {{}, "notify_on_command_finish_action", "bell,-"},
      {{"--notify-on-command-finish-action=notify"}, "notify_on_command_finish_action", "bell,notify"},
      {{}, "confirm_close_surface", "1"},
      {{"--confirm-close-surface=always"}, "confirm_close_surface", "2"},
      {{"--mouse-shift-capture=never"}, "mouse_shift_capture", "3"},
      {{}, "clipboard_read", "2"},
      {{"--clipboard-read=deny"}, "clipboard_read", "1"},
      {{"--fullscreen=non-native-padded-notch"}, "fullscreen", "4"},
      {{}, "title", "none"},
      {{"--title=build log"}, "title", "build log"},
  };
  for (const Case& c : cases) {
    Derived d{std::span<const std::string_view>(c.arguments)};
    EXPECT_EQ(converted_text(d.derived, c.field), c.expected)
        << c.field << " after " << c.arguments.size() << " arguments";
  }
}

// Each typed enumeration names its values in the configuration's order.
TEST(SurfaceDerivedConfigTest, EnumerationsFollowTheConfigurationNames) {
  using config::EnumKind;
  struct Case {
    EnumKind kind;
    uint8_t value;
    std::string_view name;
  };
  // Each row holds the last enumerator of its type. Adding or removing a value on one side only
  // shifts that last position, so one row per type is enough to catch a difference in length.
  const Case cases[] = {
      {EnumKind::confirm_close_surface, static_cast<uint8_t>(ConfirmCloseSurface::always), "always"},
      {EnumKind::mouse_shift_capture, static_cast<uint8_t>(MouseShiftCapture::never), "never"},
      {EnumKind::clipboard_access, static_cast<uint8_t>(ClipboardAccess::ask), "ask"},
      {EnumKind::window_padding_balance, static_cast<uint8_t>(WindowPaddingBalance::equal), "equal"},
      {EnumKind::middle_click_action, static_cast<uint8_t>(MiddleClickAction::ignore), "ignore"},
      {EnumKind::right_click_action, static_cast<uint8_t>(RightClickAction::context_menu), "context-menu"},
      {EnumKind::link_previews, static_cast<uint8_t>(LinkPreviews::osc8), "osc8"},
      {EnumKind::notify_on_command_finish, static_cast<uint8_t>(NotifyOnCommandFinish::always), "always"},
      {EnumKind::copy_on_select, static_cast<uint8_t>(CopyOnSelect::both), "both"},
      {EnumKind::fullscreen, static_cast<uint8_t>(Fullscreen::non_native_padded_notch),
       "non-native-padded-notch"},
      {EnumKind::macos_non_native_fullscreen, static_cast<uint8_t>(NonNativeFullscreen::padded_notch),
       "padded-notch"},
      {EnumKind::macos_option_as_alt, static_cast<uint8_t>(OptionAsAlt::right), "right"},
  };
  for (const Case& c : cases) {
    std::span<const std::string_view> names = config::enum_table(c.kind).names;
    ASSERT_LT(c.value, names.size()) << c.name;
    EXPECT_EQ(names[c.value], c.name);
    EXPECT_EQ(names.size() - 1, c.value) << c.name << " is not the last value";
  }
}

// Every copied key holds the configuration's value, and still does once
// the configuration is gone.
TEST(SurfaceDerivedConfigTest, CopiesOutliveTheConfiguration) {
  auto* record = new TestConfig;
  // Mixes kinds of storage: strings, lists, maps, key sequences, numbers and a flag. Giving
  // --font-family twice appends, so the list ends up with two names.
  config::test_parse_argv(*record, {
                                       "--font-family=Iosevka",
                                       "--font-family=Noto Sans Mono",
                                       "--font-style-bold=Heavy",
                                       "--font-variation=wght=450",
                                       "--font-codepoint-map=U+E000-U+E0FF=Symbols",
                                       "--adjust-cell-height=20%",
                                       "--title=server",
                                       "--selection-word-chars= \t'\"",
                                       "--clipboard-codepoint-map=U+2500-U+257F=+",
                                       "--keybind=ctrl+a>ctrl+b>x=text:hello",
                                       "--keybind=vim/j=csi:B",
                                       "--key-remap=ctrl=super",
                                       "--mouse-scroll-multiplier=precision:0.5",
                                       "--font-size=17.5",
                                       "--mouse-hide-while-typing",
                                       "--abnormal-command-exit-runtime=900",
                                       "--window-width=100",
                                   });
  auto built = surface_derived_config_init(c_allocator(), record->config);
  ASSERT_TRUE(built);
  SurfaceDerivedConfig derived = *built;
  const config::Config& source = record->config;
  EXPECT_EQ(source.font_family.list.count, 2u);
  // Taken while the configuration exists; source refers into the record and must not be used after
  // the delete.
  std::string bindings = keybinds_text(source.keybind);
  std::string remaps_source = std::to_string(source.key_remap.mask);
  // From here on, a field that still pointed into the configuration would read freed memory, so
  // the checks on the snapshot have to follow this line.
  delete record;

  ASSERT_EQ(derived.font_family.list.count, 2u);
  EXPECT_EQ(derived.font_family.list[1], "Noto Sans Mono");
  EXPECT_EQ(derived.font_style_bold.name, "Heavy");
  EXPECT_EQ(derived.font_variation.count, 1u);
  EXPECT_EQ(derived.font_codepoint_map.count, 1u);
  EXPECT_TRUE(derived.adjust_cell_height.has_value());
  EXPECT_EQ(derived.title, "server");
  // The argument supplies four characters, space, tab and the two quotes, and U+0000 makes five.
  EXPECT_EQ(derived.selection_word_chars.count, 5u);  // U+0000 first
  ASSERT_EQ(derived.clipboard_codepoint_map.count, 1u);
  EXPECT_EQ(derived.clipboard_codepoint_map[0].replacement.text, "+");
  // Comparing the text covers the whole set at once; the two searches below rule out a match
  // between two texts that both lack the bindings.
  EXPECT_EQ(keybinds_text(derived.keybind), bindings);
  EXPECT_NE(bindings.find("ctrl+a>ctrl+b>x=text:hello"), std::string::npos) << bindings;
  EXPECT_NE(bindings.find("vim/j=csi:B"), std::string::npos) << bindings;
  EXPECT_EQ(std::to_string(derived.key_remap.mask), remaps_source);
  EXPECT_EQ(derived.mouse_scroll_multiplier.precision, 0.5);
  // Only precision was given, so discrete keeps its default of 3.
  EXPECT_EQ(derived.mouse_scroll_multiplier.discrete, 3);
  EXPECT_EQ(derived.font_size, 17.5f);
  EXPECT_TRUE(derived.mouse_hide_while_typing);
  EXPECT_EQ(derived.abnormal_command_exit_runtime, 900u);
  EXPECT_EQ(derived.window_width, 100u);
  EXPECT_EQ(derived.window_height, 0u);
  surface_derived_config_deinit(derived);
}

TEST(SurfaceDerivedConfigTest, DefaultLinkIsCompiled) {
  Derived d;
  ASSERT_EQ(d.derived.links.count, 1u);
  const SurfaceLink& link = d.derived.links[0];
  EXPECT_EQ(link.highlight, config::link_rule_default().highlight);
  EXPECT_EQ(link.action, config::LinkAction::open);
  EXPECT_TRUE(link_matches(link, "see https://example.com/a?b=c for more"));
  EXPECT_FALSE(link_matches(link, "nothing to open here"));
}

// A pattern that does not compile keeps the snapshot the surface has.
TEST(SurfaceDerivedConfigTest, BadLinkKeepsThePreviousSnapshot) {
  Derived d{"--keybind=ctrl+q=text:old", "--title=before"};
  TestConfig next;
  config::test_parse_argv(next, {"--keybind=ctrl+q=text:new", "--title=after"});
  // The first rule compiles and the second has an unclosed group, so the build fails on a list
  // that also has a usable entry.
  config::LinkRule rules[] = {config::link_rule_default(), {.regex = "(unclosed"}};
  next.config.link = config::List<config::LinkRule>{rules, 2, 2};

  std::string bindings = keybinds_text(d.derived.keybind);
  auto replaced = surface_derived_config_replace(d.derived, c_allocator(), next.config);
  // Detached before the assertions, since an early return from ASSERT_FALSE would otherwise
  // destroy next while its list still refers to the local array.
  next.config.link = {};
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error(), Error::EndPatternWithUnmatchedParenthesis);
  EXPECT_EQ(d.derived.title, "before");
  EXPECT_EQ(keybinds_text(d.derived.keybind), bindings);
  ASSERT_EQ(d.derived.links.count, 1u);
  EXPECT_TRUE(link_matches(d.derived.links[0], "https://example.com"));
}

TEST(SurfaceDerivedConfigTest, ReplaceInstallsTheNewSnapshot) {
  Derived d{"--title=before", "--font-family=A"};
  TestConfig next;
  config::test_parse_argv(next, {"--title=after", "--font-family=B"});
  // A plain copy kept only to compare the arena. The snapshot still belongs to d, so the copy is
  // not released and its strings are not read after the replace.
  SurfaceDerivedConfig before = d.derived;
  ASSERT_TRUE(surface_derived_config_replace(d.derived, c_allocator(), next.config));
  EXPECT_NE(d.derived.arena, before.arena);
  EXPECT_EQ(d.derived.title, "after");
  EXPECT_EQ(d.derived.font_family.list[0], "B");
}

TEST(SurfaceDerivedConfigTest, FontEqualityCoversEveryFontKey) {
  struct Case {
    std::string_view argument;
    bool equal;
  };
  // Font size and title do not take part in the comparison, so changing them leaves the snapshots
  // equal. Each other row changes one font or cell-metric key and has to make them differ.
  const Case cases[] = {
      {"--font-size=20", true},
      {"--title=x", true},
      {"--font-family=Other", false},
      {"--font-style-italic=Oblique", false},
      {"--font-variation-bold=wght=800", false},
      {"--font-codepoint-map=U+E000=Symbols", false},
      {"--font-synthetic-style=no-bold", false},
      {"--adjust-icon-height=2", false},
  };
  Derived base;
  for (const Case& c : cases) {
    Derived changed{c.argument};
    EXPECT_EQ(surface_derived_config_font_equal(base.derived, changed.derived), c.equal) << c.argument;
  }
}

// Every allocation that can fail is followed through: the error is
// OutOfMemory and nothing stays allocated.
TEST(SurfaceDerivedConfigTest, FailsCleanlyUnderFailingAllocator) {
  TestConfig record;
  config::test_parse_argv(record, {"--font-family=A", "--keybind=ctrl+a>x=text:hi", "--title=t",
                                   "--clipboard-codepoint-map=U+2500=-"});
  // Fails allocation 0, then 1, and so on, building from scratch each time, until the index lies
  // beyond the last allocation and the build succeeds. The number of allocations need not be
  // known, and the loop has no other exit.
  for (size_t index = 0;; ++index) {
    FailingAllocator failing{.fail_index = index};
    auto built = surface_derived_config_init(failing.allocator(), record.config);
    if (built) {
      // A success at index 0 would mean that the build never asked for memory and no failure was
      // tested.
      EXPECT_GT(index, 0u);
      surface_derived_config_deinit(*built);
      EXPECT_EQ(failing.live_bytes, 0u);
      break;
    }
    EXPECT_EQ(built.error(), Error::OutOfMemory) << index;
    // No snapshot is returned on failure, so the build itself has to free what it had allocated.
    EXPECT_EQ(failing.live_bytes, 0u) << index;
  }
}

}  // namespace
}  // namespace plinket::runtime
