#include "OrvaneApp/welcome/WelcomeDemo.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace orvane {

namespace {

// The byte length of the first `count` grapheme clusters of UTF-8 text.
// Typed text asks at every tick of its slide: ASCII without a carriage
// return (which joins the line feed after it) is a cluster a byte, and the
// iterator is made once.
size_t graphemePrefix(std::string_view text, size_t count, size_t& total) {
  if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; })) {
    total = text.size();
    return std::min(count, total);
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  thread_local const std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  icu::BreakIterator* it = characters.get();
  total = 0;
  if (U_FAILURE(status) || it == nullptr) return 0;
  it->setText(unicode);
  int32_t end = 0;
  int32_t cut = 0;
  for (int32_t next = it->next(); next != icu::BreakIterator::DONE; next = it->next()) {
    ++total;
    end = next;
    if (total == count) cut = end;
  }
  if (count >= total) cut = end;
  std::string prefix;
  unicode.tempSubString(0, cut).toUTF8String(prefix);
  return prefix.size();
}

}  // namespace

double WelcomeDemo::time() const {
  const double duration = welcome::info(slide).animationDuration;
  return std::fmod(elapsed, duration);
}

double WelcomeDemo::progress(double from, double to) const {
  double x = (time() - from) / (to - from);
  // A zero-length step divides to ±inf or NaN: NaN and below 0 give 0.
  if (x >= 0) {
    x = std::min(x, 1.0);
  } else {
    x = 0;
  }
  if (std::isnan(x)) x = 0;
  return x * x * (3 - 2 * x);
}

std::string WelcomeDemo::typed(std::string_view text, double from, double perSecond) const {
  double n = perSecond * (time() - from);
  if (!(n > 0)) n = 0;
  size_t total = 0;
  graphemePrefix(text, 0, total);
  n = std::min(n, static_cast<double>(total));
  const auto count = static_cast<size_t>(std::trunc(n));
  if (count == 0) return {};
  const size_t bytes = graphemePrefix(text, count, total);
  return std::string(text.substr(0, bytes));
}

double WelcomeDemo::press(double at) const {
  return progress(at, at + 0.08) - progress(at + 0.16, at + 0.26);
}

WelcomeDemo::PointerPlacement WelcomeDemo::pointer(platform::Point at, double press, bool hand) {
  const platform::Size size = hand ? platform::Size{24, 28} : platform::Size{18, 26};
  const platform::Point origin =
      hand ? platform::Point{at.x - 8, at.y - 2} : platform::Point{at.x - 4, at.y - 3};
  const double scale = 1 - 0.14 * press;
  // Scaled about its top-left corner, so the origin stays.
  return {{origin, {size.width * scale, size.height * scale}}, scale};
}

double WelcomeDemo::statusRingOpacity(bool waiting) const {
  if (!waiting || reduceMotion) return 1;
  // Steps of one size in opacity rather than in time: where the pulse
  // turns it barely moves, and a tick there would draw a ring no eye
  // tells from the last. Nine steps from bright to faint are each finer
  // than the largest of fifteen a second, for ten frames a second where
  // those drew fifteen.
  constexpr double faint = 0.3, levels = 9;
  const double opacity = 0.65 + 0.35 * std::cos(elapsed * std::numbers::pi / 0.9);
  return faint + std::round((opacity - faint) / (1 - faint) * levels) * (1 - faint) / levels;
}

std::string WelcomeDemo::promptText(std::string_view directory, std::string_view command) {
  std::string line(directory);
  line += " % ";
  line += command;
  return line;
}

std::vector<WelcomeDemo::Layer> WelcomeDemo::layers() const {
  switch (slide) {
    case WelcomeSlide::share:
      return {Layer::shareCard};
    case WelcomeSlide::notifications:
      return {Layer::notificationDemo};
    case WelcomeSlide::settings:
      return {Layer::settingsDemo};
    case WelcomeSlide::help:
      return {Layer::helpDemo};
    case WelcomeSlide::links:
      return {Layer::terminalWindow, Layer::linkFlow};
    case WelcomeSlide::ssh:
      return {Layer::terminalWindow, Layer::sshDragGhost, Layer::sshPointer};
    case WelcomeSlide::overview:
      return {Layer::terminalWindow, Layer::overviewKeycap};
    case WelcomeSlide::extend:
    case WelcomeSlide::fitText:
    case WelcomeSlide::agents:
      return {Layer::terminalWindow};
  }
  return {};
}

}  // namespace orvane
