// Copies of records: deep, complete, independent of the source, and
// nothing left behind when memory runs out.
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/failing_allocator.h"
#include "engine/configuration/record/config.h"
#include "engine/configuration/record/config_test_util.h"
#include "engine/config/values/text_copy.h"

namespace plinket::config {
namespace {

// Checks `config_clone` by comparing a copy with a twin: a second record loaded with the same
// input, which stays readable after the source is released. `load_everything` fills keys and
// internal members, and the two `expect_` helpers compare them, keys through `config_key_equal`
// and members by hand. Byte-counting allocators bound the memory a copy takes, and a loop that
// fails one allocation after another checks that a failed `config_default` or `config_clone` holds
// no bytes.
void expect_keys_equal(const Config& a, const Config& b) {
  for (size_t i = 0; i < kConfigKeyCount; ++i) {
    auto key = static_cast<ConfigKey>(i);
    EXPECT_TRUE(config_key_equal(a, b, key)) << config_key_name(key);
  }
}

// The text goes into the record's own arena, as the record's invariant demands; a copy that kept
// this view would point into released memory once the source is gone.
std::string_view arena_text(const Config& config, std::string_view text) {
  return *text_copy(config_arena_allocator(config), text);
}

// A value of almost every kind that owns memory, and the members that are
// not keys.
void load_everything(TestConfig& record) {
  // Some rows are counted later: the two `font-family` rows leave a list of two, the `vim/j`
  // binding makes the single key table, and the palette entry comes after the 95 built-in ones.
  record.load({
      {"font-family", "A"},
      {"font-family", "B"},
      {"font-style", "Bold"},
      {"font-variation", "wght=700"},
      {"font-codepoint-map", "U+E000-U+E0FF,U+F000=Symbols"},
      {"clipboard-codepoint-map", "U+2500-U+257F=+"},
      {"clipboard-codepoint-map", "U+00A0=U+0020"},
      {"theme", "light:day,dark:night"},
      {"background-image", "/img.png"},
      {"selection-word-chars", " \t"},
      {"palette", "3=#123456"},
      {"command", "direct:vim -x"},
      {"initial-command", "bash -l"},
      {"env", "A=1"},
      {"input", "raw:hi"},
      {"title", "T"},
      {"working-directory", "/tmp"},
      {"keybind", "ctrl+a>n=new_window"},
      {"keybind", "ctrl+b=text:hi"},
      {"keybind", "ctrl+c=new_tab"},
      {"keybind", "chain=close_tab"},
      {"keybind", "vim/j=scroll_page_down"},
      {"key-remap", "ctrl=super"},
      {"command-palette-entry", "title:Hello,action:text:hey"},
      {"config-file", "?/x.conf"},
      {"custom-shader", "/s.glsl"},
      {"macos-icon-screen-color", "red,blue"},
      {"term", "xterm"},
      {"enquiry-response", "ok"},
      {"link", ""},
      {"quit-after-last-window-closed-delay", "1s"},
      {"window-position-x", "-5"},
      {"adjust-cell-width", "10%"},
      {"bold-color", "bright"},
      {"cursor-color", "cell-foreground"},
  });
  Config& c = record.config;
  Allocator arena = record.arena();
  // The first round gives the diagnostic a file location, the second, with its empty path, keeps
  // the default location, so both forms are cloned.
  for (auto [path, message] : {std::pair{"/p/c", "invalid field"}, std::pair{"", "unknown error"}}) {
    Diagnostic diagnostic;
    if (*path != '\0') diagnostic.location = {DiagnosticLocationKind::file, 0, arena_text(c, path), 12};
    diagnostic.key = arena_text(c, "foo");
    diagnostic.message = arena_text(c, message);
    ASSERT_TRUE(list_append(c._diagnostics.entries, arena, diagnostic));
    // One message goes in per entry, which lets `expect_members_equal` walk both lists with one
    // index.
    ASSERT_TRUE(list_append(c._diagnostics.messages, arena, arena_text(c, std::string("formatted ") + message)));
  }
  // The step below keeps only a span over this condition, so the condition itself has to live in
  // the arena for as long as the record does.
  auto* conditions = arena.create<Conditional>(Conditional{ConditionalKey::theme, ConditionalOp::eq, arena_text(c, "dark")});
  ASSERT_NE(conditions, nullptr);
  // The steps differ in what they own: text alone, text with a one-element condition span, a
  // diagnostic with its own strings, and nothing at all.
  for (ReplayStep step : {ReplayStep{ReplayStepKind::arg, arena_text(c, "--font-size=13"), {}, {}},
                          ReplayStep{ReplayStepKind::conditional_arg, arena_text(c, "--title=x"), {conditions, 1}, {}},
                          ReplayStep{ReplayStepKind::expand, arena_text(c, "/base"), {}, {}},
                          ReplayStep{ReplayStepKind::diagnostic, {}, {}, c._diagnostics.entries[0]},
                          ReplayStep{ReplayStepKind::dash_e, {}, {}, {}}}) {
    ASSERT_TRUE(list_append(c._replay_steps, arena, step));
  }
  // Both values differ from a default record's (`light` and 0), so a clone that left them out
  // would fail the comparison.
  c._conditional_state.theme = ConditionalTheme::dark;
  c._conditional_set = kConditionalSetTheme;
}

// Paths, keys and messages are string views, and `==` compares their characters, not their
// addresses; a deep copy therefore counts as equal.
bool diagnostics_equal(const Diagnostic& a, const Diagnostic& b) {
  return a.location.kind == b.location.kind && a.location.path == b.location.path &&
         a.location.line == b.location.line && a.location.index == b.location.index && a.key == b.key &&
         a.message == b.message;
}

void expect_members_equal(const Config& a, const Config& b) {
  // The counts are asserted, not just expected, because the loops index both records by the first
  // one's count. A failed assertion leaves this helper only; the calling test goes on.
  ASSERT_EQ(a._diagnostics.entries.count, b._diagnostics.entries.count);
  ASSERT_EQ(a._diagnostics.messages.count, b._diagnostics.messages.count);
  for (size_t i = 0; i < a._diagnostics.entries.count; ++i) {
    EXPECT_TRUE(diagnostics_equal(a._diagnostics.entries[i], b._diagnostics.entries[i])) << i;
    EXPECT_EQ(a._diagnostics.messages[i], b._diagnostics.messages[i]);
  }
  ASSERT_EQ(a._replay_steps.count, b._replay_steps.count);
  for (size_t i = 0; i < a._replay_steps.count; ++i) {
    const ReplayStep& x = a._replay_steps[i];
    const ReplayStep& y = b._replay_steps[i];
    EXPECT_EQ(x.kind, y.kind) << i;
    EXPECT_EQ(x.text, y.text) << i;
    ASSERT_EQ(x.conditions.size(), y.conditions.size()) << i;
    for (size_t k = 0; k < x.conditions.size(); ++k) EXPECT_EQ(x.conditions[k].value, y.conditions[k].value);
    EXPECT_TRUE(diagnostics_equal(x.diagnostic, y.diagnostic)) << i;
  }
  EXPECT_EQ(a._conditional_state.theme, b._conditional_state.theme);
  EXPECT_EQ(a._conditional_set, b._conditional_set);
}

TEST(ConfigClone, OfADefaultRecordOutlivesItsSource) {
  auto source = config_default(c_allocator());
  ASSERT_TRUE(source);
  auto copy = config_clone(c_allocator(), *source);
  ASSERT_TRUE(copy);
  // Released before the comparison, so the copy has to stand on its own memory.
  config_deinit(*source);
  TestConfig defaults;
  expect_keys_equal(*copy, defaults.config);
  config_deinit(*copy);
}

// A copy holds its source's collections alone: the defaults it would put
// there first, only to replace them, would stay in its arena (every
// application configuration is such a copy).
TEST(ConfigClone, OfADefaultRecordTakesNoMoreMemoryThanADefaultRecord) {
  // Each record gets its own counting allocator, so the live bytes of the two can be told apart.
  FailingAllocator defaults;
  auto source = config_default(defaults.allocator());
  ASSERT_TRUE(source);
  FailingAllocator copies;
  auto copy = config_clone(copies.allocator(), *source);
  ASSERT_TRUE(copy);
  EXPECT_LE(copies.live_bytes, defaults.live_bytes);
  config_deinit(*copy);
  config_deinit(*source);
}

// The source is released before the copy is read: a buffer the two shared
// would be read after its release.
TEST(ConfigClone, OfALoadedRecordSharesNothingWithIt) {
  // Stands in for the source, which is gone by the time the copy is compared.
  TestConfig twin;
  load_everything(twin);
  auto source = std::make_unique<TestConfig>();
  load_everything(*source);
  // The two flags a clone does not carry over are switched on here, so that finding them off in
  // the copy means something.
  source->config.font_family.replace_on_next = true;
  source->config._xdg_terminal_exec = true;

  auto copy = config_clone(c_allocator(), source->config);
  ASSERT_TRUE(copy);
  source.reset();
  expect_keys_equal(*copy, twin.config);
  expect_members_equal(*copy, twin.config);
  EXPECT_EQ(copy->keybind.tables.count, 1u);
  EXPECT_EQ(copy->command_palette_entry.count, 96u);
  // The 95 built-in entries take indexes 0 to 94, so the loaded one is at 95. `c_entries` holds C
  // strings, hence the comparison up to the terminator.
  EXPECT_STREQ(copy->command_palette_entry.c_entries[95].action, "text:hey");
  EXPECT_FALSE(copy->_xdg_terminal_exec);
  EXPECT_FALSE(copy->font_family.replace_on_next);
  ASSERT_TRUE(config_parse_field(config_arena_allocator(*copy), *copy, "font-family", "C"));
  // A and B were copied and C is appended, which makes 3; with `replace_on_next` carried over, C
  // would have replaced the other two.
  EXPECT_EQ(copy->font_family.list.count, 3u) << "the copy replaced its families";
  config_deinit(*copy);
}

TEST(ConfigClone, KeepsClearedBindingsCleared) {
  TestConfig source;
  ASSERT_TRUE(source.set("keybind", "clear"));
  auto copy = config_clone(c_allocator(), source.config);
  ASSERT_TRUE(copy);
  // A default record has 89 bindings here. The clone starts from the image, whose collections are
  // empty, so a cleared set is not filled again.
  EXPECT_EQ(copy->keybind.set.bindings.count, 0u);
  config_deinit(*copy);
}

// Each allocation in turn fails, until none does.
template <typename Make>
void expect_out_of_memory_at_each_allocation(Make make) {
  for (size_t fail_at = 0;; ++fail_at) {
    // Stops the loop if `make` never succeeds; 1000 is only a ceiling, and a maker with that many
    // allocations would need a higher one.
    ASSERT_LT(fail_at, 1000u);
    FailingAllocator failing;
    failing.fail_index = fail_at;
    Result<Config> made = make(failing.allocator());
    if (made) {
      // Success at index 0 would mean the maker got by without its first allocation, and then the
      // loop would have tested no failure.
      EXPECT_GT(fail_at, 0u);
      config_deinit(*made);
      EXPECT_EQ(failing.live_bytes, 0u);
      return;
    }
    EXPECT_EQ(made.error(), Error::OutOfMemory) << fail_at;
    // Measured straight after the failed call, with no cleanup by the caller: the maker itself
    // must have given back its arena.
    EXPECT_EQ(failing.live_bytes, 0u) << fail_at;
  }
}

TEST(ConfigDefault, OutOfMemoryLeavesNothing) {
  expect_out_of_memory_at_each_allocation([](const Allocator& parent) { return config_default(parent); });
}

TEST(ConfigClone, OutOfMemoryLeavesNothingAndTheSourceUntouched) {
  TestConfig twin;
  load_everything(twin);
  TestConfig source;
  load_everything(source);
  // The comparison runs after each attempt, failed or not, and before the result is returned, so
  // damage to the source shows at the allocation that led to it.
  expect_out_of_memory_at_each_allocation([&](const Allocator& parent) {
    Result<Config> copy = config_clone(parent, source.config);
    expect_keys_equal(source.config, twin.config);
    return copy;
  });
}

}  // namespace
}  // namespace plinket::config
