#include "OrvaneApp/welcome/ChangelogView.h"

#include <cctype>

namespace orvane {

using Kind = ChangelogContent::Block::Kind;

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
    : View(platform::Rect{{0, 0}, size}), content_(std::move(content)), actions_(std::move(actions)) {
  if (content_) {
    for (const auto& block : content_->blocks) rows_.push_back(row(block));
  }
}

void ChangelogView::done() {
  if (actions_.onDone) {
    actions_.onDone();
  } else if (actions_.dismiss) {
    actions_.dismiss();
  }
}

void ChangelogView::sendFeedback() {
  // Nothing is said when no mail application takes the link.
  if (actions_.openURL) actions_.openURL(actions_.feedbackURL);
}

bool ChangelogView::linkOpens(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme;
  for (char c : url.substr(0, colon))
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "https") return false;
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  const std::string_view host =
      authority.substr(0, authority.starts_with('[') ? authority.find(']') + 1 : authority.find(':'));
  return !host.empty();
}

bool ChangelogView::activateLink(std::string_view url) {
  if (!linkOpens(url) || !actions_.openDefault) return false;
  return actions_.openDefault(std::string(url));
}

}  // namespace orvane
