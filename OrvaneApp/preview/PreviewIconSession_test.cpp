/*
 * Runs the standard session against a loopback server and compares the events, the body and the
 * raw requests. Recorder stands in for the icon loader: its answers decide whether a redirect is
 * followed and whether a response is read on. The server is built for a fixed number of requests,
 * so that number has to match the fetches made, with each followed redirect counting as one more.
 */
#include "OrvaneApp/preview/PreviewIconSession.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/updater/UpdaterTestSupport.h"

namespace orvane {
namespace preview_icon_session_test {

// The loopback server of the updater's tests, answering by the request's
// path from a table.
class LoopbackServer : public platform::updater_test::LoopbackServer {
 public:
  LoopbackServer(std::map<std::string, std::string> responses, int count)
      : platform::updater_test::LoopbackServer(
            [responses = std::move(responses)](const std::string& request) {
              // Takes the path between the first two spaces of the request line, so "GET /icon.png
              // HTTP/1.1" gives "/icon.png".
              const size_t start = request.find(' ') + 1;
              const auto found = responses.find(request.substr(start, request.find(' ', start) - start));
              return found != responses.end() ? found->second : http(404, "");
            },
            count) {}
};

struct Recorder : PreviewIconTransfer {
  bool follow = true;
  std::vector<std::string> events;
  std::string body;
  bool response(std::optional<long> status, int64_t declared) override {
    events.push_back("response " + (status ? std::to_string(*status) : "-") + " " + std::to_string(declared));
    // Stops the request for a status of 300 or more, and for a response without a status.
    return status && *status < 300;
  }
  bool data(std::string_view bytes) override {
    body.append(bytes);
    return true;
  }
  bool redirect(const platform::URL& to) override {
    events.push_back("redirect " + to.encodedPath());
    return follow;
  }
};

// A non-empty extra must end with its own line break, because the blank line that closes the
// headers follows it directly.
std::string ok(std::string_view body, std::string_view extra = "") {
  return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n" + std::string(extra) + "\r\n" + std::string(body);
}

TEST(PreviewIconSession, FetchesOverLoopbackWithoutCookies) {
  // Six requests: the icon, the cookie, the redirect with its target, the refused redirect and the
  // missing path.
  LoopbackServer server(
      {{"/icon.png", ok("PNGDATA")},
       {"/cookie", ok("C", "Set-Cookie: session=secret; Path=/\r\n")},
       {"/moved", "HTTP/1.1 302 Found\r\nLocation: /icon.png\r\nContent-Length: 0\r\n\r\n"}},
      6);
  const auto session = PreviewIconSession::standard();
  const auto url = [&](std::string_view path) { return *platform::URL::parse(server.url(path)); };

  Recorder plain;
  EXPECT_TRUE(session->fetch(url("/icon.png"), std::string("Agent/1"), plain));
  EXPECT_EQ(plain.events, (std::vector<std::string>{"response 200 7"}));
  EXPECT_EQ(plain.body, "PNGDATA");

  Recorder cookie;
  EXPECT_TRUE(session->fetch(url("/cookie"), std::nullopt, cookie));
  Recorder followed;
  // An agent with a line break is left out entirely, while the fetch itself goes on and follows
  // the redirect.
  EXPECT_TRUE(session->fetch(url("/moved"), std::string("bad\r\nX-Injected: 1"), followed));
  EXPECT_EQ(followed.events, (std::vector<std::string>{"redirect /icon.png", "response 200 7"}));
  EXPECT_EQ(followed.body, "PNGDATA");

  Recorder refused;
  refused.follow = false;
  EXPECT_FALSE(session->fetch(url("/moved"), std::nullopt, refused));
  // The refused redirect comes back as a plain 302, which Recorder rejects, so fetch returns
  // false.
  EXPECT_EQ(refused.events, (std::vector<std::string>{"redirect /icon.png", "response 302 0"}));

  Recorder missing;
  EXPECT_FALSE(session->fetch(url("/missing"), std::nullopt, missing));
  EXPECT_EQ(missing.events, (std::vector<std::string>{"response 404 0"}));

  const std::vector<std::string>& requests = server.requests();
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_NE(requests[0].find("\r\nUser-Agent: Agent/1\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("\r\nAccept: image/*\r\n"), std::string::npos);
  for (const std::string& request : requests) {
    // The second response set a cookie for the whole site, so the later requests would show it if
    // the session kept cookies.
    EXPECT_EQ(request.find("Cookie:"), std::string::npos);
    EXPECT_EQ(request.find("X-Injected"), std::string::npos);
  }
  // This is the "/cookie" fetch, made without an agent; curl adds none by itself.
  EXPECT_EQ(requests[1].find("User-Agent"), std::string::npos);
}

TEST(PreviewIconSession, RefusesOtherSchemes) {
  Recorder recorder;
  EXPECT_FALSE(PreviewIconSession::standard()->fetch(*platform::URL::parse("ftp://127.0.0.1/x"), std::nullopt,
                                                     recorder));
  // No event at all shows that the address was refused before any response.
  EXPECT_TRUE(recorder.events.empty());
}

}  // namespace preview_icon_session_test
}  // namespace orvane
