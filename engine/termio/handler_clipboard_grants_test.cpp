/*
 * Checks how grants are recorded, matched and used up, through the handler's functions and a real
 * grant list. One-time grants are put in with the terminal's own function, since the handler's
 * records permanent ones only. The fixture counts allocated bytes, so each test also proves that
 * its entries are freed.
 */
#include "engine/termio/handler_clipboard_grants.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"

namespace plinket::termio {
namespace {

std::span<const uint8_t> key_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The members depend on their order: the allocator is made from the failing one, which must
// therefore exist first.
struct GrantsFixture {
  FailingAllocator failing;
  Allocator allocator = failing.allocator();
  HandlerClipboardGrants grants;
  ~GrantsFixture() {
    // Must come before the count, as entries still in the list hold their password bytes.
    handler_clipboard_grants_clear(grants, allocator);
    EXPECT_EQ(failing.live_bytes, 0u);
  }
  bool check(std::string_view key, ClipboardGrantKind kind) {
    return handler_clipboard_grant_check(grants, allocator, key_of(key), kind);
  }
};

TEST(HandlerClipboardGrantsTest, PermanentGrantAllowsItsKindOnEveryCheck) {
  GrantsFixture f;
  ASSERT_TRUE(
      handler_clipboard_grant_permanent(f.grants, f.allocator, key_of("pw"), ClipboardGrantKind::read));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.check("pw", ClipboardGrantKind::read));
  EXPECT_FALSE(f.check("pw", ClipboardGrantKind::write));
  // A longer key and a prefix both fail, so the whole password has to match.
  EXPECT_FALSE(f.check("pw2", ClipboardGrantKind::read));
  EXPECT_FALSE(f.check("p", ClipboardGrantKind::read));
  ASSERT_TRUE(
      handler_clipboard_grant_permanent(f.grants, f.allocator, key_of("pw"), ClipboardGrantKind::write));
  EXPECT_TRUE(f.check("pw", ClipboardGrantKind::write));
  // The second grant for the same key joins the first entry instead of adding one.
  EXPECT_EQ(f.grants.entries.count, 1u);
}

TEST(HandlerClipboardGrantsTest, OneTimeGrantIsUsedUpByAnyCheck) {
  GrantsFixture f;
  // The flags say not for writing and once only, so this is a one-time read grant.
  ASSERT_TRUE(
      terminal::kitty_clipboard_record_grant(f.grants.entries, f.allocator, key_of("a"), false, true));
  ASSERT_TRUE(
      terminal::kitty_clipboard_record_grant(f.grants.entries, f.allocator, key_of("b"), false, true));
  // A check of the other kind uses it up too.
  EXPECT_FALSE(f.check("a", ClipboardGrantKind::write));
  EXPECT_FALSE(f.check("a", ClipboardGrantKind::read));
  EXPECT_TRUE(f.check("b", ClipboardGrantKind::read));
  EXPECT_FALSE(f.check("b", ClipboardGrantKind::read));
  EXPECT_EQ(f.grants.entries.count, 0u);
}

TEST(HandlerClipboardGrantsTest, PermanentGrantOutlivesAOneTimeGrantOfTheSameKey) {
  GrantsFixture f;
  ASSERT_TRUE(
      terminal::kitty_clipboard_record_grant(f.grants.entries, f.allocator, key_of("k"), false, true));
  // Recording the same key again lifts the one-time limit, so the second check below still
  // succeeds.
  ASSERT_TRUE(
      handler_clipboard_grant_permanent(f.grants, f.allocator, key_of("k"), ClipboardGrantKind::read));
  EXPECT_TRUE(f.check("k", ClipboardGrantKind::read));
  EXPECT_TRUE(f.check("k", ClipboardGrantKind::read));
}

TEST(HandlerClipboardGrantsTest, KeysOutsideOneTo128BytesAndFailedCopiesRecordNothing) {
  GrantsFixture f;
  // Success here means only that nothing failed: an empty key is passed over, not reported.
  ASSERT_TRUE(handler_clipboard_grant_permanent(f.grants, f.allocator, {}, ClipboardGrantKind::read));
  const std::string long_key(129, 'x');
  ASSERT_TRUE(
      handler_clipboard_grant_permanent(f.grants, f.allocator, key_of(long_key), ClipboardGrantKind::read));
  EXPECT_EQ(f.grants.entries.count, 0u);
  // Makes the very next allocation fail, counted from those already made.
  f.failing.fail_index = f.failing.allocations;
  Result<void> recorded =
      handler_clipboard_grant_permanent(f.grants, f.allocator, key_of("pw"), ClipboardGrantKind::read);
  ASSERT_FALSE(recorded);
  EXPECT_EQ(recorded.error(), Error::OutOfMemory);
  f.failing.fail_index = SIZE_MAX;
  EXPECT_FALSE(f.check("pw", ClipboardGrantKind::read));
}

}  // namespace
}  // namespace plinket::termio
