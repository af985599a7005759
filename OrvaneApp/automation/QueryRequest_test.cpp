/*
 * Tests the decoding of requests, alone and as part of the path from a received frame to a reply.
 * One sweep puts wrong values into requests, remote requests and replies in turn. The helper
 * answer() chains the codec, the version check, the decoding and the validation, so the tests can
 * tell from the code or message which step refused.
 */
#include "OrvaneApp/automation/QueryRequest.h"

#include <gtest/gtest.h>

#include <functional>

#include "OrvaneApp/automation/QueryReply.h"
#include "OrvaneApp/remote/RemoteRequest.h"

namespace orvane {
namespace {

TEST(QueryRequestDecoding, BothKeysAreRequiredAndExtraKeysIgnored) {
  QueryRequest request{2, TerminalQuery{.verb = TerminalQuery::Verb::tail, .id = std::string("e621")}};
  std::string text = QueryCodec::json(request.toJSON());
  EXPECT_EQ(QueryRequest::fromJSON(*QueryCodec::parse(text)).value(), request);

  JsonIn withExtra = *QueryCodec::parse(text);
  // Added to the valid object, so the refusals below come from the erased key and not from this
  // one.
  withExtra["client"] = "x";
  EXPECT_TRUE(QueryRequest::fromJSON(withExtra).has_value());
  JsonIn noVersion = withExtra;
  noVersion.erase("version");
  EXPECT_FALSE(QueryRequest::fromJSON(noVersion).has_value());
  JsonIn noQuery = withExtra;
  noQuery.erase("query");
  EXPECT_FALSE(QueryRequest::fromJSON(noQuery).has_value());
  // The same body that failed to decode as a request still gives its version.
  EXPECT_EQ(QueryRequest::versionOf(noQuery), 2);
  EXPECT_FALSE(QueryRequest::versionOf(*QueryCodec::parse(R"({"version":"2"})")).has_value());
}

// Every member of a received object, replaced in turn by each hostile
// value, nested too: decoding answers with a value or a refusal, never a
// throw or undefined behaviour.
template <class Decode>
void sweepHostileValues(JsonIn valid, Decode decode) {
  // Covers wrong types, a broken UTF-8 string, a fraction, and numbers outside the signed 64-bit
  // range on both sides; 18446744073709551615 is the largest unsigned 64-bit value.
  const JsonIn hostile[] = {nullptr, "x", std::string("\xff"), 1.5, -1, 1e300, -1e300, 18446744073709551615ull,
                            INT64_MIN, JsonIn::array(), JsonIn::object(), true};
  // Walks objects only, so an array is replaced as a whole and its elements are not visited.
  std::function<void(JsonIn&)> visit = [&](JsonIn& node) {
    if (!node.is_object()) return;
    for (auto& [key, member] : node.items()) {
      JsonIn saved = member;
      for (const JsonIn& bad : hostile) {
        // `node` is a part of `valid`, so changing the member here changes the document that is
        // decoded next.
        member = bad;
        (void)decode(valid);
      }
      // Put back before going deeper, so that just one member is wrong at a time.
      member = saved;
      visit(member);
    }
  };
  visit(valid);
  // Shows that the walk restored each member: the document decodes again as it did at the start.
  EXPECT_TRUE(decode(valid).has_value());
}

TEST(QueryRequestDecoding, HostileValuesAreRefusedWithoutHarm) {
  // Fills many optional fields at once, because the sweep can only replace keys that are present
  // in the encoded text.
  TerminalQuery query{.verb = TerminalQuery::Verb::upload, .id = "abcd", .files = std::vector<std::string>{"/a"},
                      .pid = 3, .recent = 2, .since = 4, .types = std::vector<std::string>{"bell"}};
  sweepHostileValues(*QueryCodec::parse(QueryCodec::json(QueryRequest{2, query}.toJSON())), QueryRequest::fromJSON);

  RemoteRequest remote{2, {{"ls"}, std::string("aGk=")}};
  sweepHostileValues(*QueryCodec::parse(QueryCodec::json(remote.toJSON())), RemoteRequest::fromJSON);

  QueryReply reply = QueryReply::streaming(OrvaneEvent(OrvaneEvent::Kind::bell));
  // Adds a nested object, which gives the sweep another level to enter.
  reply.event->untrusted = OrvaneEvent::Untrusted{.title = "t"};
  sweepHostileValues(*QueryCodec::parse(QueryCodec::json(reply.toJSON())), QueryReply::fromJSON);
}

// The socket road in miniature: a request frame in, its reply frame out.
QueryReply answer(std::string_view frameBytes) {
  QueryCodec::Decoder decoder(QueryCodec::requestLimit);
  decoder.feed(frameBytes);
  auto body = decoder.next();
  if (!body) return QueryReply::failure(ReplyCode::malformed, body.error().description());
  // An incomplete frame yields no body; the empty text used instead is not JSON and ends as not
  // understood.
  std::optional<JsonIn> json = QueryCodec::parse(body->value_or(""));
  if (!json) return QueryReply::notUnderstood();
  std::optional<int64_t> version = QueryRequest::versionOf(*json);
  // A missing or non-integer version does not stop here but falls through to fromJSON, which
  // refuses it as not understood.
  if (version && *version != QueryRequest::currentVersion) return QueryReply::unsupportedVersion(*version);
  auto request = QueryRequest::fromJSON(*json);
  if (!request) return QueryReply::notUnderstood();
  if (auto valid = request->query.validate(); !valid) return QueryReply::failure(valid.error());
  return QueryReply::success(R"({"version":1})");
}

TEST(QueryRequestRoad, VersionIsCheckedBeforeTheQueryIsRead) {
  auto framed = [](const JsonOut& value) { return QueryCodec::frame(value, QueryCodec::requestLimit).value(); };
  // The verb is unknown in both bodies; only the version differs, so the two answers show which
  // check comes first.
  JsonOut future = {{"version", 3}, {"query", {{"verb", "teleport"}}}};
  EXPECT_EQ(answer(framed(future)).code, -10008);
  JsonOut garbled = {{"version", 2}, {"query", {{"verb", "teleport"}}}};
  EXPECT_EQ(answer(framed(garbled)).message, "The request was not understood.");
  QueryRequest tail{2, TerminalQuery{.verb = TerminalQuery::Verb::tail}};
  EXPECT_EQ(answer(framed(tail.toJSON())).message, "A terminal ID or @alias is required.");
  tail.query.id = "abcd";
  EXPECT_TRUE(answer(framed(tail.toJSON())).ok);
  // The four header bytes are 0x00400001, or 4194305, one more than 4 MiB. No body follows, so the
  // length alone is enough for the refusal. The explicit size keeps the zero bytes in the string.
  EXPECT_EQ(answer(std::string("\x00\x40\x00\x01", 4)).message, "A frame of 4194305 bytes is over the limit.");
  // The header announces two bytes, an opening brace and 0xff, so the frame is complete but its
  // body is not JSON.
  EXPECT_EQ(answer(std::string("\x00\x00\x00\x02{", 5) + "\xff").message, "The request was not understood.");
}

TEST(QueryRequestDecoding, OutOfRangeNumbersDoNotParseIntoIntegers) {
  for (std::string_view text : {R"({"version":1e400,"query":{}})", R"({"version":123456789012345678901234567890})"}) {
    std::optional<JsonIn> parsed = QueryCodec::parse(text);
    // The parser may refuse such a number or keep it in another form; in the second case it must
    // not come out as an integer.
    if (parsed) {
      EXPECT_FALSE(QueryRequest::versionOf(*parsed).has_value()) << text;
    }
  }
}

}  // namespace
}  // namespace orvane
