/*
 * Pins how a page's icon links are collected, read, ranked and filtered by PreviewIcon. Most tests
 * call its static functions on values made by hand; one runs the script under node, and one builds
 * a small folder tree on disk. The expected values also record the limits: 64 links read, four
 * candidates kept and an agent of at most 512 characters.
 */
#include "OrvaneApp/preview/PreviewIcon.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "OrvaneApp/preview/PreviewScript_test_util.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using Link = PreviewIcon::Link;

// A failed parse is recorded but doesn't stop the test, so a file address is returned in place of
// dereferencing an empty optional.
platform::URL url(std::string_view text) {
  std::optional<platform::URL> parsed = platform::URL::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(platform::URL::fileURL("/"));
}

std::vector<std::string> texts(const std::vector<platform::URL>& urls) {
  std::vector<std::string> out;
  for (const auto& u : urls) out.push_back(u.absoluteString());
  return out;
}

TEST(PreviewIcon, ScriptReadsTheFirstLinks) {
  // Compares the exact text, so even a change of white space in the script has to be repeated
  // here. The next test checks what it does.
  EXPECT_EQ(PreviewIcon::script(),
            "({ agent: String(navigator.userAgent || ''),\n   links: "
            "Array.prototype.slice.call(document.querySelectorAll('link[rel][href]'), 0, 64).map(function "
            "(link) {\n"
            "     return [String(link.href || ''), String(link.rel || ''), link.sizes ? "
            "String(link.sizes.value || '') "
            ": ''];\n   }) })");
}

TEST(PreviewIcon, ScriptYieldsTheAgentAndTheFirstLinks) {
  if (!preview_script_test::nodeAvailable()) GTEST_SKIP() << "node is not installed";
  const std::string page = R"JS(
globalThis.navigator = { userAgent: 'Agent/3' };
const links = [];
for (let i = 0; i < 70; ++i) links.push({ href: 'https://e.com/' + i, rel: 'icon', sizes: i == 0 ? { value: '16x16' } : undefined });
globalThis.document = { querySelectorAll: function (selector) { return selector === 'link[rel][href]' ? links : []; } };
process.stdout.write(JSON.stringify()JS";
  const std::optional<std::string> output =
      preview_script_test::runNode(page + PreviewIcon::script() + "));");
  ASSERT_TRUE(output);
  const JsonIn value = JsonIn::parse(*output);
  const PreviewIcon::Page read = PreviewIcon::page(&value);
  EXPECT_EQ(read.agent, "Agent/3");
  ASSERT_EQ(read.links.size(), 64u);
  EXPECT_EQ(read.links[0], (Link{"https://e.com/0", "icon", "16x16"}));
  EXPECT_EQ(read.links[63], (Link{"https://e.com/63", "icon", ""}));
}

TEST(PreviewIcon, ReadsTheScriptValueDefensively) {
  // A null value and a value that is not an object both read as an empty page.
  EXPECT_FALSE(PreviewIcon::page(nullptr).agent);
  const JsonIn list = JsonIn::array({1, 2});
  EXPECT_TRUE(PreviewIcon::page(&list).links.empty());

  JsonIn value = {{"agent", "Agent/1"}, {"links", JsonIn::array()}};
  for (int i = 0; i < 100; ++i) value["links"].push_back({"https://e.com/" + std::to_string(i), "icon", ""});
  // These three entries are malformed in different ways: too few items, a number for the rel, and
  // a plain string.
  value["links"][1] = {"https://e.com/x", "icon"};
  value["links"][2] = {"https://e.com/x", 5, ""};
  value["links"][3] = "icon";
  const PreviewIcon::Page page = PreviewIcon::page(&value);
  EXPECT_EQ(page.agent, "Agent/1");
  // Of the 100 links the first 64 are looked at and three of those are dropped, which leaves 61.
  // The last one kept is number 63, so the cut comes before the malformed entries are skipped, not
  // after.
  ASSERT_EQ(page.links.size(), 61u);
  EXPECT_EQ(page.links.front(), (Link{"https://e.com/0", "icon", ""}));
  EXPECT_EQ(page.links.back().href, "https://e.com/63");

  // One character too many, empty, and not a string: each counts as no agent. The links value of
  // the wrong type gives an empty list.
  for (const JsonIn& agent : {JsonIn(std::string(513, 'a')), JsonIn(""), JsonIn(7)}) {
    const JsonIn odd = {{"agent", agent}, {"links", "none"}};
    EXPECT_FALSE(PreviewIcon::page(&odd).agent);
    EXPECT_TRUE(PreviewIcon::page(&odd).links.empty());
  }
  // 512 characters is the longest agent accepted, and a value without links is still readable.
  const JsonIn longest = {{"agent", std::string(512, 'a')}};
  EXPECT_TRUE(PreviewIcon::page(&longest).agent);
}

TEST(PreviewIcon, FitsSizesToThePreferredSide) {
  // A lower fit is better. The rows agree with a preferred side of 36: each pixel short costs 4,
  // so 32 gives 16, and each 8 pixels over cost 1, rounded down, so 64 gives 28 / 8 = 3. Of
  // several sizes the best one counts, and "64x32" is judged by its shorter side. Sizes that can't
  // be read score 24, between a good icon and a very small one.
  const struct {
    const char* sizes;
    int fit;
  } cases[] = {{"32x32", 16},       {"48x48", 1},  {"64x64", 3},   {"180x180", 18}, {"16x16", 80},
               {"512x512", 59},     {"", 24},      {"any", 24},    {"0x0", 24},     {"16x", 24},
               {"16X16 32x32", 16}, {"64x32", 16}, {" 36x36 ", 0}, {"1x2x3", 24},   {"-4x4", 24}};
  for (const auto& c : cases) EXPECT_EQ(PreviewIcon::fit(c.sizes), c.fit) << c.sizes;
}

TEST(PreviewIcon, OrdersCandidates) {
  const platform::URL page = url("https://example.com/docs/page.html?q=1#top");
  // The list mixes the cases: "ICON" and "shortcut icon" count as icons, while the mask icon, the
  // repeated address and the text that is no address are dropped.
  const std::vector<Link> links{
      {"https://example.com/touch.png", "apple-touch-icon", "180x180"},
      {"https://example.com/16.png", "icon", "16x16"},
      {"https://example.com/any.svg", "ICON", "any"},
      {"https://example.com/mask.svg", "mask-icon", ""},
      {"https://example.com/48.png", "shortcut icon", "48x48"},
      {"https://example.com/48.png", "icon", "48x48"},
      {"not a url", "icon", ""},
  };
  // The icons come by fit: 1, 24, 80. The touch icon comes last although its fit is 18, so the
  // kind of link outranks the size. These four fill the list, leaving no room for the favicon.ico
  // fallback.
  EXPECT_EQ(texts(PreviewIcon::candidates(links, page)),
            (std::vector<std::string>{"https://example.com/48.png", "https://example.com/any.svg",
                                      "https://example.com/16.png", "https://example.com/touch.png"}));
  // The fallback sits at the root of the site; the page's path, query and fragment are gone.
  EXPECT_EQ(texts(PreviewIcon::candidates({}, page)),
            (std::vector<std::string>{"https://example.com/favicon.ico"}));
  EXPECT_EQ(texts(PreviewIcon::candidates({{"https://example.com/t.png", "apple-touch-icon", ""}}, page)),
            (std::vector<std::string>{"https://example.com/t.png", "https://example.com/favicon.ico"}));
  // A file page has no fallback address.
  EXPECT_TRUE(PreviewIcon::candidates({}, url("file:///site/index.html")).empty());
  // An http icon is dropped for an https page; the fallback keeps the port.
  EXPECT_EQ(
      texts(PreviewIcon::candidates({{"http://example.com/a.png", "icon", ""}}, url("https://h:8443/a"))),
      (std::vector<std::string>{"https://h:8443/favicon.ico"}));
  std::vector<Link> six;
  for (int i = 0; i < 6; ++i)
    six.push_back({"https://example.com/" + std::to_string(i) + ".png", "icon", ""});
  // Equal fits keep the order of the page, so the four kept are numbers 0 to 3.
  EXPECT_EQ(PreviewIcon::candidates(six, page).size(), 4u);
  EXPECT_EQ(PreviewIcon::candidates(six, page)[3].absoluteString(), "https://example.com/3.png");
}

TEST(PreviewIcon, ReadsLooseDataAddresses) {
  // Holds raw spaces, angle brackets and the UTF-8 bytes of an emoji, none of them
  // percent-encoded.
  const std::string svg =
      "data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg'><text>\xF0\x9F\x8E\x89</text></svg>";
  const auto found = PreviewIcon::candidates({{svg, "icon", ""}}, url("http://example.com/"));
  // The data icon and the page's favicon.ico.
  ASSERT_EQ(found.size(), 2u);
  // Decoding before the comparison allows for characters that parsing has escaped.
  EXPECT_EQ(platform::percentDecoded(found[0].absoluteString()), svg);
}

TEST(PreviewIcon, AllowsFetchesByPolicy) {
  const platform::URL https = url("https://example.com/");
  const platform::URL http = url("http://example.com/");
  // An https page takes no http icon, while an http page takes both. A user name or password in
  // the address is refused, even a password alone. Data addresses must hold an image type, in
  // either case of letters, and the two long rows go over the length limits for data and for web
  // addresses.
  const struct {
    std::string icon;
    const platform::URL& page;
    bool allowed;
  } cases[] = {
      {"https://cdn.example/i.png", https, true},
      {"http://cdn.example/i.png", https, false},
      {"https://cdn.example/i.png", http, true},
      {"http://cdn.example/i.png", http, true},
      {"https://user@cdn.example/i.png", http, false},
      {"https://user:pw@cdn.example/i.png", http, false},
      {"https://:pw@cdn.example/i.png", http, false},
      {"data:image/png;base64,iVBO", https, true},
      {"DATA:IMAGE/PNG;base64,iVBO", https, true},
      {"data:text/html,hi", https, false},
      {"data:image/png;base64," + std::string(2 * 1048576, 'A'), https, false},
      {"ftp://cdn.example/i.png", http, false},
      {"file:///etc/icon.png", https, false},
      {"https://cdn.example/" + std::string(8192, 'a'), https, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PreviewIcon::allowed(url(c.icon), c.page), c.allowed) << c.icon.substr(0, 60);
  // The page's own scheme matters too: about:blank gets no icon, even over https.
  EXPECT_FALSE(PreviewIcon::allowed(url("https://cdn.example/i.png"), url("about:blank")));
}

TEST(PreviewIcon, KeepsLocalIconsInThePagesFolder) {
  // The process id keeps test runs at the same time out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("previewicon-" + std::to_string(::getpid()));
  fs::create_directories(root / "site" / "img");
  fs::create_directories(root / "other");
  // A second name for the site folder. An icon reached through it is allowed, so links are
  // resolved before the folders are compared.
  fs::create_symlink(root / "site", root / "alias");
  const platform::URL page = platform::URL::fileURL((root / "site" / "index.html").string());
  const auto allowed = [&](const fs::path& icon) {
    return PreviewIcon::allowed(platform::URL::fileURL(icon.string()), page);
  };
  EXPECT_TRUE(allowed(root / "site" / "img" / "icon.png"));
  EXPECT_TRUE(allowed(root / "site" / "icon.png"));
  EXPECT_TRUE(allowed(root / "alias" / "icon.png"));
  EXPECT_FALSE(allowed(root / "other" / "icon.png"));
  // The ".." leads out of the page's folder, although the written path starts with it.
  EXPECT_FALSE(allowed(root / "site" / ".." / "other" / "icon.png"));
  // "site-2" begins with the same letters as "site", so the comparison has to respect whole folder
  // names.
  EXPECT_FALSE(allowed(root / "site-2" / "icon.png"));
  EXPECT_FALSE(PreviewIcon::allowed(platform::URL::fileURL((root / "site" / "icon.png").string()),
                                    url("https://example.com/")));
  // The "/private" forms of the system folders are the short ones.
  EXPECT_TRUE(
      PreviewIcon::allowed(url("file:///tmp/site/icon.png"), url("file:///private/tmp/site/page.html")));
  EXPECT_TRUE(PreviewIcon::allowed(url("file:///private/var/s/icon.png"), url("file:///var/s/page.html")));
  // Reached even when a check above fails, since EXPECT doesn't leave the test.
  fs::remove_all(root);
}

}  // namespace
}  // namespace orvane
