// Test helpers of the updater: an HTTP server on the loopback address that
// answers a bounded number of requests, and Ed25519 keys made per test.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/updater/UpdateSignature.h"

namespace orvane::platform::updater_test {

inline std::string base64(const std::vector<uint8_t>& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                static_cast<int>(bytes.size()));
  out.resize(n);
  return out;
}

struct SigningKey {
  EVP_PKEY* key = nullptr;
  SigningKey() {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(context);
    EVP_PKEY_keygen(context, &key);
    EVP_PKEY_CTX_free(context);
  }
  ~SigningKey() { EVP_PKEY_free(key); }
  std::string publicKey() const {
    std::vector<uint8_t> raw(32);
    size_t length = raw.size();
    EVP_PKEY_get_raw_public_key(key, raw.data(), &length);
    return base64(raw);
  }
  std::string sign(std::string_view message) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
    std::vector<uint8_t> signature(64);
    size_t length = signature.size();
    EVP_DigestSign(context, signature.data(), &length, reinterpret_cast<const uint8_t*>(message.data()),
                   message.size());
    EVP_MD_CTX_free(context);
    return base64(signature);
  }
};

// A socket listening on a free loopback port: (descriptor, port).
inline std::pair<int, int> listenOnLoopback(int backlog) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::listen(fd, backlog);
  return {fd, ntohs(address.sin_port)};
}

// A request's head as a client sends it, waiting up to five seconds a read.
inline std::string readRequestHead(int client) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < (1u << 16)) {
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) break;
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  return request;
}

inline std::string httpResponse(int status, std::string_view body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + std::string(body);
}

// Answers each of up to `count` connections with the same response (or
// the one `respond` makes of the request) and keeps the requests it read.
// Stops by itself after a few seconds idle.
class LoopbackServer {
 public:
  LoopbackServer(std::string response, int count)
      : LoopbackServer([response = std::move(response)](const std::string&) { return response; }, count) {}
  LoopbackServer(std::function<std::string(const std::string& request)> respond, int count)
      : respond_(std::move(respond)) {
    std::tie(fd_, port_) = listenOnLoopback(4);
    timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    thread_ = std::thread([this, count] {
      for (int i = 0; i < count; ++i) {
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        const std::string request = readRequestHead(client);
        requests_.push_back(request);
        const std::string response = respond_(request);
        ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
        ::shutdown(client, SHUT_WR);
        ::close(client);
      }
    });
  }
  ~LoopbackServer() {
    ::shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  std::string url(std::string_view path = "/feed.xml") const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  // Read after the client has its answer.
  const std::vector<std::string>& requests() const { return requests_; }

  static std::string http(int status, std::string_view body) { return httpResponse(status, body); }

 private:
  std::function<std::string(const std::string& request)> respond_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::vector<std::string> requests_;
};

}  // namespace orvane::platform::updater_test
