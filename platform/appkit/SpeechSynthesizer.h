// The desktop's speech service, Speech Dispatcher, saying the text a user
// asks to hear: one voice for the whole application, whose words a new
// request cuts off. Its library is loaded, and the service reached (and
// started when it is not running), by the first request.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string_view>

namespace orvane::platform {

class SpeechSynthesizer {
 public:
  static SpeechSynthesizer& shared();

  // Stops what is being said and says `text`. False when the service cannot
  // be reached or refused the text.
  bool startSpeaking(std::string_view text);
  void stopSpeaking();
  // From a text's request until the service's word that it ended or was
  // cut off.
  bool isSpeaking() const;

 private:
  SpeechSynthesizer() = default;
  bool connect();
  void closeConnection();
  static void onEvent(size_t message, size_t client, int state);

  std::mutex mutex_;
  void* connection_ = nullptr;
  // The message said last, 0 for none, and the newest the service ended.
  std::atomic<size_t> message_{0};
  std::atomic<size_t> ended_{0};
};

}  // namespace orvane::platform
