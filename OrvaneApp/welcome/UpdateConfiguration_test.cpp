#include "OrvaneApp/welcome/UpdateConfiguration.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/TempFolder_test_util.h"

namespace orvane {
namespace {

// 32 bytes of zeros, and 31 and 33.
constexpr const char* kKey = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
constexpr const char* kShortKey = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==";
constexpr const char* kLongKey = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==";

TEST(UpdateConfigurationTest, FeedTest) {
  struct {
    const char* url;
    bool valid;
  } cases[] = {
      {"https://updates.orvane.dev/appcast.xml", true},
      {"https://updates.orvane.dev:8443/a?b=c", true},
      {"https://user@updates.orvane.dev/a", false},
      {"https://user:secret@updates.orvane.dev/a", false},
      {"https://:secret@updates.orvane.dev/a", false},
      {"https:///path", false},
      {"https:no-host", false},
      {"http://localhost/feed", true},
      {"http://localhost:8080/feed", true},
      {"http://127.0.0.1:8080/feed", true},
      {"http://LOCALHOST/feed", false},
      {"http://[::1]/feed", false},
      {"http://updates.orvane.dev/feed", false},
      {"HTTPS://updates.orvane.dev/feed", false},
      {"ftp://updates.orvane.dev/feed", false},
      {"file:///tmp/feed", false},
      {"https://updates.orvane.dev/a b", false},
      {"not a url", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(UpdateConfiguration::validFeed(c.url), c.valid) << c.url;
}

TEST(UpdateConfigurationTest, FromTheInfoDictionary) {
  using platform::DefaultsDictionary;
  const std::string feed = "https://updates.orvane.dev/appcast.xml";
  auto made = UpdateConfiguration::make({{"SUFeedURL", feed}, {"SUPublicEDKey", kKey}});
  ASSERT_TRUE(made);
  EXPECT_EQ(made->feedURL, feed);
  EXPECT_EQ(made->publicKey, kKey) << "kept as written";
  struct {
    const char* name;
    DefaultsDictionary info;
  } refused[] = {
      {"no feed", {{"SUPublicEDKey", kKey}}},
      {"feed not text", {{"SUFeedURL", int64_t(1)}, {"SUPublicEDKey", kKey}}},
      {"refused feed", {{"SUFeedURL", "http://example.com/a"}, {"SUPublicEDKey", kKey}}},
      {"user name", {{"SUFeedURL", "https://me@example.com/a"}, {"SUPublicEDKey", kKey}}},
      {"no key", {{"SUFeedURL", feed}}},
      {"key not text", {{"SUFeedURL", feed}, {"SUPublicEDKey", true}}},
      {"31 bytes", {{"SUFeedURL", feed}, {"SUPublicEDKey", kShortKey}}},
      {"33 bytes", {{"SUFeedURL", feed}, {"SUPublicEDKey", kLongKey}}},
      {"line break",
       {{"SUFeedURL", feed}, {"SUPublicEDKey", "AAAAAAAAAAAAAAAAAAAAAA\nAAAAAAAAAAAAAAAAAAAAA="}}},
  };
  for (const auto& c : refused) EXPECT_FALSE(UpdateConfiguration::make(c.info)) << c.name;
}

TEST(UpdateConfigurationTest, FeedHeaders) {
  testing::TempFolder folder;
  auto defaults = platform::UserDefaults::open("updates", folder.path);
  auto headers = UpdateConfiguration::feedHeaders(*defaults, std::nullopt);
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers["X-Orvane-Version"], "0");
  const std::string id = headers["X-Orvane-Client-ID"];
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(defaults->string("Orvane-Client-ID"), id) << "created and stored";
  EXPECT_EQ(UpdateConfiguration::feedHeaders(*defaults, "1.4")["X-Orvane-Client-ID"], id) << "kept";
  EXPECT_EQ(UpdateConfiguration::feedHeaders(*defaults, "1.4")["X-Orvane-Version"], "1.4");
  defaults->set("Orvane-Client-ID", "not-a-uuid");
  EXPECT_NE(UpdateConfiguration::feedHeaders(*defaults, "1")["X-Orvane-Client-ID"], "not-a-uuid");
  defaults->set("Orvane-Client-ID", "0a1b2c3d-0000-4000-8000-00000000abcd");
  EXPECT_EQ(UpdateConfiguration::feedHeaders(*defaults, "1")["X-Orvane-Client-ID"],
            "0a1b2c3d-0000-4000-8000-00000000abcd");
}

}  // namespace
}  // namespace orvane
