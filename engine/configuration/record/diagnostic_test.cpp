// The text form of diagnostics, the list with its messages, and the
// valid-values listing that ends some of them.
#include "engine/configuration/record/diagnostic.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/base/failing_allocator.h"
#include "engine/configuration/record/config.h"
#include "engine/configuration/record/valid_values.h"
#include "engine/config/values/test_arena.h"

namespace plinket::config {
namespace {

// The text is copied into the returned string because the writer's bytes come from the local
// arena, which ends with this call. The check is an EXPECT since an ASSERT returns without a value
// and so cannot be used in a function that returns one.
std::string formatted(const Diagnostic& diagnostic) {
  TestArena arena;
  ByteWriterGrowing text(arena.allocator);
  EXPECT_TRUE(diagnostic_format(diagnostic, text.writer));
  return std::string(byte_writer_growing_text(text));
}

// The rows keep the message fixed and vary the location and the key one at a time. The fourth row
// holds the special case: with a location but no key, a blank takes the place of the key part,
// giving "cli:3: invalid field".
TEST(DiagnosticFormat, ShapesByLocationAndKey) {
  struct Case {
    DiagnosticLocation location;
    std::string_view key;
    std::string_view text;
  } cases[] = {
      {{DiagnosticLocationKind::cli, 3, {}, 0}, "foo", "cli:3:foo: invalid field"},
      {{DiagnosticLocationKind::file, 0, "/p/c", 12}, "foo", "/p/c:12:foo: invalid field"},
      {{DiagnosticLocationKind::file, 0, "rel/c", 1}, "foo", "rel/c:1:foo: invalid field"},
      {{DiagnosticLocationKind::cli, 3, {}, 0}, "", "cli:3: invalid field"},
      {{}, "foo", "foo: invalid field"},
      {{}, "", "invalid field"},
  };
  for (const Case& row : cases) EXPECT_EQ(formatted(Diagnostic{row.location, row.key, "invalid field"}), row.text);
}

TEST(DiagnosticList, AppendKeepsMessageIWithEntryI) {
  TestArena arena;
  DiagnosticList list;
  ASSERT_TRUE(diagnostic_list_append(list, arena.allocator, Diagnostic{{}, "a", "first"}));
  ASSERT_TRUE(diagnostic_list_append(list, arena.allocator, Diagnostic{{DiagnosticLocationKind::cli, 2, {}, 0}, "", "second"}));
  ASSERT_EQ(list.messages.count, 2u);
  EXPECT_EQ(list.messages[0], "a: first");
  EXPECT_EQ(list.messages[1], "cli:2: second");
  // Reading one position past the view is allowed only because the terminator belongs to the
  // allocated text; the view's size leaves it out.
  EXPECT_EQ(list.messages[1].data()[list.messages[1].size()], '\0');
}

// Each round makes one append succeed and then lets a later allocation fail during the second
// append, so the lists can be checked with something in them to lose.
TEST(DiagnosticList, AppendWithoutMemoryChangesNeither) {
  for (size_t fail_at = 0; fail_at < 3; ++fail_at) {
    FailingAllocator failing;
    Arena arena;
    arena.parent = failing.allocator();
    arena.buffer_size = 0;  // every allocation reaches the parent
    Allocator allocator = arena_allocator(arena);
    DiagnosticList list;
    ASSERT_TRUE(diagnostic_list_append(list, allocator, Diagnostic{{}, "a", "kept"}));
    // The limit counts from the allocations already made, so the first append's do not use it up.
    // With `fail_at` 0 the second append's first allocation is the target, with 1 its second.
    failing.fail_index = failing.allocations + fail_at;
    auto appended = diagnostic_list_append(list, allocator, Diagnostic{{}, "b", "lost"});
    // An append that succeeds made too few allocations to reach `fail_at`, so higher values would
    // not fail either. The arena is released here because `break` skips the release below.
    if (appended) {
      arena_deinit(arena);
      break;
    }
    EXPECT_EQ(appended.error(), Error::OutOfMemory);
    EXPECT_EQ(list.entries.count, 1u) << fail_at;
    EXPECT_EQ(list.messages.count, 1u) << fail_at;
    // The kept entry lives until the arena is released, so the live byte count can reach zero only
    // after this.
    arena_deinit(arena);
    EXPECT_EQ(failing.live_bytes, 0u);
  }
}

TEST(DiagnosticMessages, Builders) {
  TestArena arena;
  EXPECT_EQ(*missing_command_message(arena.allocator, "-e"), "missing command after -e");
  EXPECT_EQ(*unknown_error_message(arena.allocator, Error::Overflow), "unknown error error.Overflow");
}

TEST(ValidValues, ValueRequiredMessages) {
  struct Case {
    std::string_view key;
    std::string_view message;
  } cases[] = {
      {"scrollbar", "value required, valid values are: system, never"},
      {"window-theme", "value required, valid values are: auto, system, light, dark, plinket"},
      {"window-decoration", "value required, valid values are: auto, client, server, none"},
      {"mouse-shift-capture", "value required, valid values are: false, true, always, never"},
      {"clipboard-read", "value required, valid values are: allow, deny, ask"},
      {"clipboard-write", "value required, valid values are: allow, deny, ask"},
      {"macos-shortcuts", "value required, valid values are: allow, deny, ask"},
      {"drag-handle", "value required, valid values are: always, auto, never"},
      {"font-size", "value required"},
      {"auto-update-channel", "value required"},
      {"freetype-load-flags", "value required"},
      {"Scrollbar", "value required"},
      {"nosuch", "value required"},
      {"_arena", "value required"},
  };
  // "Scrollbar" differs from the first row in its capital alone, which pins the matching of key
  // names as case-sensitive. A name that is no key still gets the plain message, not an error.
  for (const Case& row : cases) {
    TestArena arena;
    auto message = value_required_message(arena.allocator, row.key);
    ASSERT_TRUE(message) << row.key;
    EXPECT_EQ(*message, row.message);
    EXPECT_EQ(message->data()[message->size()], '\0');
  }
}

// 51 keys list their names, 112 distinct names in all.
TEST(ValidValues, ListsThePlainEnumerations) {
  size_t listed = 0;
  std::set<std::string> names;
  for (size_t i = 0; i < kConfigKeyCount; ++i) {
    TestArena arena;
    ByteWriterGrowing text(arena.allocator);
    ASSERT_TRUE(write_valid_values(config_key_name(static_cast<ConfigKey>(i)), text.writer));
    std::string_view written = byte_writer_growing_text(text);
    // A key without a listing succeeds and writes nothing, so it is skipped and not counted.
    if (written.empty()) continue;
    ++listed;
    constexpr std::string_view kLead = ", valid values are: ";
    ASSERT_TRUE(written.starts_with(kLead));
    written.remove_prefix(kLead.size());
    // Takes off one name and its separator at a time. For "system, never" the comma is at 6,
    // "system" is stored, 8 characters go and "never" remains for the line after the loop. The set
    // holds strings, not views, because the arena ends with each round.
    for (size_t comma; (comma = written.find(", ")) != std::string_view::npos; written.remove_prefix(comma + 2)) {
      names.emplace(written.substr(0, comma));
    }
    names.emplace(written);
  }
  EXPECT_EQ(listed, 51u);
  EXPECT_EQ(names.size(), 112u);
}

// The lead ", valid values are: " is 20 characters long, so the 8-byte buffer is too small before
// the first name is reached.
TEST(ValidValues, PassesTheWritersFailureOn) {
  uint8_t bytes[8];
  ByteWriter writer = byte_writer_fixed(bytes);
  auto written = write_valid_values("scrollbar", writer);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), Error::NoSpaceLeft);
}

}  // namespace
}  // namespace plinket::config
