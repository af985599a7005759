/*
 * Checks the JSON text of replies and the way back from it. The encoding tests compare whole
 * strings, so key order and the absence of unset fields are part of what they hold fixed. The
 * decoding and streaming tests also send replies through text and expect an equal value back.
 */
#include "OrvaneApp/automation/QueryReply.h"

#include <gtest/gtest.h>


namespace orvane {
namespace {

std::string encoded(const QueryReply& reply) { return QueryCodec::json(reply.toJSON()); }

TEST(QueryReplyEncoding, BuildersWriteOnlyTheirKeysInOrder) {
  // The record is carried as a string, so it is escaped once more: the backslash and slash in the
  // input come out as an escaped backslash followed by an escaped slash.
  EXPECT_EQ(encoded(QueryReply::success(R"({"version":1,"p":"a\/b"})")),
            R"({"ok":true,"data":"{\"version\":1,\"p\":\"a\\\/b\"}"})");
  EXPECT_EQ(encoded(QueryReply::failure(-1700, "Bad.")), R"({"ok":false,"code":-1700,"message":"Bad."})");
  EXPECT_EQ(encoded(QueryReply::unsupportedVersion(3)),
            R"({"ok":false,"code":-10008,"message":"This Orvane does not speak version 3 of the orvane command's protocol.","versions":[2]})");
  EXPECT_EQ(encoded(QueryReply::notUnderstood()), R"({"ok":false,"code":-1700,"message":"The request was not understood."})");
}

TEST(QueryReplyEncoding, InvalidUtf8ResultBecomesReplacementCharacters) {
  QueryReply reply = QueryReply::success("{\"t\":\"\xff\xfe\"}");
  // Two bad bytes give two replacement characters, each three bytes long in UTF-8.
  EXPECT_EQ(*reply.data, "{\"t\":\"\xef\xbf\xbd\xef\xbf\xbd\"}");
}

TEST(QueryReplyDecoding, OkIsRequiredAndNullsAreAbsent) {
  auto decode = [](std::string_view text) { return QueryReply::fromJSON(*QueryCodec::parse(text)); };
  auto onlyOk = decode(R"({"ok":true})");
  ASSERT_TRUE(onlyOk.has_value());
  EXPECT_EQ(*onlyOk, QueryReply{.ok = true});
  EXPECT_FALSE(decode(R"({"data":"x"})").has_value());
  // A string is not converted to a boolean.
  EXPECT_FALSE(decode(R"({"ok":"yes"})").has_value());
  // An optional key may be null, which reads as absent, and an unknown key such as "extra" is
  // passed over.
  auto nullCode = decode(R"({"ok":false,"code":null,"message":"m","extra":[1]})");
  ASSERT_TRUE(nullCode.has_value());
  EXPECT_FALSE(nullCode->code.has_value());
  EXPECT_EQ(nullCode->message, "m");
  QueryReply full = QueryReply::unsupportedVersion(7);
  EXPECT_EQ(decode(encoded(full)).value(), full);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

TEST(QueryReplyStreaming, EachMessageCarriesOnePart) {
  QueryReply start = QueryReply::streaming(ActivityStreamStart{"r", false, 3});
  EXPECT_EQ(QueryCodec::json(start.toJSON()), R"({"ok":true,"stream":{"run":"r","missed":false,"latest":3}})");
  // The sequence number, time and run come from stamped(); the "app" actor appears without being
  // set here.
  QueryReply event = QueryReply::streaming(OrvaneEvent(OrvaneEvent::Kind::bell).stamped(4, "t", "r"));
  EXPECT_EQ(QueryCodec::json(event.toJSON()),
            R"({"ok":true,"event":{"seq":4,"time":"t","run":"r","type":"bell","actor":{"kind":"app"}}})");
  QueryReply output = QueryReply::streaming(RemoteOutput::ofExit(1));
  EXPECT_EQ(QueryCodec::json(output.toJSON()), R"({"ok":true,"output":{"exit":1}})");
  for (const QueryReply& reply : {start, event, output})
    EXPECT_EQ(QueryReply::fromJSON(*QueryCodec::parse(QueryCodec::json(reply.toJSON()))).value(), reply);
}

}  // namespace
}  // namespace orvane
