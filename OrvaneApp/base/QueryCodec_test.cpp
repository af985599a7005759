/*
 * Exercises the codec from both ends: byte streams fed to a Decoder, values written as frames, and
 * JSON parsed and read through Fields. A frame is a four-byte length, highest byte first, followed
 * by that many bytes of body. The decoder tests feed chunks and then call next(), whose result has
 * two layers: the outer one fails on a refused length, the inner one is empty while a frame is
 * incomplete. The expected byte counts follow from this layout, so a change to it affects most of
 * the tests.
 */
#include "OrvaneApp/base/QueryCodec.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvane {
namespace {

using QueryCodec::Decoder;
using QueryCodec::Failure;

// Builds the length prefix by hand, so the decoder is tested independently of the writer. The
// casts keep the low eight bits: 300 gives 00 00 01 2c.
std::string header(uint32_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
}

TEST(QueryCodecDecoder, HeaderOverTheLimitFailsOnceItsFourBytesArrive) {
  Decoder decoder(QueryCodec::requestLimit);
  std::string bytes = header(QueryCodec::requestLimit + 1);
  for (int i = 0; i < 3; ++i) {
    decoder.feed(bytes.substr(i, 1));
    auto next = decoder.next();
    ASSERT_TRUE(next.has_value());
    // Three bytes cannot settle the length, so the decoder reports an incomplete frame, not a
    // failure.
    EXPECT_FALSE(next->has_value());
  }
  decoder.feed(bytes.substr(3, 1));
  auto next = decoder.next();
  ASSERT_FALSE(next.has_value());
  EXPECT_EQ(next.error(), Failure{QueryCodec::requestLimit + 1});
  EXPECT_EQ(next.error().description(), "A frame of 4194305 bytes is over the limit.");
  // The refused header is not consumed: its four bytes remain in the buffer.
  EXPECT_EQ(decoder.buffered(), 4u);
}

TEST(QueryCodecDecoder, FrameOfExactlyTheLimitIsReturnedWhenComplete) {
  Decoder decoder(8);
  // Seven of eight body bytes: a length equal to the limit is accepted, yet nothing comes out
  // until the last byte arrives.
  decoder.feed(header(8) + "1234567");
  EXPECT_FALSE(decoder.next().value().has_value());
  decoder.feed("8");
  EXPECT_EQ(decoder.next().value(), std::optional<std::string>("12345678"));
  EXPECT_EQ(decoder.buffered(), 0u);
}

TEST(QueryCodecDecoder, EmptyFrameIsAnEmptyBody) {
  Decoder decoder(8);
  decoder.feed(header(0));
  // An empty string, not an empty optional, so a zero-length body stays distinct from "nothing
  // yet".
  EXPECT_EQ(decoder.next().value(), std::optional<std::string>(""));
}

TEST(QueryCodecDecoder, FramesInOneChunkComeOutOneByOneAndAPartialOneStays) {
  Decoder decoder(100);
  decoder.feed(header(2) + "{}" + header(3) + "[1]" + header(5) + "[1");
  EXPECT_EQ(decoder.next().value(), std::optional<std::string>("{}"));
  EXPECT_EQ(decoder.next().value(), std::optional<std::string>("[1]"));
  EXPECT_FALSE(decoder.next().value().has_value());
  // Four header bytes plus the two of "[1" wait here; the next three complete the five-byte body.
  EXPECT_EQ(decoder.buffered(), 6u);
  decoder.feed(",2]");
  EXPECT_EQ(decoder.next().value(), std::optional<std::string>("[1,2]"));
  EXPECT_EQ(decoder.buffered(), 0u);
}

TEST(QueryCodecDecoder, ManySmallChunksKeepTheStreamIntact) {
  Decoder decoder(100);
  std::string stream;
  for (int i = 0; i < 200; ++i) stream += header(3) + "[" + std::to_string(i % 10) + "]";
  std::vector<std::string> bodies;
  // Frames are 4 + 3 = 7 bytes and chunks 5, so the cuts fall at shifting places, inside headers
  // as well as bodies.
  for (size_t at = 0; at < stream.size(); at += 5) {
    decoder.feed(std::string_view(stream).substr(at, 5));
    while (auto body = decoder.next().value()) bodies.push_back(*body);
  }
  ASSERT_EQ(bodies.size(), 200u);
  EXPECT_EQ(bodies[197], "[7]");
}

TEST(QueryCodecWriting, BodyAtTheLimitIsWrittenAndOneByteMoreIsNot) {
  JsonOut value = std::string(298, 'x');  // 300 bytes with its quotes
  auto split = QueryCodec::parts(value, 300);
  ASSERT_TRUE(split.has_value());
  // The explicit length 4 is needed because the literal starts with zero bytes, which would end a
  // plain C string.
  EXPECT_EQ(split->header, std::string("\x00\x00\x01\x2c", 4));
  EXPECT_EQ(split->body.size(), 300u);
  EXPECT_EQ(QueryCodec::parts(value, 299).error(), Failure{300});
  // The limit covers the body alone: this frame is 304 bytes with its header and still passes at
  // 300.
  EXPECT_EQ(QueryCodec::frame(value, 300).value(), split->header + split->body);
}

TEST(QueryCodecWriting, CompactKeepsOrderAndEscapesSlashesSortedDoesNeither) {
  JsonOut value = JsonOut::object();
  value["b"] = "a/b";
  value["a"] = JsonOut::array({1, true});
  EXPECT_EQ(QueryCodec::json(value), R"({"b":"a\/b","a":[1,true]})");
  EXPECT_EQ(QueryCodec::sortedJSON(value), R"({"a":[1,true],"b":"a/b"})");
  // substr(4) skips the length header; the body of a frame is the compact form, not the sorted
  // one.
  EXPECT_EQ(QueryCodec::frame(value, 100).value().substr(4), R"({"b":"a\/b","a":[1,true]})");
}

TEST(QueryCodecWriting, InvalidUtf8IsWrittenAsReplacement) {
  JsonOut value = std::string("a\xff");
  EXPECT_EQ(QueryCodec::json(value), "\"a\xef\xbf\xbd\"");
}

TEST(QueryCodecParse, RefusesWhatIsNotBoundedJson) {
  EXPECT_TRUE(QueryCodec::parse(R"({"a":"[[[["})").has_value());
  EXPECT_FALSE(QueryCodec::parse("{").has_value());
  // 0xc3 opens a two-byte sequence, but 0x28 is no continuation byte, so the string is malformed
  // UTF-8.
  EXPECT_FALSE(QueryCodec::parse("\"\xc3\x28\"").has_value());
  EXPECT_FALSE(QueryCodec::parse("").has_value());
  // Sixty-four nested arrays are the deepest accepted; the next line adds one level and is
  // refused.
  EXPECT_TRUE(QueryCodec::parse(std::string(64, '[') + std::string(64, ']')).has_value());
  EXPECT_FALSE(QueryCodec::parse(std::string(65, '[') + std::string(65, ']')).has_value());
  EXPECT_FALSE(QueryCodec::parse(std::string(1 << 20, '[')).has_value());
}

TEST(QueryCodecFields, ChecksTypesAndRangesWithoutThrowing) {
  JsonIn value = *QueryCodec::parse(
      R"({"n":2.0,"f":2.5,"big":4294967296,"neg":-1,"s":"x","b":true,"z":null,"list":["a",1]})");
  // `read` calls one accessor, and `fails` says whether that must leave an error behind. A null
  // member shows both sides: optionalText accepts it as absent, text reports it as missing.
  struct Case {
    std::function<void(QueryCodec::Fields&)> read;
    bool fails;
  };
  std::vector<Case> cases = {
      {[](auto& f) { EXPECT_EQ(f.integer("n"), 2); }, false},
      {[](auto& f) { f.integer("f"); }, true},
      {[](auto& f) { f.optionalInteger("big", INT32_MIN, INT32_MAX); }, true},
      {[](auto& f) { f.optionalUnsigned("neg"); }, true},
      {[](auto& f) { f.flag("s"); }, true},
      {[](auto& f) { f.text("b"); }, true},
      {[](auto& f) { EXPECT_FALSE(f.optionalText("z").has_value()); }, false},
      {[](auto& f) { f.text("z"); }, true},
      {[](auto& f) { f.text("absent"); }, true},
      {[](auto& f) { f.optionalTexts("list"); }, true},
      {[](auto& f) { EXPECT_EQ(f.optionalInteger("neg"), -1); }, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // A new Fields for each case, because an error sticks and would make the later accessors
    // return early.
    QueryCodec::Fields fields(value);
    cases[i].read(fields);
    EXPECT_EQ(fields.failed(), cases[i].fails) << "case " << i;
  }
  QueryCodec::Fields notObject(JsonIn::array());
  EXPECT_TRUE(notObject.failed());
}

}  // namespace
}  // namespace orvane
