/*
 * Feeds small documents to parseUpdateFeed and newestFeedItem and checks what comes out. The feed
 * helper wraps item markup in a valid root and channel, so most tests spell out only the items;
 * the tests of document shapes and entities write whole documents, because there the surroundings
 * matter.
 */
#include "platform/updater/UpdateFeed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvane::platform {
namespace {

std::string feed(std::string_view items) {
  return R"(<?xml version="1.0"?><rss version="2.0" xmlns:updater="https://orvane.dev/xml-namespaces/updater"><channel><title>t</title>)" +
         std::string(items) + "</channel></rss>";
}

// The three items cover the sources of a version in turn: the element (12) against an enclosure
// that says 99, the enclosure alone (13), and neither. The last is still listed, so an item
// without a version is not dropped by the parser.
TEST(UpdateFeedTest, ItemsAndTheirFields) {
  auto items = parseUpdateFeed(feed(R"(
    <item><updater:version>12</updater:version><updater:shortVersionString>1.2</updater:shortVersionString>
      <description updater:format="markdown"><![CDATA[## 1.2
- **new**]]></description>
      <enclosure url="https://x/a.tar.xz" length="42" updater:edSignature="c2ln" updater:version="99"/></item>
    <item><updater:channel>tip</updater:channel><enclosure url="https://x/b" updater:version="13" length="x"/></item>
    <item><title>none</title></item>)"));
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);
  const auto& first = (*items)[0];
  EXPECT_EQ(first.version, "12") << "the element wins over the enclosure";
  EXPECT_EQ(first.shortVersion, "1.2");
  EXPECT_TRUE(first.hasDescription);
  EXPECT_EQ(first.description, "## 1.2\n- **new**");
  EXPECT_EQ(first.descriptionFormat, "markdown");
  EXPECT_EQ(first.enclosureURL, "https://x/a.tar.xz");
  EXPECT_EQ(first.enclosureLength, 42u);
  EXPECT_EQ(first.enclosureSignature, "c2ln");
  EXPECT_EQ(first.channel, "");
  EXPECT_EQ((*items)[1].version, "13");
  EXPECT_EQ((*items)[1].channel, "tip");
  // The length "x" is no number, so it is left unset and the rest of the item is still read.
  EXPECT_FALSE((*items)[1].enclosureLength);
  EXPECT_EQ((*items)[2].version, "");
  EXPECT_FALSE((*items)[2].hasDescription);
}

TEST(UpdateFeedTest, Newest) {
  // Uses the short version as a label for the winning item. It is returned by value, since `best`
  // points into `parsed`, which ends with the lambda.
  auto pick = [](std::string_view items) {
    auto parsed = parseUpdateFeed(feed(items));
    const UpdateFeedItem* best = newestFeedItem(*parsed);
    return best ? best->shortVersion : std::string("none");
  };
  // Parts compare as numbers: 10 is above 9, though as text "1.10" would sort before "1.9".
  EXPECT_EQ(
      pick(
          R"(<item><updater:version>1.9</updater:version><updater:shortVersionString>a</updater:shortVersionString></item>
                  <item><updater:version>1.10</updater:version><updater:shortVersionString>b</updater:shortVersionString></item>)"),
      "b");
  EXPECT_EQ(
      pick(
          R"(<item><updater:version>2</updater:version><updater:shortVersionString>first</updater:shortVersionString></item>
                  <item><updater:version>2</updater:version><updater:shortVersionString>second</updater:shortVersionString></item>)"),
      "first");
  // An item with no version at all loses even to 0.1, and a version given only on the enclosure
  // counts.
  EXPECT_EQ(pick(R"(<item><updater:shortVersionString>bare</updater:shortVersionString></item>
                  <item><enclosure updater:version="0.1"/><updater:shortVersionString>enc</updater:shortVersionString></item>)"),
            "enc");
  EXPECT_EQ(pick(""), "none");
}

TEST(UpdateFeedTest, DocumentShapes) {
  EXPECT_TRUE(parseUpdateFeed("<rss><channel/></rss>")->empty());
  // Well-formed, but not a feed: no channel right under the root.
  for (std::string_view document : {"<rss/>", "<rss><item/></rss>", "<rss><x><channel><item/></channel></x></rss>",
                                    "<html><body>Down for maintenance</body></html>"}) {
    auto parsed = parseUpdateFeed(document);
    ASSERT_FALSE(parsed) << document;
    EXPECT_TRUE(parsed.error().noChannel) << document;
  }
  auto broken = parseUpdateFeed("not xml <");
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.error().message.find("not a valid XML document"), std::string::npos);
  EXPECT_FALSE(broken.error().noChannel);
}

TEST(UpdateFeedTest, EntitiesAreNeverFetchedOrExpanded) {
  // The file really exists, so a parser that fetched the entity would put its text into the
  // description.
  const auto secret = std::filesystem::temp_directory_path() / "orvane-updater-entity.txt";
  std::ofstream(secret) << "SECRET";
  const std::string document =
      "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file://" + secret.string() +
      "\"><!ENTITY y \"inner\">]><rss xmlns:updater=\"u\"><channel><item>"
      "<description updater:format=\"markdown\">a&x;b&y;c&amp;</description></item></channel></rss>";
  auto items = parseUpdateFeed(document);
  // Removed before the assertions, so that a failing one does not leave the file behind.
  std::filesystem::remove(secret);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 1u);
  // Both references, external and internal, vanish, while the predefined &amp; still becomes "&".
  // The prefix is bound to "u" here, which does not matter to the lookup.
  EXPECT_EQ((*items)[0].description, "abc&");
}

}  // namespace
}  // namespace orvane::platform
