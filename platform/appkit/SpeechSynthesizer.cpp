/*
 * Speaks through one connection to the service, opened by the first request and kept for later
 * ones. Requests take the mutex, while the end of a message arrives on the library's own thread
 * and touches only an atomic. isSpeaking() compares the last message said with the newest one
 * ended, so it needs no lock.
 */
#include "platform/appkit/SpeechSynthesizer.h"

#include <libspeechd.h>

#include <cstdlib>
#include <string>

#include "platform/foundation/SharedLibrary.h"

namespace orvane::platform {

namespace {

// The calls the application makes. All of them are bound, or the library
// counts as missing.
struct SpeechLibrary {
  decltype(&spd_open2) open2;
  decltype(&spd_close) close;
  decltype(&spd_say) say;
  decltype(&spd_cancel) cancel;
  decltype(&spd_set_notification_on) notificationOn;
};

const SpeechLibrary* speechLibrary() {
  using R = SpeechLibrary;
  static const SpeechLibrary* const library = sharedLibraryLoad<R>(
      "libspeechd.so.2", std::pair{"spd_open2", &R::open2}, std::pair{"spd_close", &R::close},
      std::pair{"spd_say", &R::say}, std::pair{"spd_cancel", &R::cancel},
      std::pair{"spd_set_notification_on", &R::notificationOn});
  return library;
}

}  // namespace

SpeechSynthesizer& SpeechSynthesizer::shared() {
  // Not destroyed at exit, so a late event still finds the object.
  static SpeechSynthesizer* const synthesizer = new SpeechSynthesizer();
  return *synthesizer;
}

// The service's messages count up: the newest to have ended tells whether
// the one said last has, whichever of its end and its number came first.
void SpeechSynthesizer::onEvent(size_t message, size_t, int state) {
  if (state != SPD_END && state != SPD_CANCEL) return;
  std::atomic<size_t>& ended = shared().ended_;
  size_t seen = ended.load(std::memory_order_acquire);
  // The number only rises: a failed exchange reloads `seen`, and the loop stops once an equal or
  // newer message is recorded.
  while (seen < message && !ended.compare_exchange_weak(seen, message, std::memory_order_acq_rel)) {
  }
}

bool SpeechSynthesizer::isSpeaking() const {
  const size_t said = message_.load(std::memory_order_acquire);
  // If message 7 ends before its number is stored, ended_ is already 7 and this is false; the end
  // of message 6 leaves it true.
  return said != 0 && ended_.load(std::memory_order_acquire) < said;
}

// The caller holds the mutex.
bool SpeechSynthesizer::connect() {
  if (connection_ != nullptr) return true;
  const SpeechLibrary* library = speechLibrary();
  if (library == nullptr) return false;
  char* error = nullptr;
  SPDConnection* connection = library->open2("orvane", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
  std::free(error);
  if (connection == nullptr) return false;
  static constexpr SPDCallback kEvent = [](size_t message, size_t client, SPDNotificationType state) {
    onEvent(message, client, int(state));
  };
  // Set before the notifications are turned on, so that the first event finds its handler.
  connection->callback_end = kEvent;
  connection->callback_cancel = kEvent;
  library->notificationOn(connection, SPD_END);
  library->notificationOn(connection, SPD_CANCEL);
  connection_ = connection;
  // A number left from an earlier connection could make a new, lower message look ended.
  ended_.store(0, std::memory_order_release);
  return true;
}

void SpeechSynthesizer::closeConnection() {
  if (connection_ == nullptr) return;
  // An open connection means the library was loaded, so the pointer is not null here.
  speechLibrary()->close(static_cast<SPDConnection*>(connection_));
  connection_ = nullptr;
  message_.store(0, std::memory_order_release);
}

bool SpeechSynthesizer::startSpeaking(std::string_view text) {
  std::lock_guard lock(mutex_);
  // The view need not end in a null character, which the C call requires.
  const std::string said(text);
  // A service that has gone since the last request is reached again once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!connect()) return false;
    auto* connection = static_cast<SPDConnection*>(connection_);
    speechLibrary()->cancel(connection);
    message_.store(0, std::memory_order_release);
    const int message = speechLibrary()->say(connection, SPD_TEXT, said.c_str());
    if (message > 0) {
      message_.store(size_t(message), std::memory_order_release);
      return true;
    }
    // Dropped so that the next attempt opens a new connection; after the second failure the next
    // request starts afresh.
    closeConnection();
  }
  return false;
}

void SpeechSynthesizer::stopSpeaking() {
  std::lock_guard lock(mutex_);
  if (connection_ != nullptr) speechLibrary()->cancel(static_cast<SPDConnection*>(connection_));
  message_.store(0, std::memory_order_release);
}

}  // namespace orvane::platform
