/*
 * Exercises CurlTransport against a loopback server inside the test process: what it sends, what
 * it reports while a body arrives, and which outcomes count as errors. Each case sets up its
 * server before the request and looks at the result or at the requests the server recorded.
 */
#include "platform/updater/UpdateTransport.h"

#include <gtest/gtest.h>

#include "platform/updater/UpdaterTestSupport.h"

namespace orvane::platform {
namespace {

using updater_test::LoopbackServer;

TEST(UpdateTransportTest, GetsStatusBodyAndSendsHeaders) {
  LoopbackServer server(LoopbackServer::http(200, "<rss/>"), 1);
  CurlTransport transport;
  auto response = transport.get({server.url(), {{"X-Orvane-Version", "1.2"}, {"Bad\r\nName", "v"}}});
  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "<rss/>");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_NE(server.requests()[0].find("GET /feed.xml HTTP/1.1\r\n"), std::string::npos);
  EXPECT_NE(server.requests()[0].find("X-Orvane-Version: 1.2\r\n"), std::string::npos);
  // The name holds a CR and LF, so the search is for its first part alone: a header cut at the
  // line break would be caught as well.
  EXPECT_EQ(server.requests()[0].find("Bad"), std::string::npos)
      << "a header that would split the request is left out";
}

// The body's progress is told as it comes, ending at its whole length,
// with the length the server declared.
TEST(UpdateTransportTest, TellsTheBodysProgress) {
  const std::string body(300000, 'x');
  LoopbackServer server(LoopbackServer::http(200, body), 1);
  UpdateRequest request{server.url()};
  std::vector<std::pair<uint64_t, std::optional<uint64_t>>> told;
  request.progress = [&](uint64_t received, std::optional<uint64_t> declared) { told.emplace_back(received, declared); };
  auto response = CurlTransport().get(request);
  ASSERT_TRUE(response) << response.error().message;
  ASSERT_FALSE(told.empty());
  // Sorted by bytes received without being strict, so the same count told twice in a row still
  // passes.
  EXPECT_TRUE(std::ranges::is_sorted(told, {}, [](const auto& t) { return t.first; }));
  EXPECT_EQ(told.back().first, body.size());
  EXPECT_EQ(told.back().second, body.size());
}

TEST(UpdateTransportTest, ErrorStatusAndLimits) {
  {
    LoopbackServer server(LoopbackServer::http(503, "busy"), 1);
    auto response = CurlTransport().get({server.url()});
    // An HTTP error status is still a response; the error side is for transfers that fail. The
    // updater relies on this, as it judges the status itself.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 503);
  }
  {
    LoopbackServer server(LoopbackServer::http(200, std::string(2000, 'x')), 1);
    UpdateRequest request{server.url()};
    // Half of the 2000-byte body, so the transfer must end in an error and not in a shortened
    // body.
    request.maximumBytes = 1000;
    auto response = CurlTransport().get(request);
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().message, "The server sent more data than expected.");
  }
  EXPECT_FALSE(CurlTransport().get({"file:///etc/passwd"})) << "only http and https";
}

}  // namespace
}  // namespace orvane::platform
