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
  GoToPreview::Block block{kind, {}, lines, {}};
  block.text.append(std::move(text), font, colour);
  return block;
}

}  // namespace

namespace {

// Each line of a block's text as a text of its own, keeping the styles.
std::vector<GoToText> lines(const GoToText& text) {
  std::vector<GoToText> out(1);
  for (const GoToText::Run& run : text.runs) {
    size_t start = 0;
    for (size_t feed = run.text.find('\n');; feed = run.text.find('\n', start)) {
      GoToText::Run piece = run;
      piece.text = run.text.substr(start, feed == std::string::npos ? std::string::npos : feed - start);
      if (!piece.text.empty()) out.back().runs.push_back(std::move(piece));
      if (feed == std::string::npos) break;
      out.emplace_back();
      start = feed + 1;
    }
  }
  return out;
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
      height = double(block.details.size()) * 17 - 4;
    } else {
      for (const GoToText& line : lines(block.text)) height += std::max(13.0, goToMeasure(line).height);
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
  const GoToText::Font small{Face::system, 11, Weight::regular};
  walk(blocks_, miniature_->height(), [&](const Block& block, double top, double) {
    if (block.kind == Block::Kind::details) {
      for (const GoToItem::Detail& detail : block.details) {
        GoToText label, value;
        label.append(detail.label, small, Colour::secondary);
        value.append(detail.value, small, Colour::label);
        goToDrawText(cr, label, {{kInset, top}, {kTextWidth - kValueWidth - 10, 13}}, dark);
        goToDrawText(cr, value, {{kInset + kTextWidth - kValueWidth, top}, {kValueWidth, 13}}, dark);
        top += 17;
      }
      return;
    }
    if (block.kind == Block::Kind::miniature) return;
    for (const GoToText& line : lines(block.text)) {
      const double height = std::max(13.0, goToMeasure(line).height);
      goToDrawText(cr, line, {{kInset, top}, {kTextWidth, height}}, dark);
      top += height;
    }
  });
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
    blocks_.push_back({Block::Kind::miniature, {}, 0, {}});
    addSubview(miniature_);
  }
  if (!item->details.empty()) blocks_.push_back({Block::Kind::details, {}, 3, item->details});
  if (context) blocks_.push_back({Block::Kind::context, contextText(*context, query), 0, {}});
  if (note) {
    blocks_.push_back(
        textBlock(Block::Kind::note, *note, {Face::system, 11, Weight::regular}, Colour::secondary, 3));
  }
}

}  // namespace orvane
