/*
 * Pins the JSON text of an event, the stamping step and the rounding of times. Encoded text is
 * compared whole, so a changed key, field order or default shows up as a failure.
 */
#include "OrvaneApp/jobs/OrvaneEvent.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Kind = OrvaneEvent::Kind;

TEST(OrvaneEventEncoding, NewEventWritesOnlyItsRequiredKeys) {
  // Absent optional fields write no key at all, while the empty time and run are still written.
  EXPECT_EQ(QueryCodec::json(OrvaneEvent(Kind::bell).toJSON()),
            R"({"seq":0,"time":"","run":"","type":"bell","actor":{"kind":"app"}})");
}

TEST(OrvaneEventEncoding, FullEventKeepsFieldOrderAndRoundTrips) {
  OrvaneEvent event(Kind::settingsChanged);
  event.pane = "e621e1f8c36c495a93fc0c247a3e6e5f";
  event.window = 1;
  event.actor = OrvaneEvent::Actor::programIn("claude", "beef");
  // An empty title and an empty key list are present values, so both must reach the text and
  // survive the way back.
  event.untrusted = OrvaneEvent::Untrusted{.title = ""};
  event.keys = std::vector<std::string>{};
  event.source = "command";
  std::string text = QueryCodec::json(event.stamped(7, "2026-03-01T09:05:07.042Z", "r").toJSON());
  EXPECT_EQ(text,
            R"({"seq":7,"time":"2026-03-01T09:05:07.042Z","run":"r","type":"settings.changed",)"
            R"("pane":"e621e1f8c36c495a93fc0c247a3e6e5f","window":1,"actor":{"kind":"program","pane":"beef","program":"claude"},)"
            R"("untrusted":{"title":""},"keys":[],"source":"command"})");
  EXPECT_EQ(OrvaneEvent::fromJSON(*QueryCodec::parse(text)).value(), event.stamped(7, "2026-03-01T09:05:07.042Z", "r"));
}

TEST(OrvaneEventStamping, DropsAnUntrustedPartThatHoldsNothing) {
  OrvaneEvent event(Kind::paneFocused);
  event.untrusted = OrvaneEvent::Untrusted{};
  EXPECT_FALSE(event.stamped(1, "t", "r").untrusted.has_value());
  // Stamping works on a copy, so the event here still has its empty record and can be given a
  // directory.
  event.untrusted->directory = "";
  EXPECT_TRUE(event.stamped(1, "t", "r").untrusted.has_value());
}

TEST(OrvaneEventDecoding, TypesAreExactAndRequiredKeysPresent) {
  auto decode = [](std::string_view type, std::string_view actor = R"({"kind":"app"})") {
    return OrvaneEvent::fromJSON(*QueryCodec::parse(R"({"seq":1,"time":"t","run":"r","type":")" + std::string(type) +
                                                    R"(","actor":)" + std::string(actor) + "}"));
  };
  EXPECT_TRUE(decode("bell").has_value());
  EXPECT_FALSE(decode("Bell").has_value());
  EXPECT_FALSE(decode("terminal.exploded").has_value());
  // The actor's default kind does not stand in for a missing key when decoding.
  EXPECT_FALSE(decode("bell", "{}").has_value());
  EXPECT_EQ(OrvaneEvent::kindNamed("access.removed"), Kind::accessRemoved);
}

TEST(OrvaneEventTimes, DurationsTruncateAndTimestampsRound) {
  using namespace std::chrono;
  EXPECT_EQ(OrvaneEvent::milliseconds(1999999ns), 1u);
  EXPECT_EQ(OrvaneEvent::milliseconds(-5ns), 0u);
  // 41.6 ms rounds up to 42, whereas the duration above, just short of 2 ms, gives 1.
  auto time = sys_days{2026y / March / 1} + 9h + 5min + 7s + 41'600us;
  EXPECT_EQ(OrvaneEvent::timestamp(time), "2026-03-01T09:05:07.042Z");
  // Rounding comes before the split into date and time, so 999.6 ms carries through to the next
  // year.
  EXPECT_EQ(OrvaneEvent::timestamp(sys_days{2026y / December / 31} + 23h + 59min + 59s + 999'600us),
            "2027-01-01T00:00:00.000Z");
  // Years below 1000 are padded to four digits.
  EXPECT_EQ(QueryText::utcTime(sys_days{year{999} / January / 2}, true), "0999-01-02T00:00:00.000Z");
}

}  // namespace
}  // namespace orvane
