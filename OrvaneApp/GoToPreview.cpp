/*
 * Turns the chosen item into an ordered list of blocks, from the heading to the note. Each call of
 * show() rebuilds that list and attaches the miniature only when it has a pane. The helpers
 * compose the context text and translate the search's UTF-16 ranges into byte offsets, so that
 * matches can be cut out of UTF-8 text.
 */
#include "OrvaneApp/GoToPreview.h"

#include "OrvaneApp/GoToSearch.h"
#include "platform/appkit/TextInputClient.h"

namespace orvane {
namespace {

using Face = GoToText::Face;
using Weight = GoToText::Weight;
using Colour = GoToText::Colour;

// The byte offset of a UTF-16 offset into a text.
size_t byteOffset(std::string_view text, size_t units) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Continuation bytes are passed over, so the result is the start of a character or the end of
    // the text.
    if ((byte & 0xC0) == 0x80) continue;
    if (seen >= units) return i;
    // Characters of four bytes take two UTF-16 units. In "é😀x" the offset 3 leads to byte 6: one
    // unit for two bytes, then two units for four.
    seen += byte >= 0xF0 ? 2 : 1;
  }
  return text.size();
}

// The matched line in its runs, the query's occurrences highlighted.
void appendMatchedLine(GoToText& text, const std::string& line, const std::string& query) {
  const GoToText::Font font{Face::monospaced, 11, Weight::semibold};
  // An empty line becomes a blank, so that it still has a run in its font.
  const std::string shown = line.empty() ? " " : line;
  // The end of the last run written. The ranges must come in rising order without overlap; two
  // that touch leave no empty run between them.
  size_t at = 0;
  for (const platform::TextRange& range : GoToSearch::occurrences(query, shown)) {
    const size_t start = byteOffset(shown, range.location);
    const size_t end = byteOffset(shown, range.location + range.length);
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
    // The break goes before each line except the first, so the text does not end in one.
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

GoToPreview::GoToPreview(GoToMiniature::Panes panes)
    : miniature_(std::make_shared<GoToMiniature>(std::move(panes))) {}

void GoToPreview::show(const std::optional<GoToItem>& item, const std::optional<std::string>& note,
                       const std::shared_ptr<platform::View>& pane, const std::optional<Context>& context,
                       const std::string& query) {
  // Everything up to the check for an item also runs without one, so showing nothing clears the
  // earlier preview.
  blocks_.clear();
  miniature_->removeFromSuperview();
  miniature_->show(pane);
  setNeedsLayout();
  titleText_ = item ? item->title : "";
  if (!item) return;
  // For a text match the subtitle becomes the heading and the summary is left out. A text item
  // without context is shown like other items, under its title.
  const bool textMatch = item->kind == GoToItem::Kind::text && context.has_value();
  blocks_.push_back(textBlock(Block::Kind::heading, textMatch ? item->subtitle : item->title,
                              {Face::system, 15, Weight::semibold}, Colour::label, 2));
  if (!textMatch && !item->summary().empty()) {
    blocks_.push_back(textBlock(Block::Kind::summary, item->summary(), {Face::system, 11, Weight::regular},
                                Colour::secondary, 2));
  }
  // The miniature was detached above and returns only if it has a pane after its own show().
  if (miniature_->pane()) {
    blocks_.push_back({Block::Kind::miniature, {}, 0, {}});
    addSubview(miniature_);
  }
  if (!item->details.empty()) blocks_.push_back({Block::Kind::details, {}, 3, item->details});
  // Depends on the context alone, so an item of another kind that comes with one shows it too.
  if (context) blocks_.push_back({Block::Kind::context, contextText(*context, query), 0, {}});
  if (note) {
    blocks_.push_back(
        textBlock(Block::Kind::note, *note, {Face::system, 11, Weight::regular}, Colour::secondary, 3));
  }
}

}  // namespace orvane
