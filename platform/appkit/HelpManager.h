// The application's help books: folders of HTML pages in the bundle's
// resources, named by its Info dictionary ("CFBundleHelpBookName",
// "CFBundleHelpBookFolder"), opened at an anchor in the application the
// desktop gives web pages to.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/DefaultsValue.h"

namespace orvane::platform {

class Bundle;

class HelpManager {
 public:
  static HelpManager& shared();

  // Finds the bundle's help book and the anchors of its pages, and returns
  // the book's name; again for a bundle already registered, reads its pages
  // afresh. None when the Info dictionary names no book, or its folder has
  // no start page ("index.html").
  std::optional<std::string> registerBooks(const Bundle& bundle);
  std::optional<std::string> registerBooks(const std::string& resourcePath, const DefaultsDictionary& info);

  // The file URL of `anchor` in the registered book `book`: its page, with
  // the anchor as the fragment unless it names the page itself. "index" is
  // the start page. None for a book or an anchor not registered.
  std::optional<std::string> anchorURL(std::string_view anchor, std::string_view book) const;

  // Opens anchorURL in the desktop's application for web pages; false when
  // there is no such URL or no application took it.
  bool openHelpAnchor(std::string_view anchor, std::string_view book) const;

 private:
  struct Book {
    std::string name;
    std::string folder;
    // Anchor -> the page's file name, and whether the anchor is the page.
    std::map<std::string, std::pair<std::string, bool>, std::less<>> anchors;
  };
  std::vector<Book> books_;
};

// The names a page gives its anchors: `name` of its <a> elements and `id`
// of any element, in the order they appear.
std::vector<std::string> helpPageAnchors(std::string_view html);

}  // namespace orvane::platform
