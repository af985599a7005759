#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

TEST(URL, ReadsComponentsAsWritten) {
  const auto url = URL::parse("HTTPS://user:secret@Example.COM:8443/a%20b/c?x=1#top");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "HTTPS");
  EXPECT_EQ(url->lowercaseScheme(), "https");
  EXPECT_EQ(url->user(), "user");
  EXPECT_EQ(url->password(), "secret");
  EXPECT_EQ(url->host(), "Example.COM");
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->encodedPath(), "/a%20b/c");
  EXPECT_EQ(url->path(), "/a b/c");
  EXPECT_EQ(url->query(), "x=1");
  EXPECT_EQ(url->fragment(), "top");
  EXPECT_EQ(url->absoluteString(), "HTTPS://user:secret@Example.COM:8443/a%20b/c?x=1#top");
}

TEST(URL, TellsAnEmptyHostFromNone) {
  EXPECT_EQ(URL::parse("file:///tmp/x")->host(), "");
  EXPECT_EQ(URL::parse("file:/tmp/x")->host(), std::nullopt);
  EXPECT_EQ(URL::parse("http://[::1]:3000/")->host(), "::1");
  EXPECT_EQ(URL::parse("http://[::1]:3000/")->port(), 3000);
  EXPECT_EQ(URL::parse("http://a:/")->port(), std::nullopt);
  EXPECT_EQ(URL::parse("mailto:someone@example.com")->host(), std::nullopt);
}

TEST(URL, RefusesWhatIsNotAnAddress) {
  for (const char* text : {"http://a b/", "http://a/%zz", "http://a:99999/", "http://a:1x/",
                           "http://exa\u00a0mple/", "http://[::1/", "a\nb", "http://\xff/"})
    EXPECT_FALSE(URL::parse(text)) << text;
  EXPECT_TRUE(URL::parse("relative/path"));
  EXPECT_EQ(URL::parse("https://e.com/a|b?q={x}#[y]")->absoluteString(),
            "https://e.com/a%7Cb?q=%7Bx%7D#%5By%5D");
  EXPECT_EQ(URL::parse("http://[::1]/^")->host(), "::1");
  EXPECT_FALSE(URL::parse("http://a|b/"));
  EXPECT_EQ(URL::parse("https://user@bücher.de:8080/café?q=ü")->absoluteString(),
            "https://user@xn--bcher-kva.de:8080/caf%C3%A9?q=%C3%BC");
  EXPECT_TRUE(URL::parse(""));
}

TEST(URL, MakesFileAddressesOfPaths) {
  const URL url = URL::fileURL("/tmp/a b/#1?%.html");
  EXPECT_EQ(url.absoluteString(), "file:///tmp/a%20b/%231%3F%25.html");
  EXPECT_EQ(url.path(), "/tmp/a b/#1?%.html");
  EXPECT_EQ(URL::fileURL("/naïve").path(), "/naïve");
}

TEST(URL, StandardisesDotSegments) {
  EXPECT_EQ(URL::parse("file:///a/b/../c/./d.html")->standardized().absoluteString(), "file:///a/c/d.html");
  EXPECT_EQ(URL::parse("http://h/../../x")->standardized().absoluteString(), "http://h/x");
  EXPECT_EQ(removingDotSegments("/a/b/.."), "/a/");
  EXPECT_EQ(removingDotSegments("/a/./b/."), "/a/b/");
}

TEST(URL, ResolvesReferencesAndReplacesPaths) {
  const auto page = URL::parse("https://example.com/docs/page.html?q=1#f");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->resolving("../icon.png")->absoluteString(), "https://example.com/icon.png");
  EXPECT_EQ(page->resolving("//cdn.example.com/i.ico")->absoluteString(), "https://cdn.example.com/i.ico");
  EXPECT_EQ(page->resolving("http://other/x")->absoluteString(), "http://other/x");
  EXPECT_EQ(page->replacingPath("/favicon.ico").absoluteString(), "https://example.com/favicon.ico");
  EXPECT_EQ(page->deletingLastPathComponent().absoluteString(), "https://example.com/docs/");
  EXPECT_EQ(URL::parse("file:///a/b/")->deletingLastPathComponent().path(), "/a/");
}

}  // namespace
}  // namespace orvane::platform
