/*
 * Checks the address policy with tables of cases, with files on disk and with single calls. The
 * tables cover admission and navigation, where each row states the input and the expected outcome.
 * The fixture builds a small folder tree for each test of typed input and passes its own home
 * folder, so results do not depend on the user's. Expected messages are compared in full, so a
 * change of wording in the policy has to be made here too.
 */
#include "OrvaneApp/session/WebTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using DecisionKind = WebTarget::Decision::Kind;

// The check does not stop the test, so a fallback URL is returned instead of reading an empty
// optional. The test is marked as failed all the same.
platform::URL url(std::string_view text) {
  std::optional<platform::URL> parsed = platform::URL::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(platform::URL::fileURL("/"));
}

TEST(WebTarget, AdmitsOnlyPreviewAddresses) {
  // The rejected rows each break one rule: no host, a foreign host for a file, a relative file
  // path, another scheme, no scheme, or no text. The last three hide a tab, a newline and a
  // zero-width space in an otherwise good address.
  const struct {
    std::string text;
    bool admitted;
  } cases[] = {
      {"HTTP://Example.com/a", true},
      {"https://example.com", true},
      {"http:/nohost", false},
      {"https://", false},
      {"file:///tmp/a.html", true},
      {"file://localhost/tmp/a.html", true},
      {"file://LOCALHOST/tmp/a.html", true},
      {"file://server/tmp/a.html", false},
      {"file:relative.html", false},
      {"ftp://example.com/", false},
      {"javascript:alert(1)", false},
      {"example.com", false},
      {"", false},
      {"http://example.com/a\tb", false},
      {"http://example.com/\n", false},
      {"http://example.com/\u200b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(WebTarget::allowed(c.text).has_value(), c.admitted) << c.text;
}

TEST(WebTarget, CountsTheLimitInBytes) {
  const std::string prefix = "http://a.example/";
  // The prefix is 17 bytes, so 8175 letters reach exactly 8192 and still pass; one more letter
  // fails.
  EXPECT_TRUE(WebTarget::allowed(prefix + std::string(8192 - prefix.size(), 'x')));
  EXPECT_FALSE(WebTarget::allowed(prefix + std::string(8193 - prefix.size(), 'x')));
  // Two bytes an escape-free "é" would take are refused by the parser
  // anyway; an escaped one counts as the three bytes written.
  EXPECT_FALSE(WebTarget::allowed(prefix + std::string(8190 - prefix.size(), 'x') + "%C3%A9"));
}

// Every test gets a fresh tree, removed again afterwards. "home" plays the home folder and "base"
// the folder for relative paths.
class WebTargetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("webtarget-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "home" / "site");
    fs::create_directories(root_ / "base" / "sub");
    // "bare" has no index.html at all, while "odd" has a folder of that name. Both must give the
    // same message.
    fs::create_directories(root_ / "bare");
    fs::create_directories(root_ / "odd" / "index.html");
    touch(root_ / "home" / "site" / "index.html");
    touch(root_ / "base" / "sub" / "page.html");
    touch(root_ / "beside.html");
  }
  void TearDown() override { fs::remove_all(root_); }
  static void touch(const fs::path& path) { std::ofstream(path) << "<p>hi</p>"; }
  std::string path(const std::string& relative) const { return (root_ / relative).string(); }
  // Hands over the home folder of the tree, which avoids the overload that asks the system for the
  // real one.
  std::expected<platform::URL, QueryFailure> resolve(std::string_view input,
                                                     std::optional<std::string> base = std::nullopt) const {
    return WebTarget::resolve(input, base, path("home"));
  }
  // Returns early on an unexpected success, since reading the error of a result that holds a value
  // is not allowed. Each use also checks the code that goes with the message.
  static std::string message(const std::expected<platform::URL, QueryFailure>& result) {
    EXPECT_FALSE(result);
    if (result) return {};
    EXPECT_EQ(result.error().code, -1700);
    return result.error().message;
  }

  fs::path root_;
};

TEST_F(WebTargetFiles, CompletesLoopbackHosts) {
  // White space at both ends goes, while port, path and query are kept.
  EXPECT_EQ(resolve("  localhost:3000/app?x=1 \n")->absoluteString(), "http://localhost:3000/app?x=1");
  // No slash is added after the port: the address stays as typed apart from the scheme.
  EXPECT_EQ(resolve("127.0.0.1:8080")->absoluteString(), "http://127.0.0.1:8080");
  EXPECT_EQ(resolve("[::1]:5173/")->absoluteString(), "http://[::1]:5173/");
  // Outside ASCII, the path is percent-encoded and the host in the next case turns into its
  // Punycode form.
  EXPECT_EQ(resolve("localhost:3000/café")->absoluteString(), "http://localhost:3000/caf%C3%A9");
  EXPECT_EQ(resolve("https://bücher.de/")->absoluteString(), "https://xn--bcher-kva.de/");
  // Six digits are no port: a relative path, here without a base.
  EXPECT_EQ(message(resolve("localhost:300000/x")),
            "A file must be an absolute path or start with ~/: localhost:300000/x");
  EXPECT_EQ(message(resolve("example.com")), "A file must be an absolute path or start with ~/: example.com");
}

TEST_F(WebTargetFiles, NamesWhatIsWrongWithTypedInput) {
  EXPECT_EQ(message(resolve(" \t\n")), "Give a URL or a file to show.");
  // This is 8209 bytes in all, and the length is reported before the address is looked at.
  EXPECT_EQ(message(resolve("http://x/" + std::string(8200, 'a'))), "A URL is limited to 8192 bytes.");
  EXPECT_EQ(message(resolve("FTP://example.com/file")),
            "A preview shows http, https and file URLs, not ftp.");
  // The outer spaces are gone from the message, while the inner one is what makes the address
  // invalid.
  EXPECT_EQ(message(resolve(" https://exa mple.com ")), "Not a valid URL: https://exa mple.com");
  EXPECT_EQ(message(resolve("https:///path")), "Not a valid URL: https:///path");
  EXPECT_EQ(message(resolve("/no/such/file.html")), "No such file: /no/such/file.html");
  // "%00" decodes to a NUL. The file before it exists, so a lookup that stopped at the NUL would
  // succeed; the message shows the name without the NUL.
  EXPECT_EQ(message(resolve("file://" + path("beside.html") + "%00.txt")),
            "No such file: " + path("beside.html.txt"));
  EXPECT_EQ(message(resolve(path("bare"))),
            path("bare") + " is a folder without an index.html; name the file to show.");
  EXPECT_EQ(message(resolve(path("odd"))),
            path("odd") + " is a folder without an index.html; name the file to show.");
  EXPECT_EQ(resolve("https://example.com/a")->absoluteString(), "https://example.com/a");
}

TEST_F(WebTargetFiles, ResolvesFilePaths) {
  const std::string site = platform::URL::fileURL(path("home/site/index.html")).absoluteString();
  // The message names the home folder of the tree, which shows that "~" was expanded before the
  // lookup failed.
  EXPECT_EQ(message(resolve("~")),
            path("home") + " is a folder without an index.html; name the file to show.");
  EXPECT_EQ(resolve("~/site")->absoluteString(), site);
  EXPECT_EQ(resolve(path("home/site/"))->absoluteString(), site);
  // The dot segments are gone from the result, so it equals the address of the plain path.
  EXPECT_EQ(resolve("file://" + path("home/site/./../site"))->absoluteString(), site);
  EXPECT_EQ(resolve("sub/page.html", path("base"))->path(), path("base/sub/page.html"));
  EXPECT_EQ(resolve("../beside.html", path("base"))->path(), path("beside.html"));
  // The same input as above without a base fails before any file is looked for.
  EXPECT_EQ(message(resolve("../beside.html")),
            "A file must be an absolute path or start with ~/: ../beside.html");
  EXPECT_EQ(message(resolve("sub/none.html", path("base"))), "No such file: " + path("base/sub/none.html"));
}

TEST(WebTarget, ComparesOrigins) {
  // All local files count as one origin, whatever their folder.
  EXPECT_TRUE(WebTarget::sameOrigin(url("file:///a/x.html"), url("file:///b/y.html")));
  // Host case and a written default port make no difference; the next pair shows the same for 443.
  EXPECT_TRUE(WebTarget::sameOrigin(url("http://EXAMPLE.com/a"), url("http://example.com:80/b")));
  EXPECT_TRUE(WebTarget::sameOrigin(url("https://example.com/"), url("https://example.com:443/")));
  EXPECT_FALSE(WebTarget::sameOrigin(url("https://example.com/"), url("http://example.com/")));
  EXPECT_FALSE(WebTarget::sameOrigin(url("http://example.com/"), url("http://example.com:8080/")));
  EXPECT_EQ(WebTarget::origin(url("HTTPS://Example.com/x")), "https://example.com:443");
}

TEST(WebTarget, DecidesNavigation) {
  const std::string page = "https://example.com/page";
  const std::string file = "file:///site/index.html";
  // "from" is the page being shown and "to" the address asked for. Rows that differ in a single
  // flag belong together: the data address is allowed in an inner frame, refused in the main
  // frame, opened outside on a click, and refused as a download even then.
  const struct {
    std::string to;
    std::string from;
    bool main, clicked, download;
    DecisionKind kind;
    std::string message;
  } cases[] = {
      {"https://example.com/x.zip", page, true, false, true, DecisionKind::refuse,
       "Download refused: https://example.com/x.zip"},
      {"data:text/html,hi", page, true, true, true, DecisionKind::refuse,
       "Download refused: data:text/html,hi"},
      {"data:text/html,hi", page, false, false, false, DecisionKind::allow, ""},
      {"blob:https://example.com/1", page, false, false, false, DecisionKind::allow, ""},
      {"data:text/html,hi", page, true, false, false, DecisionKind::refuse,
       "Navigation refused: data:text/html,hi"},
      {"data:text/html,hi", page, true, true, false, DecisionKind::openOutside, ""},
      {"about:blank", page, true, false, false, DecisionKind::allow, ""},
      {"about:blank", "http://example.com/", true, true, false, DecisionKind::openOutside, ""},
      {"https://example.com:443/b", "https://example.com/a", true, true, false, DecisionKind::allow, ""},
      {"http://example.com/b", "https://example.com/a", true, true, false, DecisionKind::openOutside, ""},
      {"https://other.example/", page, true, false, false, DecisionKind::allow, ""},
      {"https://other.example/", page, false, true, false, DecisionKind::allow, ""},
      {"file:///elsewhere/b.html", file, true, true, false, DecisionKind::allow, ""},
      {"file:///etc/passwd", "http://example.com/", true, true, false, DecisionKind::refuse,
       "Navigation to a local file refused: file:///etc/passwd"},
      {"file:///etc/passwd", page, false, false, false, DecisionKind::refuse,
       "Navigation to a local file refused: file:///etc/passwd"},
      {"mailto:a@example.com", page, true, true, false, DecisionKind::openOutside, ""},
      {"vscode://open", page, true, false, false, DecisionKind::refuse, "Navigation refused: vscode://open"},
  };
  for (const auto& c : cases) {
    const WebTarget::Decision decision =
        WebTarget::decide(url(c.to), url(c.from), c.main, c.clicked, c.download);
    EXPECT_EQ(decision.kind, c.kind) << c.to << " from " << c.from;
    // Only refusals carry a message, so the other rows expect an empty one.
    EXPECT_EQ(decision.message, c.message) << c.to;
  }
}

TEST(WebTarget, DecidesOnAddressTexts) {
  EXPECT_EQ(WebTarget::decide("https://e.com/b", "https://e.com/a", true, true, false),
            WebTarget::Decision::allow());
  // The space keeps the address from parsing, so it is refused although it was clicked and names
  // the same host. The message repeats the raw text.
  EXPECT_EQ(WebTarget::decide("https://e.com/a b", "https://e.com/", true, true, false),
            WebTarget::Decision::refuse("Navigation refused: https://e.com/a b"));
  // The download flag changes only the wording here.
  EXPECT_EQ(WebTarget::decide("https://e.com/a b", "https://e.com/", true, true, true),
            WebTarget::Decision::refuse("Download refused: https://e.com/a b"));
  // An empty current address must not count as a file page, or the local file would be let in.
  EXPECT_EQ(WebTarget::decide("file:///x", "", true, false, false),
            WebTarget::Decision::refuse("Navigation to a local file refused: file:///x"));
}

TEST(WebTarget, EscapesInvisibleCharactersOfJSON) {
  // The expected text holds the six characters of the escape, not the separator itself.
  EXPECT_EQ(WebTarget::safeJSON("\"a\u2028b\""), "\"a\\u2028b\"");
  // Spaces, the newline, the tab, the trailing zero of 1.50 and the key order all come back
  // untouched.
  EXPECT_EQ(WebTarget::safeJSON("{ \"b\" : 1.50,\n\t\"a\":[true, null] }"),
            "{ \"b\" : 1.50,\n\t\"a\":[true, null] }");
  EXPECT_EQ(WebTarget::safeJSON("42"), "42");
  // Two format characters take one escape each; the third lies above U+FFFF and takes two.
  EXPECT_EQ(WebTarget::safeJSON("\"\u200b\u00ad\U000E0001\""), "\"\\u200b\\u00ad\\udb40\\udc01\"");
  // U+0085 is a control character that JSON permits unescaped in a string, so it passes the syntax
  // check and has to be escaped afterwards.
  EXPECT_EQ(WebTarget::safeJSON("\"\u2029\u0085\""), "\"\\u2029\\u0085\"");
  EXPECT_EQ(WebTarget::safeJSON("{a: 1}"), std::nullopt);
  EXPECT_EQ(WebTarget::safeJSON(""), std::nullopt);
  // A lone 0xFF byte is not UTF-8, so the text is not accepted as JSON.
  EXPECT_EQ(WebTarget::safeJSON("\"\xff\""), std::nullopt);
}

}  // namespace
}  // namespace orvane
