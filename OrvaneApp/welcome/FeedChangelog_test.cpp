#include "OrvaneApp/welcome/FeedChangelog.h"

#include <gtest/gtest.h>

#include "platform/updater/UpdaterTestSupport.h"

namespace orvane {
namespace {

using LoadErrorKind = FeedChangelog::LoadError::Kind;
using platform::updater_test::LoopbackServer;

std::string feed(std::string_view items) {
  return R"(<?xml version="1.0"?><rss xmlns:updater="https://orvane.dev/xml-namespaces/updater"><channel>)" +
         std::string(items) + "</channel></rss>";
}

std::string item(std::string_view version, std::string_view description) {
  return "<item><updater:version>" + std::string(version) + "</updater:version>" + std::string(description) +
         "</item>";
}

TEST(FeedChangelogTest, NotesOfTheNewestItem) {
  struct {
    const char* name;
    std::string document;
    std::optional<std::string> notes;
    LoadErrorKind error = LoadErrorKind::missingNotes;
  } cases[] = {
      {"trimmed", feed(item("1", R"(<description updater:format="markdown">
  ## 1.0
- new  
</description>)")),
       "## 1.0\n- new"},
      {"1.10 beats 1.9",
       feed(item("1.9", R"(<description updater:format="markdown">old</description>)") +
            item("1.10", R"(<description updater:format="markdown">new</description>)")),
       "new"},
      {"equal versions keep the first",
       feed(item("2", R"(<description updater:format="markdown">first</description>)") +
            item("2", R"(<description updater:format="markdown">second</description>)")),
       "first"},
      {"enclosure version",
       feed(
           R"(<item><enclosure updater:version="3"/><description updater:format="markdown">three</description></item>)" +
           item("2", R"(<description updater:format="markdown">two</description>)")),
       "three"},
      {"no version loses",
       feed(R"(<item><description updater:format="markdown">bare</description></item>)" +
            item("0.1", R"(<description updater:format="markdown">some</description>)")),
       "some"},
      {"CDATA and inner markup",
       feed(item("1", R"(<description updater:format="markdown"><![CDATA[**a**]]> <b>b</b></description>)")),
       "**a** b"},
      {"no format mark on the newest",
       feed(item("1", R"(<description updater:format="markdown">old</description>)") +
            item("2", "<description>html</description>")),
       {}},
      {"capital M", feed(item("2", R"(<description updater:format="Markdown">x</description>)")), {}},
      {"white space only",
       feed(item("2", "<description updater:format=\"markdown\"> \n\t </description>")),
       {}},
      {"no description", feed(item("2", "")), {}},
      {"no items", feed(""), {}},
      {"no channel", "<rss/>", {}},
      {"not XML", "<rss", {}, LoadErrorKind::parse},
  };
  for (const auto& c : cases) {
    auto notes = FeedChangelog::notes(c.document);
    if (c.notes) {
      ASSERT_TRUE(notes) << c.name << ": " << notes.error().description();
      EXPECT_EQ(*notes, *c.notes) << c.name;
    } else {
      ASSERT_FALSE(notes) << c.name;
      EXPECT_EQ(notes.error().kind, c.error) << c.name;
    }
  }
  EXPECT_EQ(FeedChangelog::notes(feed("")).error().description(),
            "The update feed does not contain readable release notes.");
}

TEST(FeedChangelogTest, LoadingFromALoopbackFeed) {
  platform::CurlTransport transport;
  {
    LoopbackServer server(
        LoopbackServer::http(200,
                             feed(item("1", R"(<description updater:format="markdown">hi</description>)"))),
        1);
    auto notes = FeedChangelog::load(server.url(), transport);
    ASSERT_TRUE(notes) << notes.error().description();
    EXPECT_EQ(*notes, "hi");
    EXPECT_EQ(server.requests()[0].find("X-Orvane"), std::string::npos) << "no extra headers";
  }
  for (int status : {404, 500, 503}) {
    LoopbackServer server(
        LoopbackServer::http(status,
                             feed(item("1", R"(<description updater:format="markdown">hi</description>)"))),
        1);
    auto notes = FeedChangelog::load(server.url(), transport);
    ASSERT_FALSE(notes);
    EXPECT_EQ(notes.error().description(), "The update feed is unavailable. Please try again.") << status;
  }
  auto refused = FeedChangelog::load("http://127.0.0.1:1/feed.xml", transport);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, LoadErrorKind::transport);
  EXPECT_FALSE(refused.error().description().empty());
}

}  // namespace
}  // namespace orvane
