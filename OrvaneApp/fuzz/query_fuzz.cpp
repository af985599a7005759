// Fuzz target: bytes from a client of the query socket, cut into frames
// as a connection reads them (the first input byte sets the size of the
// pieces), then each body through what the listener and the intake do
// with it: the version, the request or remote invocation, validation and
// "." resolution, and the reply written back. A decoded request must
// encode to an equal one, and every reply must frame and decode again.
// Replayed without a fuzzing engine by the engine's fuzz replayer.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "OrvaneApp/automation/QueryReply.h"
#include "OrvaneApp/automation/QueryRequest.h"
#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/remote/RemoteRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace orvane {
namespace {

void require(const char* what, bool holds) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// The reply frames, and the frame reads back to the same reply.
void sendBack(const QueryReply& reply) {
  auto framed = QueryCodec::frame(reply.toJSON(), QueryCodec::replyLimit);
  require("a reply frames", framed.has_value());
  QueryCodec::Decoder reader(QueryCodec::replyLimit);
  reader.feed(*framed);
  auto body = reader.next();
  require("a reply frame reads back", body && body->has_value());
  auto parsed = QueryCodec::parse(**body);
  require("a reply is JSON", parsed.has_value());
  auto decoded = QueryReply::fromJSON(*parsed);
  require("a reply decodes", decoded.has_value());
  require("a reply decodes to itself", *decoded == reply);
}

void receive(const std::string& body) {
  std::optional<JsonIn> json = QueryCodec::parse(body);
  std::optional<int64_t> version = json ? QueryRequest::versionOf(*json) : std::nullopt;
  if (!version) return sendBack(QueryReply::notUnderstood());
  if (*version != QueryRequest::currentVersion) return sendBack(QueryReply::unsupportedVersion(*version));
  if (Decoded<RemoteRequest> remote = RemoteRequest::fromJSON(*json); remote && remote->invocation.isValid())
    require("a valid invocation's input decodes",
            !remote->invocation.stdinBase64 || remote->invocation.standardInput().has_value());
  Decoded<QueryRequest> request = QueryRequest::fromJSON(*json);
  if (!request) return sendBack(QueryReply::notUnderstood());

  auto again = QueryCodec::parse(QueryCodec::json(request->toJSON()));
  require("a request encodes as JSON", again.has_value());
  auto decoded = QueryRequest::fromJSON(*again);
  require("an encoded request decodes", decoded.has_value());
  require("a request decodes to itself", *decoded == *request);

  for (std::optional<std::string_view> here : {std::optional<std::string_view>(),
                                               std::optional<std::string_view>("0123456789abcdef0123456789abcdef")}) {
    auto resolved = request->query.resolvedFor(here);
    if (!resolved) {
      sendBack(QueryReply::failure(resolved.error()));
      continue;
    }
    auto valid = resolved->validate();
    sendBack(valid ? QueryReply::success(body) : QueryReply::failure(valid.error()));
  }
}

void run(std::string_view input) {
  if (input.empty()) return;
  const size_t piece = static_cast<uint8_t>(input.front()) + 1;
  input.remove_prefix(1);
  QueryCodec::Decoder decoder(QueryCodec::requestLimit);
  while (!input.empty()) {
    const size_t take = std::min(piece, input.size());
    decoder.feed(input.substr(0, take));
    input.remove_prefix(take);
    // A connection takes only its first frame; the rest are read here too
    // so that every frame of the input is exercised.
    for (;;) {
      auto next = decoder.next();
      if (!next) {
        require("an oversized frame is over the limit", next.error().length > QueryCodec::requestLimit);
        return sendBack(QueryReply::failure(ReplyCode::malformed, next.error().description()));
      }
      if (!next->has_value()) break;
      receive(**next);
    }
  }
}

}  // namespace
}  // namespace orvane

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvane::run({reinterpret_cast<const char*>(data), size});
  return 0;
}
