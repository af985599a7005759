/*
 * Sends kitty graphics commands through a terminal's input stream and checks the replies it writes
 * back along with the stored images, placements, frames and cursor. State builds up inside a host,
 * so later checks in a test rest on the commands before them, while table tests that need a clean
 * start build a new host per case. take_written empties the reply buffer, so a comparison covers
 * just what was written since the last take. Setup commands use q=2 to stay silent, and q=1 where
 * a failure should still show up as a reply.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/kitty/kitty_gfx_reply.h"
#include "engine/terminal/kitty/kitty_loading_image.h"
#include "engine/terminal/kitty/kitty_placement_test_util.h"
#include "engine/terminal/kitty/kitty_test_util.h"
#include "engine/terminal/kitty/stream_terminal_kitty_graphics_test_util.h"

namespace plinket::terminal {
namespace stream_terminal_kitty_graphics_test {

using namespace kitty_reply;

// The payload "AAAA" decodes to three zero bytes, exactly one 24-bit pixel, so s=1,v=1 is
// satisfied. One pixel still takes up a whole cell, which moves the cursor from column 0 to 1.
// With C=1 the second image is placed too, but the cursor stays at 1.
TEST(StreamTerminalKittyGraphics, TransmitAndDisplayRepliesAndMovesTheCursor) {
  KittyGraphicsHost host;
  host.gfx("a=T,f=24,s=1,v=1,i=1", "AAAA");
  EXPECT_EQ(host.take_written(), reply("i=1", kOk));
  EXPECT_EQ(host.screen().cursor.x, 1);
  host.gfx("a=T,f=24,s=1,v=1,i=2,C=1", "AAAA");
  EXPECT_EQ(host.take_written(), reply("i=2", kOk));
  EXPECT_EQ(host.screen().cursor.x, 1);
  EXPECT_EQ(host.placement_count(), 2u);
}

// A new host per action keeps one action's leftovers from affecting the next. The refusal repeats
// both keys, and q=2 silences even this error.
TEST(StreamTerminalKittyGraphics, IdAndNumberTogetherAreRefusedOnEveryAction) {
  for (std::string_view action : {"q", "t", "T", "p", "d", "f", "a", "c"}) {
    KittyGraphicsHost host;
    host.gfx("a=" + std::string(action) + ",i=1,I=2");
    EXPECT_EQ(host.take_written(), reply("i=1,I=2", kIdAndNumber)) << action;
    host.gfx("a=" + std::string(action) + ",i=1,I=2,q=2");
    EXPECT_EQ(host.take_written(), "") << action;
  }
}

// With a limit of 0 the command has no effect at all: no reply, not even an error, no image, and
// no cursor movement.
TEST(StreamTerminalKittyGraphics, StorageLimitZeroAnswersAndStoresNothing) {
  KittyGraphicsHost host;
  kitty_image_storage_set_limit(host.storage(), host.screen().allocator, host.screen(), 0);
  host.gfx("a=T,f=24,s=1,v=1,i=1", "AAAA");
  EXPECT_EQ(host.take_written(), "");
  EXPECT_EQ(host.storage().images.count, 0u);
  EXPECT_EQ(host.screen().cursor.x, 0);
}

TEST(StreamTerminalKittyGraphics, QueryStoresNothingAndImplicitIdsStaySilent) {
  KittyGraphicsHost host;
  host.gfx("a=q,f=24,s=1,v=1", "AAAA");
  EXPECT_EQ(host.take_written(), "");
  host.gfx("a=q,i=9,f=24,s=1,v=1", "AAAA");
  EXPECT_EQ(host.take_written(), reply("i=9", kOk));
  host.gfx("a=q,i=9,f=24,s=2,v=1", "AAAA");
  EXPECT_EQ(host.take_written(), reply("i=9", kInvalidData));
  EXPECT_EQ(host.storage().images.count, 0u);
  host.gfx("a=t,f=24,s=1,v=1", "AAAA");
  EXPECT_EQ(host.take_written(), "");
  EXPECT_EQ(host.storage().images.count, 1u);
  host.gfx("a=t,I=4,f=24,s=1,v=1", "AAAA");
  EXPECT_EQ(host.take_written(), reply("i=1,I=4", kOk));
}

// One column of three 24-bit pixels is 9 bytes, sent as three chunks of 3. Until the chunk with
// m=0 arrives, the image can't be looked up and nothing is answered. The reply then uses the id
// from the first chunk, as later chunks carry only m.
TEST(StreamTerminalKittyGraphics, ChunksReplyOnceAfterTheLast) {
  KittyGraphicsHost host;
  host.gfx("a=t,i=1,f=24,s=1,v=3,m=1", "AAAA");
  host.gfx("m=1", "AAAA");
  EXPECT_EQ(host.take_written(), "");
  EXPECT_EQ(host.image(1), nullptr);
  host.gfx("m=0", "AAAA");
  EXPECT_EQ(host.take_written(), reply("i=1", kOk));
  ASSERT_NE(host.image(1), nullptr);
  EXPECT_EQ(host.image(1)->data.size(), 9u);
  EXPECT_EQ(host.storage().loading, nullptr);
}

// The last chunk has no q key, so its success is silent only if the q=1 of the first chunk is kept
// with the partial image.
TEST(StreamTerminalKittyGraphics, QuietOfTheFirstChunkHoldsForTheLast) {
  KittyGraphicsHost host;
  host.gfx("a=t,i=1,f=24,s=1,v=2,m=1,q=1", "AAAA");
  host.gfx("m=0", "AAAA");
  EXPECT_EQ(host.take_written(), "");
  EXPECT_NE(host.image(1), nullptr);
}

TEST(StreamTerminalKittyGraphics, DeleteOrOtherMediumDropsThePartialImage) {
  KittyGraphicsHost host;
  host.gfx("a=t,i=1,f=24,s=1,v=2,m=1", "AAAA");
  // The delete names image 50, which does not exist, yet it still ends the unfinished upload of
  // image 1. The m=0 chunk after it then has nothing to complete.
  host.gfx("a=d,d=i,i=50");
  EXPECT_EQ(host.storage().loading, nullptr);
  host.gfx("m=0", "AAAA");
  EXPECT_EQ(host.image(1), nullptr);

  // Image 5 is complete before its second upload starts in chunks. When the command for image 6
  // breaks that upload off, the earlier image 5 is not brought back.
  host.store(5);
  host.gfx("a=t,i=5,f=24,s=1,v=2,m=1", "AAAA");
  host.gfx("a=t,t=f,i=6,f=24,s=1,v=1", base64(as_bytes("/nonexistent/kitty-image")));
  EXPECT_EQ(host.storage().loading, nullptr);
  EXPECT_EQ(host.image(5), nullptr);
  // Searches instead of comparing the whole text, since nothing has been taken from the buffer
  // since the test began and earlier commands may have written to it.
  EXPECT_NE(host.take_written().find("i=6;EINVAL"), std::string::npos);
}

// A payload that is not base64 is answered by its id, quiet aside, and a
// chunk of it ends the image it was part of.
TEST(StreamTerminalKittyGraphics, APayloadThatIsNotBase64IsAnsweredAndEndsItsImage) {
  KittyGraphicsHost host;
  const struct {
    const char* keys;
    std::string answer;
  } cases[] = {
      {"a=t,i=9,f=24,s=1,v=1", "\x1b_Gi=9;EINVAL: invalid data\x1b\\"},
      {"a=T,I=4,f=24,s=1,v=1", "\x1b_GI=4;EINVAL: invalid data\x1b\\"},
      {"a=t,i=9,f=24,s=1,v=1,q=1", "\x1b_Gi=9;EINVAL: invalid data\x1b\\"},
      {"a=t,i=9,f=24,s=1,v=1,q=2", ""},
  };
  // "!" is not a base64 character, so decoding fails whatever the keys say. q=1 hides successes
  // only, so its case still expects the error; q=2 hides both.
  for (const auto& c : cases) {
    host.gfx(c.keys, "!!!!");
    EXPECT_EQ(host.take_written(), c.answer) << c.keys;
  }
  // The first chunk is valid and the second is not. The closing chunk would bring the total to the
  // 6 bytes that s=1,v=2 needs, so image 1 would appear if the bad chunk had merely been skipped.
  host.gfx("a=t,i=1,f=24,s=1,v=2,m=1", "AAAA");
  host.gfx("m=1", "!!!!");
  EXPECT_EQ(host.storage().loading, nullptr);
  host.gfx("m=0", "AAAA");
  EXPECT_EQ(host.image(1), nullptr);
}

TEST(StreamTerminalKittyGraphics, RetransmittingAShownImageRemovesItsPlacements) {
  KittyGraphicsHost host;
  // Taken before the first placement, so that the equal count at the end proves the removed
  // placement gave its tracked pin back.
  const size_t pins = test_tracked_pins(host.screen());
  host.gfx("a=T,q=2,i=7,s=1,v=1", rgba_payload(1, 1));
  EXPECT_EQ(host.placement_count(), 1u);
  // a=t stores without displaying, so the new 2 × 1 image starts with no placement and the one
  // made by a=T is gone.
  host.gfx("a=t,i=7,s=2,v=1", rgba_payload(2, 1));
  EXPECT_EQ(host.take_written(), reply("i=7", kOk));
  EXPECT_EQ(host.placement_count(), 0u);
  EXPECT_EQ(host.image(7)->width, 2u);
  EXPECT_EQ(test_tracked_pins(host.screen()), pins);
}

// Cells are 10 × 20 pixels, so 20 × 20 covers two columns and one row, and 10 × 60 one column and
// three rows. The cursor ends on the placement's last row, just right of it. From column 79 two
// cells reach the edge, so it goes to column 0 of the next row instead of waiting there with a
// pending wrap.
TEST(StreamTerminalKittyGraphics, CursorMovesPastThePlacement) {
  struct Case {
    std::string_view name;
    std::string_view cursor;  // CUP, 1-based
    uint32_t width;
    uint32_t height;
    uint16_t x;
    uint16_t y;
  };
  const Case cases[] = {
      {"two cells wide", "\x1b[1;1H", 20, 20, 2, 0},
      {"three rows at the bottom", "\x1b[24;1H", 10, 60, 1, 23},
      {"reaching the last column", "\x1b[6;79H", 20, 20, 0, 6},
  };
  for (const Case& c : cases) {
    KittyGraphicsHost host;
    // The X on the third row is a marker for scrolling. Three rows starting on the last row need
    // two more lines, which moves the marker from text row 2 to row 0.
    host.feed("\x1b[3;1HX");
    host.store(1, c.width, c.height);
    host.feed(c.cursor);
    host.gfx("a=p,i=1,q=2");
    EXPECT_EQ(host.screen().cursor.x, c.x) << c.name;
    EXPECT_EQ(host.screen().cursor.y, c.y) << c.name;
    EXPECT_FALSE(host.screen().cursor.pending_wrap) << c.name;
    // Only the placement three rows high scrolls the screen, twice.
    EXPECT_EQ(host.text()[c.height == 60 ? 0 : 2], "X") << c.name;
  }
}

TEST(StreamTerminalKittyGraphics, ParentWithoutPlacementIdPrefersAnExternalOne) {
  KittyGraphicsHost host;
  host.store(1);
  host.store(2);
  KittyImageStorage& storage = host.storage();
  // The larger internal id is used first, so picking the oldest placement as parent would give 9
  // and picking the smallest id gives 4.
  for (uint32_t internal : {9u, 4u}) {
    storage.next_internal_placement_id = internal;
    host.gfx("a=p,i=1,C=1,q=2");
  }
  host.gfx("a=p,i=1,p=7,C=1,q=2");
  // P=1 names image 1 without a placement id, leaving the choice among 9, 4 and the external 7.
  // Under q=1 an error would still be written, so the empty reply shows that the parent was
  // accepted.
  host.gfx("a=p,i=2,p=1,P=1,q=1");
  EXPECT_EQ(host.take_written(), "");
  std::optional<KittyPlacement> child =
      kitty_placement_map_get(storage.placements, {2, 1, KittyPlacementIdKind::external});
  ASSERT_TRUE(child);
  EXPECT_EQ(child->location.parent, (KittyPlacementKey{1, 7, KittyPlacementIdKind::external}));
  // Without an external placement the smallest internal id is the parent.
  host.gfx("a=d,d=i,i=1,p=7");
  host.gfx("a=p,i=2,p=2,P=1,q=1");
  child = kitty_placement_map_get(storage.placements, {2, 2, KittyPlacementIdKind::external});
  ASSERT_TRUE(child);
  EXPECT_EQ(child->location.parent, (KittyPlacementKey{1, 4, KittyPlacementIdKind::internal}));
}

TEST(StreamTerminalKittyGraphics, ParentChainRules) {
  KittyGraphicsHost host;
  host.store(1);
  host.gfx("a=p,i=1,p=1,q=1");
  // Builds a chain in which placement k hangs from k - 1. Placement 9 has eight ancestors and is
  // accepted; placement 10 would have nine and is refused.
  for (uint32_t k = 2; k <= 9; ++k) {
    host.gfx("a=p,i=1,q=1,p=" + std::to_string(k) + ",P=1,Q=" + std::to_string(k - 1));
  }
  EXPECT_EQ(host.take_written(), "");
  EXPECT_TRUE(host.has_placement(1, 9));
  host.gfx("a=p,i=1,p=10,P=1,Q=9");
  EXPECT_EQ(host.take_written(), reply("i=1,p=10", kParentTooDeep));
  EXPECT_FALSE(host.has_placement(1, 10));
  host.gfx("a=p,i=1,p=5,P=1,Q=5");
  EXPECT_EQ(host.take_written(), reply("i=1,p=5", kOwnParent));
  // Placement 4 already descends from 3, so making it the parent of 3 would close a loop.
  host.gfx("a=p,i=1,p=3,P=1,Q=4");
  EXPECT_EQ(host.take_written(), reply("i=1,p=3", kParentCycle));
  host.gfx("a=p,i=1,U=1,P=1");
  EXPECT_EQ(host.take_written(), reply("i=1", kVirtualWithParent));
  host.gfx("a=p,i=1,P=3");
  EXPECT_EQ(host.take_written(), reply("i=1", kParentImageNotFound));
  host.gfx("a=p,i=1,P=1,Q=77");
  EXPECT_EQ(host.take_written(), reply("i=1", kParentPlacementNotFound));
  host.gfx("a=p,i=8");
  EXPECT_EQ(host.take_written(), reply("i=8", kImageNotFound));
  // Deleting the root removes the whole chain.
  host.gfx("a=d,d=i,i=1,p=1");
  EXPECT_EQ(host.placement_count(), 0u);
}

// Image 1 placed at cell (1, 1) and image 2 at (5, 3) (1-based, 2 × 1
// cells each), image 3 never placed.
struct DeleteFixture : KittyGraphicsHost {
  // Both placements get the external id 1, which state() looks for. Only image 1 has a z, 4, so
  // the selectors by z can tell the two apart; image 2 stays at 0. Placing image 2 leaves the
  // cursor at column 7, just past its columns 5 and 6.
  DeleteFixture() {
    store(1, 20, 20);
    store(2, 20, 20);
    store(3);
    feed("\x1b[1;1H");
    gfx("a=p,i=1,p=1,z=4,q=2");
    feed("\x1b[3;5H");
    gfx("a=p,i=2,p=1,q=2");
  }
  // One character per image in id order: "P-i" means image 1 is placed, image 2 is gone and image
  // 3 is stored without a placement.
  std::string state() {
    std::string out;
    for (uint32_t id : {1u, 2u, 3u}) {
      out += image(id) == nullptr ? "-" : has_placement(id, 1) ? "P" : "i";
    }
    return out;
  }
};

TEST(StreamTerminalKittyGraphics, DeleteBySelector) {
  struct Case {
    std::string_view keys;
    std::string_view after;  // per image: P placed, i stored unplaced, - gone
  };
  // A lower-case selector removes placements and keeps the image data; the upper-case one also
  // frees images. "d=A" spares image 3 because it had no placement to remove, and "d=I,i=1,p=2"
  // frees nothing because no placement matches. Column 6 hits the second cell of image 2, while
  // column 3 just misses image 1. For r and R, x and y are the first and last image id, so the
  // reversed range 10 to 5 matches nothing.
  const Case cases[] = {
      {"d=a", "iii"},        {"d=A", "--i"},        {"d=i,i=1", "iPi"},    {"d=I,i=3", "PP-"},
      {"d=I,i=1,p=2", "PPi"}, {"d=I,i=1,p=1", "-Pi"}, {"d=p,x=2,y=1", "iPi"}, {"d=P,x=6,y=3", "P-i"},
      {"d=p,x=3,y=1", "PPi"}, {"d=q,x=1,y=1,z=4", "iPi"}, {"d=q,x=1,y=1,z=3", "PPi"}, {"d=x,x=6", "Pii"},
      {"d=y,y=3", "Pii"},    {"d=Y,y=3", "P-i"},    {"d=r,x=10,y=5", "PPi"}, {"d=R,x=2,y=3", "P--"},
      {"d=R,x=1,y=4294967295", "---"}, {"d=z,z=4", "iPi"}, {"d=Z,z=0", "P-i"}, {"d=c", "PPi"},
  };
  for (const Case& c : cases) {
    DeleteFixture host;
    host.gfx("a=d," + std::string(c.keys));
    EXPECT_EQ(host.state(), c.after) << c.keys;
    EXPECT_EQ(host.take_written(), "") << c.keys;
  }
}

TEST(StreamTerminalKittyGraphics, DeleteNewestNumberAndSparedVirtualPlacements) {
  KittyGraphicsHost host;
  // Two uploads with the same number create two images, ids 1 and 2. Deleting by number takes only
  // the newer one.
  host.gfx("a=t,q=2,I=3,s=1,v=1", rgba_payload(1, 1));
  host.gfx("a=t,q=2,I=3,s=1,v=1", rgba_payload(1, 1));
  host.gfx("a=d,d=N,I=3");
  EXPECT_NE(host.image(1), nullptr);
  EXPECT_EQ(host.image(2), nullptr);
  // A virtual placement has no cell of its own on the screen, and a delete by z leaves it alone
  // although its z is 0 as well.
  host.gfx("a=p,i=1,U=1,q=2");
  host.gfx("a=d,d=z,z=0");
  EXPECT_EQ(host.placement_count(), 1u);
  host.feed("\x1b[5;5H");
  // C=1 leaves the cursor on the placement's own cell; otherwise it would move one column right
  // and d=c would miss.
  host.gfx("a=p,i=1,p=3,q=2,C=1");
  host.gfx("a=d,d=c");
  EXPECT_FALSE(host.has_placement(1, 3));
}

// Cell coordinates are 1-based, so 0 names no cell. Such deletes write to the log, and the
// unchanged "PPi" shows that neither a placement nor an image was lost.
TEST(StreamTerminalKittyGraphics, DeleteWithZeroCoordinatesLogsAndRemovesNothing) {
  struct Case {
    std::string_view keys;
    std::string_view log;
  };
  const Case cases[] = {
      {"d=p,x=0,y=1", "delete intersect cell coords must be at least 1"},
      {"d=x,x=0", "delete column must be greater than zero"},
      {"d=y,y=0", "delete row must be greater than zero"},
      {"d=f", "delete animation frames requires image id or number"},
      {"d=f,i=9", "delete animation frames for unknown image id=9 number=0"},
  };
  for (const Case& c : cases) {
    DeleteFixture host;
    std::string log = kitty_log_of([&] { host.gfx("a=d," + std::string(c.keys)); });
    EXPECT_NE(log.find(c.log), std::string::npos) << c.keys << ": " << log;
    EXPECT_EQ(host.state(), "PPi") << c.keys;
  }
}

constexpr uint32_t kRed = 0xff0000ff;
constexpr uint32_t kGreen = 0x00ff00ff;
constexpr uint32_t kBlue = 0x0000ffff;

// Packs the first four bytes with red on top, the same order as the colour constants. The span
// must hold at least one pixel.
uint32_t first_pixel(std::span<const uint8_t> pixels) {
  return uint32_t(pixels[0]) << 24 | uint32_t(pixels[1]) << 16 | uint32_t(pixels[2]) << 8 | pixels[3];
}

// Image 1, 2 × 2 red pixels.
struct FrameFixture : KittyGraphicsHost {
  FrameFixture() { gfx("a=t,q=2,i=1,s=2,v=2", rgba_payload(2, 2, kRed)); }
  // Sends a frame in a single command. The caller's keys come before the size, and the payload is
  // generated from that size, so the two agree.
  void frame(std::string_view keys, uint32_t width, uint32_t height, uint32_t rgba) {
    gfx("a=f,i=1," + std::string(keys) + ",s=" + std::to_string(width) + ",v=" + std::to_string(height),
        rgba_payload(width, height, rgba));
  }
  // Frame 1 is the image's own data, so frames[0] is frame 2. Call this only after a frame has
  // been added, since the animation pointer may be null before that.
  const KittyAnimation& animation() { return *image(1)->animation; }
};

TEST(StreamTerminalKittyGraphics, FramesAppendEditAndCheckTheirSize) {
  FrameFixture host;
  // Frame 5 would leave a gap after frame 1, so the data is appended as frame 2 and the reply
  // names that number. No z was given, which yields the default gap of 40.
  host.frame("r=5,X=1", 2, 2, kGreen);
  EXPECT_EQ(host.take_written(), reply("i=1,r=2", kOk));
  EXPECT_EQ(host.frames(1), 2u);
  EXPECT_EQ(host.animation().frames[0].gap, 40u);
  EXPECT_EQ(first_pixel(host.animation().frames[0].pixels), kGreen);
  host.frame("r=1,X=1", 1, 1, kBlue);
  EXPECT_EQ(host.take_written(), reply("i=1,r=1", kOk));
  EXPECT_EQ(first_pixel(host.image(1)->data), kBlue);
  EXPECT_EQ(host.frames(1), 2u);
  // A negative z is stored as a gap of 0.
  host.frame("z=-5,c=1", 1, 1, 0);
  EXPECT_EQ(host.take_written(), reply("i=1,r=3", kOk));
  // A transparent frame over the base frame leaves it showing.
  EXPECT_EQ(first_pixel(host.animation().frames[1].pixels), kBlue);
  EXPECT_EQ(host.animation().frames[1].gap, 0u);
  host.frame("r=0", 3, 1, kGreen);
  EXPECT_EQ(host.take_written(), reply("i=1", kFrameTooLarge));
  // x=2 lies just outside a frame two pixels wide. The edit is accepted and answered, yet no pixel
  // changes.
  host.frame("r=2,x=2", 1, 1, kRed);
  EXPECT_EQ(host.take_written(), reply("i=1,r=2", kOk));
  EXPECT_EQ(first_pixel(host.animation().frames[0].pixels), kGreen);
  host.frame("c=7", 1, 1, kRed);
  EXPECT_EQ(host.take_written(), reply("i=1", kBaseFrameNotFound));
  host.gfx("a=f,i=4,s=1,v=1", rgba_payload(1, 1));
  EXPECT_EQ(host.take_written(), reply("i=4", kImageNotFound));
  // Without an id the failure has nobody to be addressed to and stays silent. The frame count of 3
  // shows that none of the refused commands added a frame.
  host.gfx("a=f,s=1,v=1", rgba_payload(1, 1));
  EXPECT_EQ(host.take_written(), "");
  EXPECT_EQ(host.frames(1), 3u);
}

TEST(StreamTerminalKittyGraphics, FrameInChunksAndBlended) {
  FrameFixture host;
  // The area of 2 × 1 RGBA pixels needs 8 bytes, and each chunk brings 4. Without X=1 the pixels
  // are blended: at alpha 128 of 255, red keeps 127 (0x7f), blue gets 128 (0x80), and the result
  // is opaque.
  host.gfx("a=f,i=1,r=1,s=2,v=1,m=1", rgba_payload(1, 1, 0x0000ff80));
  host.gfx("m=0", rgba_payload(1, 1, 0x0000ff80));
  EXPECT_EQ(host.take_written(), reply("i=1,r=1", kOk));
  // Half-transparent blue over opaque red.
  EXPECT_EQ(first_pixel(host.image(1)->data), 0x7f0080ffu);
}

TEST(StreamTerminalKittyGraphics, DeleteFrames) {
  FrameFixture host;
  host.frame("X=1", 2, 2, kGreen);
  host.frame("X=1", 2, 2, kBlue);
  const uint64_t before = host.storage().total_bytes;
  // Removing frame 1 makes frame 2 the image's own data, hence green. One 2 × 2 RGBA frame is 16
  // bytes, which is what the total drops by.
  host.gfx("a=d,d=f,i=1,r=1");
  EXPECT_EQ(host.frames(1), 2u);
  EXPECT_EQ(first_pixel(host.image(1)->data), kGreen);
  EXPECT_EQ(host.storage().total_bytes, before - 16);
  // Frame number 9 is past the end, yet a frame is still removed. Once a single frame is left, d=f
  // keeps the image and only d=F frees it.
  host.gfx("a=d,d=f,i=1,r=9");
  EXPECT_EQ(host.frames(1), 1u);
  host.gfx("a=d,d=f,i=1");
  EXPECT_NE(host.image(1), nullptr);
  host.gfx("a=d,d=F,i=1");
  EXPECT_EQ(host.image(1), nullptr);
  EXPECT_EQ(host.storage().total_bytes, 0u);
}

TEST(StreamTerminalKittyGraphics, ComposeChecksItsRectangles) {
  FrameFixture host;
  host.frame("X=1", 2, 2, kGreen);
  host.take_written();
  struct Case {
    std::string_view keys;
    std::string_view message;
  };
  // r with X, Y is the source and c with x, y the destination, on 2 × 2 frames. Within one frame
  // the rectangles must not overlap: x=1 puts a single pixel beside its source, while leaving out
  // x puts it on top. 4294967295 + 2 would wrap to 1 in 32 bits and look in range, so those cases
  // need a wider sum.
  const Case cases[] = {
      {"r=1,c=1,w=1,h=1,x=1", kOk},
      {"r=1,c=1,w=2,h=1,x=1", kDestinationOutOfBounds},
      {"r=1,c=1,w=1,h=1", kRectanglesOverlap},
      {"r=1,c=1,x=4294967295,w=2", kDestinationOutOfBounds},
      {"r=1,c=2,X=4294967295,w=2,h=1", kSourceOutOfBounds},
      {"r=0,c=1", kSourceFrameNotFound},
      {"r=1,c=3", kDestinationFrameNotFound},
  };
  for (const Case& c : cases) {
    host.gfx("a=c,i=1," + std::string(c.keys));
    EXPECT_EQ(host.take_written(), reply("i=1", c.message)) << c.keys;
  }
  host.gfx("a=c,i=1,r=2,c=1,C=1");
  EXPECT_EQ(first_pixel(host.image(1)->data), kGreen);
}

TEST(StreamTerminalKittyGraphics, ControlAnimation) {
  FrameFixture host;
  host.frame("X=1", 2, 2, kGreen);
  host.take_written();
  host.gfx("a=a,i=1,c=9");
  EXPECT_EQ(host.take_written(), "");
  EXPECT_EQ(host.animation().current_frame, 0u);
  // Frame numbers count from 1 in the command and from 0 in the state, so c=2 is stored as 1. v=3
  // is stored as 2 loops, and r=2 with z=70 sets the gap of frames[0].
  host.gfx("a=a,i=1,c=2,s=3,v=3,r=2,z=70");
  EXPECT_EQ(host.take_written(), "");
  EXPECT_EQ(host.animation().current_frame, 1u);
  EXPECT_EQ(host.animation().state, KittyAnimationState::running);
  EXPECT_EQ(host.animation().loops, 2u);
  EXPECT_EQ(host.animation().frames[0].gap, 70u);
  host.gfx("a=a,i=5");
  EXPECT_EQ(host.take_written(), reply("i=5", kImageNotFound));
}

// Adds up the bytes anew from the stored images, to compare with the total that the storage keeps
// as it goes.
uint64_t counted_bytes(KittyImageStorage& storage) {
  uint64_t total = 0;
  for (const KittyImage& image : indexed_map_values(storage.images)) total += kitty_image_counted_bytes(image);
  return total;
}

TEST(StreamTerminalKittyGraphics, EveryAllocationFailureRepliesAndLeaksNothing) {
  bool out_of_memory = false;
  for (size_t k = 0; k < 64; ++k) {
    KittyGraphicsHost host;
    host.t.general.fail_all_after = false;
    // Counts from the allocations already made during setup, so k = 0 hits the first one the
    // commands make. The storage total must match its images wherever the failure falls.
    host.t.general.fail_index = host.t.general.allocations + k;
    host.gfx("a=T,i=1,s=2,v=2", rgba_payload(2, 2, kRed));
    host.gfx("a=f,i=1,s=1,v=1", rgba_payload(1, 1, kGreen));
    const std::string written = host.take_written();
    out_of_memory = out_of_memory || written.find(kOutOfMemory) != std::string::npos;
    EXPECT_EQ(host.storage().total_bytes, counted_bytes(host.storage())) << k;
    EXPECT_EQ(host.storage().loading, nullptr) << k;
  }
  // Guards the sweep itself: if no k led to an out-of-memory reply, the checks in the loop would
  // have passed without testing a failure.
  EXPECT_TRUE(out_of_memory);
}

}  // namespace stream_terminal_kitty_graphics_test
}  // namespace plinket::terminal
