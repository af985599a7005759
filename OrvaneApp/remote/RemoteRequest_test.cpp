#include "OrvaneApp/remote/RemoteRequest.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(RemoteInvocationValid, BoundsArgumentsAndStandardInput) {
  // 255 arguments of 256 bytes and one of 256 bytes made of two-byte characters.
  std::vector<std::string> arguments(255, std::string(256, 'a'));
  std::string twoByte;
  for (int i = 0; i < 128; ++i) twoByte += "\u00e9";
  arguments.push_back(twoByte);
  RemoteInvocation full{arguments, std::nullopt};
  EXPECT_TRUE(full.isValid());

  RemoteInvocation oneMore = full;
  oneMore.arguments.push_back("");
  EXPECT_FALSE(oneMore.isValid());
  RemoteInvocation oneByteMore = full;
  oneByteMore.arguments.back() += "x";
  EXPECT_FALSE(oneByteMore.isValid());
  EXPECT_FALSE((RemoteInvocation{{std::string("a\0b", 3)}, std::nullopt}).isValid());

  for (std::string_view bad : {"QUJD\nREVG", "QUJD REVG", "QUJ", "QU=D", "====", "QUJD*A=="})
    EXPECT_FALSE((RemoteInvocation{{}, std::string(bad)}).isValid()) << bad;
  EXPECT_TRUE((RemoteInvocation{{}, std::string("")}).isValid());

  std::string atLimit = Base64::encode(std::string(RemoteInvocation::stdinLimit, 'x'));
  EXPECT_TRUE((RemoteInvocation{{}, atLimit}).isValid());
  EXPECT_EQ((RemoteInvocation{{}, std::string("aGk=")}).standardInput(), "hi");
  EXPECT_FALSE((RemoteInvocation{{}, Base64::encode(std::string(RemoteInvocation::stdinLimit + 1, 'x'))}).isValid());
}

TEST(RemoteOutputEncoding, WritesOnlyThePartsItHas) {
  auto decode = [](std::string_view text) { return RemoteOutput::fromJSON(*QueryCodec::parse(text)); };
  EXPECT_EQ(decode(R"({"exit":0})").value(), RemoteOutput::ofExit(0));
  EXPECT_EQ(decode("{}").value(), RemoteOutput{});
  EXPECT_EQ(QueryCodec::json(RemoteOutput::ofStderr("no").toJSON()), R"({"stderr":"bm8="})");
  EXPECT_EQ(QueryCodec::json(RemoteOutput::notStarted("no").toJSON()), R"({"stderr":"bm8=","exit":125})");
  RemoteOutput chunk{.file = RemoteFile::chunk("out/a.txt", true, "", true)};
  EXPECT_EQ(QueryCodec::json(chunk.toJSON()), R"({"file":{"path":"out\/a.txt","force":true,"data":"","last":true}})");
  EXPECT_FALSE(decode(R"({"file":{"path":"a","force":true,"data":""}})").has_value());
  EXPECT_FALSE(decode(R"({"exit":4294967296})").has_value());
}

TEST(RemoteRequestDecoding, NeedsVersionAndArguments) {
  auto decode = [](std::string_view text) { return RemoteRequest::fromJSON(*QueryCodec::parse(text)); };
  EXPECT_EQ(decode(R"({"version":2,"invocation":{"arguments":[]}})").value(), RemoteRequest{});
  EXPECT_FALSE(decode(R"({"version":2,"invocation":{}})").has_value());
  EXPECT_FALSE(decode(R"({"invocation":{"arguments":[]}})").has_value());
  RemoteRequest request{2, {{"ls", "-l"}, std::string("aGk=")}};
  EXPECT_EQ(decode(QueryCodec::json(request.toJSON())).value(), request);
  EXPECT_EQ((RemoteFileManifest::fromJSON(*QueryCodec::parse(R"({"path":"a","force":false})")).value()),
            (RemoteFileManifest{"a", false}));
}

}  // namespace
}  // namespace orvane
