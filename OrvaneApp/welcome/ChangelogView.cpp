// The changelog's page: the title, the notes' rows in a scroll view (a
// selectable label each, a bullet's glyph beside its text) and the bottom
// bar, laid out by stacks; the buttons and links act through the actions
// the view was given.
#include "OrvaneApp/welcome/ChangelogView.h"

#include <cctype>

#include "platform/appkit/Button.h"
#include "platform/appkit/ScrollView.h"

namespace orvane {

using Kind = ChangelogContent::Block::Kind;
using platform::Element;
using platform::StackView;

namespace {

platform::Font labelFont(ChangelogView::Font font) {
  switch (font) {
    case ChangelogView::Font::title3Bold: return {15, platform::Font::Weight::bold};
    case ChangelogView::Font::headline: return platform::Font::headline();
    case ChangelogView::Font::body: return platform::Font::body();
  }
  // Reached only by a value outside the named enumerators.
  return platform::Font::body();
}

StackView::Style stack(StackView::Axis axis, double spacing, StackView::Alignment alignment,
                       platform::EdgeInsets insets = {}) {
  return {.axis = axis, .spacing = spacing, .alignment = alignment, .insets = insets};
}

}  // namespace

// Maps runs one to one and in order; code becomes monospaced text and the other attributes carry
// over unchanged.
std::vector<platform::Label::Run> changelogLabelRuns(const std::vector<ChangelogContent::Run>& runs) {
  std::vector<platform::Label::Run> out;
  out.reserve(runs.size());
  for (const ChangelogContent::Run& run : runs) {
    out.push_back({.text = run.text,
                   .bold = run.bold,
                   .italic = run.italic,
                   .monospaced = run.code,
                   .strikethrough = run.strikethrough,
                   .link = run.link});
  }
  return out;
}

// Turns a block into plain data with no views involved, which lets tests check the styling
// directly. What a case doesn't set keeps the Row default: body font, primary colour, no padding.
ChangelogView::Row ChangelogView::row(const ChangelogContent::Block& block) {
  Row r;
  r.id = block.id;
  r.text = block.formatted();
  switch (block.kind) {
    case Kind::release:
      r.font = Font::title3Bold;
      r.isHeading = true;
      r.topPadding = 14;
      break;
    case Kind::category:
      r.font = Font::headline;
      r.isHeading = true;
      r.topPadding = 4;
      break;
    case Kind::paragraph:
      r.secondary = true;
      break;
    case Kind::bullet:
      r.bullet = true;
      break;
  }
  return r;
}

ChangelogView::ChangelogView(std::optional<ChangelogContent> content, Actions actions)
    : View(platform::Rect{{0, 0}, size}),
      content_(std::move(content)),
      actions_(std::move(actions)),
      page_(std::make_shared<StackView>(
          stack(StackView::Axis::vertical, spacing, StackView::Alignment::fill, platform::EdgeInsets::all(padding)))),
      list_(std::make_shared<StackView>(
          stack(StackView::Axis::vertical, rowSpacing, StackView::Alignment::fill, {0, 0, 0, 12}))) {
  // The rows must exist before rowElements() runs, since it reads rows_. Without content they stay
  // empty.
  if (content_) {
    for (const auto& block : content_->blocks) rows_.push_back(row(block));
  }
  list_->setElements(rowElements());
  auto scroll = std::make_shared<platform::ScrollView>();
  scroll->setDocumentView(list_);

  // Capturing this reference by value copies the Actions themselves. The handlers therefore hold
  // neither the view nor a reference into it, and later changes to actions_ would not reach them.
  const Actions& a = actions_;
  auto titleLabel = Element::of<platform::Label>("title", [](platform::Label& label) {
    label.setText(std::string(title));
    label.setFont(titleFont());
  });
  // The factory hands back the scroll view made above, which already holds the list, instead of
  // creating a new one.
  auto notes = Element::of<platform::ScrollView>("notes", {}, [scroll] { return scroll; });
  // Of the page's three elements only the notes are marked to grow; the title and the bar are not.
  notes.item.grows = true;
  auto prompt = Element::of<platform::Label>("prompt", [](platform::Label& label) {
    label.setText(std::string(feedbackPrompt));
    label.setColor(platform::Label::Color::secondary);
  });
  auto feedback = Element::of<platform::Button>("feedback", [a](platform::Button& button) {
    button.setTitle(std::string(feedbackButton));
    button.setStyle(platform::Button::Style::link);
    button.onAction = [a] { sendFeedback(a); };
  });
  auto doneElement = Element::of<platform::Button>("done", [a](platform::Button& button) {
    button.setTitle(std::string(doneButton));
    button.setStyle(platform::Button::Style::suggested);
    button.onAction = [a] { done(a); };
  });
  // The spacer sits between the feedback button and Done, keeping the two apart.
  auto bar = platform::hstack("bar", stack(StackView::Axis::horizontal, 8, StackView::Alignment::center),
                              {std::move(prompt), std::move(feedback), platform::SpacerView::element(),
                               std::move(doneElement)});
  page_->setElements({std::move(titleLabel), std::move(notes), std::move(bar)});
  addSubview(page_);
  // Gives the page its first frame from the size passed to View.
  layout();
}

// Missing content and empty content differ: nullopt yields a single message label, while content
// without blocks yields no elements at all.
std::vector<Element> ChangelogView::rowElements() const {
  std::vector<Element> elements;
  if (!content_) {
    elements.push_back(Element::of<platform::Label>("unavailable", [](platform::Label& label) {
      label.setText(std::string(unavailableText));
      label.setColor(platform::Label::Color::secondary);
      label.setWraps(true);
    }));
    return elements;
  }
  const Actions& a = actions_;
  for (const Row& r : rows_) {
    auto text = Element::of<platform::Label>("text", [r, a](platform::Label& label) {
      label.setRuns(changelogLabelRuns(r.text));
      label.setFont(labelFont(r.font));
      label.setColor(r.secondary ? platform::Label::Color::secondary : platform::Label::Color::primary);
      label.setWraps(true);
      label.setSelectable(true);
      label.setHeading(r.isHeading);
      label.onLink = [a](const std::string& url) { activateLink(a, url); };
    });
    // The block's id identifies the row's outermost element: the label itself for plain rows, the
    // horizontal stack for bullets.
    std::string key = std::to_string(r.id);
    if (!r.bullet) {
      text.key = std::move(key);
      // Only this branch applies topPadding. A bullet row would ignore it, and row() leaves it at
      // 0 for bullets.
      text.item.margin.top = r.topPadding;
      elements.push_back(std::move(text));
      continue;
    }
    auto glyph = Element::of<platform::Label>("bullet", [](platform::Label& label) {
      label.setText("\u2022");
      // Hidden so that a screen reader reads the text without the decoration.
      label.setAccessibilityHidden(true);
    });
    text.item.flexible = true;
    elements.push_back(platform::hstack(std::move(key), stack(StackView::Axis::horizontal, 8, StackView::Alignment::leading),
                                        {std::move(glyph), std::move(text)}));
  }
  return elements;
}

void ChangelogView::layout() { page_->setFrame(bounds()); }

// Static and given the actions, so button handlers can call it without the view. onDone replaces
// dismiss; they never both run, and with neither set nothing happens.
void ChangelogView::done(const Actions& actions) {
  if (actions.onDone) {
    actions.onDone();
  } else if (actions.dismiss) {
    actions.dismiss();
  }
}

// Does not pass through linkOpens(), which would refuse a mailto address. The result of openURL is
// ignored.
void ChangelogView::sendFeedback(const Actions& actions) {
  // Nothing is said when no mail application takes the link.
  if (actions.openURL) actions.openURL(actions.feedbackURL);
}

bool ChangelogView::linkOpens(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme;
  for (char c : url.substr(0, colon))
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // An exact comparison, so "http", "file" and custom schemes are refused.
  if (scheme != "https") return false;
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  // A bracketed IPv6 host contains colons itself, so it runs to the bracket: "[::1]:8443" gives
  // "[::1]". With the bracket unclosed, npos + 1 wraps to 0 and the host is empty. Other hosts end
  // at the port's colon.
  const std::string_view host =
      authority.substr(0, authority.starts_with('[') ? authority.find(']') + 1 : authority.find(':'));
  return !host.empty();
}

// False can mean a refused link, no handler, or a handler that itself returned false.
bool ChangelogView::activateLink(const Actions& actions, std::string_view url) {
  if (!linkOpens(url) || !actions.openDefault) return false;
  return actions.openDefault(std::string(url));
}

}  // namespace orvane
