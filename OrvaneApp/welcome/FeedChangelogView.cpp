// The changelog window's root and its status page: a stack of the title,
// the spinner or the failure between two flexible spaces, and Done at the
// bottom right; it gives way to the changelog view for good once the notes
// are loaded.
#include "OrvaneApp/welcome/FeedChangelogView.h"

#include "platform/appkit/Button.h"
#include "platform/appkit/ProgressSpinner.h"

namespace orvane {

using platform::Element;
using platform::StackView;

FeedChangelogView::FeedChangelogView(std::optional<std::string> feedURL, std::function<void()> onDone,
                                     Loader loader, ChangelogView::Actions actions)
    : View(platform::Rect{{0, 0}, ChangelogView::size}),
      feedURL_(std::move(feedURL)),
      onDone_(std::move(onDone)),
      loader_(std::move(loader)),
      actions_(std::move(actions)),
      status_(std::make_shared<StackView>(StackView::Style{.axis = StackView::Axis::vertical,
                                                           .spacing = ChangelogView::spacing,
                                                           .alignment = StackView::Alignment::leading,
                                                           .insets = platform::EdgeInsets::all(ChangelogView::padding)})) {
  actions_.onDone = onDone_;
  addSubview(status_);
  refresh();
}

FeedChangelogView::~FeedChangelogView() {
  *alive_ = false;
  pending_.reset();
}

FeedChangelogView::State FeedChangelogView::state() const {
  if (changelog_) return State::loaded;
  return error_ ? State::failed : State::loading;
}

void FeedChangelogView::start() { load(); }

void FeedChangelogView::retry() {
  if (!showsRetry()) return;
  ++attempt_;
  load();
}

void FeedChangelogView::done() {
  if (onDone_) onDone_();
}

void FeedChangelogView::layout() {
  status_->setFrame(bounds());
  if (changelog_) changelog_->setFrame(bounds());
}

void FeedChangelogView::load() {
  if (changelog_) return;  // loaded for good
  pending_.reset();        // the previous load is cancelled
  error_.reset();
  if (!feedURL_) {
    error_ = std::string(noFeedMessage);
    refresh();
    return;
  }
  refresh();
  if (!loader_) return;
  const int64_t attempt = attempt_;
  std::weak_ptr<bool> alive = alive_;
  pending_ = loader_(*feedURL_, [this, attempt, alive](Result result) {
    // A replaced load, or a view that has gone, applies nothing.
    if (alive.expired() || attempt != attempt_ || changelog_) return;
    pending_.reset();
    if (!result) {
      error_ = result.error().description();
    } else {
      changelog_ = std::make_shared<ChangelogView>(ChangelogContent(*result), actions_);
      addSubview(changelog_);
    }
    refresh();
  });
}

void FeedChangelogView::refresh() {
  status_->setHidden(changelog_ != nullptr);
  if (changelog_) {
    status_->setElements({});
  } else {
    status_->setElements(statusElements());
  }
  layout();
}

std::vector<Element> FeedChangelogView::statusElements() {
  std::vector<Element> page;
  page.push_back(Element::of<platform::Label>("title", [](platform::Label& label) {
    label.setText(std::string(ChangelogView::title));
    label.setFont(ChangelogView::titleFont());
  }));
  page.push_back(platform::SpacerView::element());
  if (error_) {
    page.push_back(Element::of<platform::Label>("error", [text = *error_](platform::Label& label) {
      label.setText(text);
      label.setColor(platform::Label::Color::secondary);
      label.setWraps(true);
    }));
    if (feedURL_) {
      page.push_back(Element::of<platform::Button>("retry", [this, alive = std::weak_ptr<bool>(alive_)](
                                                                 platform::Button& button) {
        button.setTitle(std::string(retryButton));
        button.onAction = [this, alive] {
          if (!alive.expired()) retry();
        };
      }));
    }
  } else {
    auto spinner = Element::of<platform::ProgressSpinner>("spinner", [](platform::ProgressSpinner& indicator) {
      indicator.setAccessibilityLabel(std::string(loadingLabel));
    });
    auto label = Element::of<platform::Label>("loading", [](platform::Label& text) {
      text.setText(std::string(loadingLabel));
      text.setColor(platform::Label::Color::secondary);
    });
    page.push_back(platform::hstack("progress",
                                    {.axis = StackView::Axis::horizontal,
                                     .spacing = 8,
                                     .alignment = StackView::Alignment::center},
                                    {std::move(spinner), std::move(label)}));
  }
  page.push_back(platform::SpacerView::element());
  auto doneButton = Element::of<platform::Button>("done", [this, alive = std::weak_ptr<bool>(alive_)](
                                                        platform::Button& button) {
    button.setTitle(std::string(ChangelogView::doneButton));
    button.setStyle(platform::Button::Style::suggested);
    button.onAction = [this, alive] {
      if (!alive.expired()) done();
    };
  });
  Element bar = platform::hstack("bar", {.axis = StackView::Axis::horizontal, .alignment = StackView::Alignment::center},
                                 {platform::SpacerView::element(), std::move(doneButton)});
  bar.item.align = platform::StackItem::Align::fill;
  page.push_back(std::move(bar));
  return page;
}

}  // namespace orvane
