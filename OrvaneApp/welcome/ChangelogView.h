// Release notes drawn as a list under the title "Changelog", with a bottom
// bar offering feedback by mail and Done. Only secure web links with a
// host open from inside the notes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/welcome/ChangelogContent.h"
#include "platform/appkit/Label.h"
#include "platform/appkit/StackView.h"
#include "platform/appkit/View.h"

namespace orvane {

class ChangelogView : public platform::View {
 public:
  static constexpr platform::Size size{580, 540};
  static constexpr double padding = 24;
  static constexpr double spacing = 16;
  static constexpr double rowSpacing = 10;
  static constexpr std::string_view title = "Changelog";
  static constexpr std::string_view unavailableText = "The changelog could not be loaded.";
  static constexpr std::string_view feedbackPrompt = "Something missing or broken?";
  static constexpr std::string_view feedbackButton = "Send Feedback\u2026";
  static constexpr std::string_view doneButton = "Done";
  // The title, in the title-2 font, bold.
  static platform::Font titleFont() { return {17, platform::Font::Weight::bold}; }

  enum class Font { title3Bold, headline, body };
  struct Row {
    int64_t id = 0;
    std::vector<ChangelogContent::Run> text;
    Font font = Font::body;
    bool secondary = false;  // the secondary foreground style
    bool isHeading = false;  // for accessibility
    bool bullet = false;     // a "•" before the text, hidden from accessibility
    double topPadding = 0;
  };
  static Row row(const ChangelogContent::Block& block);

  struct Actions {
    std::function<void()> onDone;                         // none: dismiss
    std::function<void()> dismiss;                        // of the presentation
    std::function<bool(const std::string&)> openURL;      // of the surroundings
    std::function<bool(const std::string&)> openDefault;  // the system's default handler
    std::string feedbackURL;
  };

  ChangelogView(std::optional<ChangelogContent> content, Actions actions);

  const std::vector<Row>& rows() const { return rows_; }
  bool isUnavailable() const { return !content_; }
  // Return, or a click on Done.
  void done() { done(actions_); }
  void sendFeedback() { sendFeedback(actions_); }
  // A link activated inside the notes: https with a host opens, anything
  // else is dropped silently. True when it was handed on.
  bool activateLink(std::string_view url) { return activateLink(actions_, url); }
  static bool linkOpens(std::string_view url);

  bool isFlipped() const override { return true; }
  void layout() override;
  // The notes' list, scrolled under the title.
  const platform::StackView& list() const { return *list_; }
  const platform::StackView& page() const { return *page_; }

 private:
  static void done(const Actions& actions);
  static void sendFeedback(const Actions& actions);
  static bool activateLink(const Actions& actions, std::string_view url);
  std::vector<platform::Element> rowElements() const;

  std::optional<ChangelogContent> content_;
  Actions actions_;
  std::vector<Row> rows_;
  std::shared_ptr<platform::StackView> page_;
  std::shared_ptr<platform::StackView> list_;
};

// The notes' styled runs as a label shows them.
std::vector<platform::Label::Run> changelogLabelRuns(const std::vector<ChangelogContent::Run>& runs);

}  // namespace orvane
