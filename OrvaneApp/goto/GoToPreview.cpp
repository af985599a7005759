#include "OrvaneApp/goto/GoToPreview.h"

#include "OrvaneApp/base/TerminalStyledText.h"
#include "OrvaneApp/goto/GoToSearch.h"
#include "OrvaneApp/ui/GoToTextDrawing.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/TextInputClient.h"

namespace orvane {
namespace {

using Face = GoToText::Face;
using Weight = GoToText::Weight;
using Colour = GoToText::Colour;

// The matched line in its runs, the query's occurrences highlighted.
void appendMatchedLine(GoToText& text, const std::string& line, const std::string& query) {
  const GoToText::Font font{Face::monospaced, 11, Weight::semibold};
  const std::string shown = line.empty() ? " " : line;
  size_t at = 0;
  for (const platform::TextRange& range : GoToSearch::occurrences(query, shown)) {
    const size_t start = terminalUtf8Offset(shown, range.location);
    const size_t end = terminalUtf8Offset(shown, range.location + range.length);
    if (start > at) text.append(shown.substr(at, start - at), font, Colour::label);
    text.runs.push_back({shown.substr(start, end - start), font, Colour::black, 0, true});
    at = end;
  }
  if (at < shown.size()) text.append(shown.substr(at), font, Colour::label);
}

GoToText contextText(const GoToPreview::Context& context, const std::string& query) {
  const GoToText::Font font{Face::monospaced, 11, Weight::regular};
  GoToText text;
  auto separate = [&] {
    if (!text.empty()) text.append("\n", font, Colour::secondary);
  };
  for (const std::string& line : context.before) {
    separate();
    text.append(line.empty() ? " " : line, font, Colour::secondary);
  }
  separate();
  appendMatchedLine(text, context.line, query);
  for (const std::string& line : context.after) {
    separate();
    text.append(line.empty() ? " " : line, font, Colour::secondary);
  }
  return text;
}

GoToPreview::Block textBlock(GoToPreview::Block::Kind kind, std::string text, GoToText::Font font,
                             Colour colour, int lines) {
  GoToPreview::Block block{kind, {}, lines, false, {}};
  block.text.append(std::move(text), font, colour);
  return block;
}

}  // namespace

namespace {

constexpr double kLineHeight = 13;
constexpr double kDetailSpacing = 4;
constexpr int kDetailValueLines = 3;

GoToText::Font small() { return {GoToText::Face::system, 11, GoToText::Weight::regular}; }

GoToText detailLabel(const GoToItem::Detail& detail) {
  GoToText label;
  label.append(detail.label, small(), Colour::secondary);
  return label;
}

GoToText detailValue(const GoToItem::Detail& detail) {
  GoToText value;
  value.append(detail.value, small(), Colour::label);
  return value;
}

GoToWrap valueWrap() { return {GoToPreview::kValueWidth, kDetailValueLines, false}; }

GoToWrap blockWrap(const GoToPreview::Block& block) {
  return {GoToPreview::kTextWidth, block.maximumLines, block.breaksAnywhere};
}

// A fact's row: as tall as its value's lines.
double detailHeight(const GoToItem::Detail& detail) {
  return std::max(kLineHeight, goToMeasure(detailValue(detail), valueWrap()).height);
}

// Walks the blocks top down: `each(block, top, height)`.
template <typename Each>
void walk(const std::vector<GoToPreview::Block>& blocks, double miniatureHeight, Each each) {
  double y = GoToPreview::kInset;
  for (const GoToPreview::Block& block : blocks) {
    double height = 0;
    if (block.kind == GoToPreview::Block::Kind::miniature) {
      height = miniatureHeight;
    } else if (block.kind == GoToPreview::Block::Kind::details) {
      for (const GoToItem::Detail& detail : block.details) height += detailHeight(detail) + kDetailSpacing;
      height = std::max(0.0, height - kDetailSpacing);
    } else {
      height = std::max(kLineHeight, goToMeasure(block.text, blockWrap(block)).height);
    }
    each(block, y, height);
    y += height + GoToPreview::kSpacing;
  }
}

}  // namespace

void GoToPreview::layout() {
  walk(blocks_, miniature_->height(), [&](const Block& block, double top, double height) {
    if (block.kind == Block::Kind::miniature)
      miniature_->setFrame({{kInset, top}, {GoToMiniature::width, height}});
  });
}

void GoToPreview::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const bool dark = goToIsDark(*this);
  walk(blocks_, miniature_->height(), [&](const Block& block, double top, double) {
    if (block.kind == Block::Kind::details) {
      for (const GoToItem::Detail& detail : block.details) {
        goToDrawText(cr, detailLabel(detail), {{kInset, top}, {kTextWidth - kValueWidth - 10, kLineHeight}}, dark);
        goToDrawText(cr, detailValue(detail), {kInset + kTextWidth - kValueWidth, top}, valueWrap(), dark);
        top += detailHeight(detail) + kDetailSpacing;
      }
      return;
    }
    if (block.kind == Block::Kind::miniature) return;
    goToDrawText(cr, block.text, {kInset, top}, blockWrap(block), dark);
  });
}

std::vector<platform::AccessibilityElement> GoToPreview::accessibilityElements() const {
  std::vector<platform::AccessibilityElement> out;
  const auto text = [&](std::string key, std::string label, platform::Rect frame) {
    out.push_back({std::move(key), {.role = platform::AccessibilityRole::staticText, .label = std::move(label)}, frame});
  };
  size_t index = 0;
  walk(blocks_, miniature_->height(), [&](const Block& block, double top, double height) {
    const std::string key = "block-" + std::to_string(index++);
    if (block.kind == Block::Kind::miniature) return;
    if (block.kind != Block::Kind::details) {
      text(key, block.text.plain(), {{kInset, top}, {kTextWidth, height}});
      return;
    }
    double y = top;
    for (size_t row = 0; row < block.details.size(); ++row) {
      const GoToItem::Detail& detail = block.details[row];
      const double rowHeight = detailHeight(detail);
      text(key + "-label-" + std::to_string(row), detail.label,
           {{kInset, y}, {kTextWidth - kValueWidth - 10, kLineHeight}});
      text(key + "-value-" + std::to_string(row), detail.value,
           {{kInset + kTextWidth - kValueWidth, y}, {kValueWidth, rowHeight}});
      y += rowHeight + kDetailSpacing;
    }
  });
  return out;
}

GoToPreview::GoToPreview(GoToMiniature::Panes panes)
    : miniature_(std::make_shared<GoToMiniature>(std::move(panes))) {}

void GoToPreview::show(const std::optional<GoToItem>& item, const std::optional<std::string>& note,
                       const std::shared_ptr<platform::View>& pane, const std::optional<Context>& context,
                       const std::string& query) {
  blocks_.clear();
  miniature_->removeFromSuperview();
  miniature_->show(pane);
  setNeedsLayout();
  setNeedsDisplay();
  titleText_ = item ? item->title : "";
  if (!item) return;
  const bool textMatch = item->kind == GoToItem::Kind::text && context.has_value();
  blocks_.push_back(textBlock(Block::Kind::heading, textMatch ? item->subtitle : item->title,
                              {Face::system, 15, Weight::semibold}, Colour::label, 2));
  if (!textMatch && !item->summary().empty()) {
    blocks_.push_back(textBlock(Block::Kind::summary, item->summary(), {Face::system, 11, Weight::regular},
                                Colour::secondary, 2));
  }
  if (miniature_->pane()) {
    blocks_.push_back({Block::Kind::miniature, {}, 0, false, {}});
    addSubview(miniature_);
  }
  if (!item->details.empty()) blocks_.push_back({Block::Kind::details, {}, 3, false, item->details});
  if (context) blocks_.push_back({Block::Kind::context, contextText(*context, query), 0, true, {}});
  if (note) {
    blocks_.push_back(
        textBlock(Block::Kind::note, *note, {Face::system, 11, Weight::regular}, Colour::secondary, 3));
  }
}

}  // namespace orvane
