/*
 * Parses the feed's XML into plain structs and picks the newest of them. parseUpdateFeed has
 * libxml2 build a document, walks the item elements in the root's channel and has readItem turn
 * each into an UpdateFeedItem, through helpers that look up children and attributes by name. The
 * results own their strings, so they outlive the document, which is freed on return.
 * newestFeedItem needs only that list.
 */
#include "platform/updater/UpdateFeed.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <memory>

#include "platform/updater/UpdateVersion.h"
#include "platform/updater/XmlLibrary.h"

namespace orvane::platform {

namespace {

// Matched by qualified name, as the feeds write them.
std::string qualifiedName(const xmlNode* node) {
  // libxml2 keeps the local name and the prefix apart, so they are joined again here, as in
  // "updater:version". The address the prefix is bound to is not compared: a feed that binds
  // another prefix to the same namespace is not matched.
  std::string name = reinterpret_cast<const char*>(node->name);
  if (node->ns != nullptr && node->ns->prefix != nullptr) {
    return reinterpret_cast<const char*>(node->ns->prefix) + (":" + name);
  }
  return name;
}

std::string attributeQualifiedName(const xmlAttr* attribute) {
  std::string name = reinterpret_cast<const char*>(attribute->name);
  if (attribute->ns != nullptr && attribute->ns->prefix != nullptr) {
    return reinterpret_cast<const char*>(attribute->ns->prefix) + (":" + name);
  }
  return name;
}

std::string prefixed(std::string_view local) {
  return std::string(kUpdateFeedPrefix) + ":" + std::string(local);
}

// Looks at direct children only and stops at the first match, so a repeated element counts once
// and a nested one is not found.
const xmlNode* firstChild(const xmlNode* parent, std::string_view name) {
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE && qualifiedName(child) == name) return child;
  }
  return nullptr;
}

// Text and CDATA below the node; entity references are left out, so no
// entity is ever expanded.
void collectText(const xmlNode* node, std::string& out) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      if (child->content != nullptr) out += reinterpret_cast<const char*>(child->content);
    } else if (child->type == XML_ELEMENT_NODE) {
      collectText(child, out);
    }
  }
}

std::string text(const xmlNode* node) {
  std::string out;
  collectText(node, out);
  return out;
}

// Tells a missing attribute (nullopt) from one that is present without text (an empty string). As
// in collectText, entity references add nothing.
std::optional<std::string> attribute(const xmlNode* node, std::string_view name) {
  for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    if (attributeQualifiedName(a) != name) continue;
    std::string value;
    for (const xmlNode* child = a->children; child != nullptr; child = child->next) {
      if (child->type == XML_TEXT_NODE && child->content != nullptr)
        value += reinterpret_cast<const char*>(child->content);
    }
    return value;
  }
  return std::nullopt;
}

UpdateFeedItem readItem(const xmlNode* item) {
  UpdateFeedItem out;
  const xmlNode* enclosure = firstChild(item, "enclosure");
  // An element that is present wins even when it has no text; the enclosure's attribute is read
  // only when there is no such element.
  if (const xmlNode* version = firstChild(item, prefixed("version"))) {
    out.version = text(version);
  } else if (enclosure != nullptr) {
    out.version = attribute(enclosure, prefixed("version")).value_or("");
  }
  if (const xmlNode* shortVersion = firstChild(item, prefixed("shortVersionString"))) {
    out.shortVersion = text(shortVersion);
  }
  if (const xmlNode* channel = firstChild(item, prefixed("channel"))) out.channel = text(channel);
  if (const xmlNode* description = firstChild(item, "description")) {
    out.hasDescription = true;
    out.description = text(description);
    out.descriptionFormat = attribute(description, prefixed("format")).value_or("");
  }
  if (enclosure != nullptr) {
    out.enclosureURL = attribute(enclosure, "url").value_or("");
    out.enclosureSignature = attribute(enclosure, prefixed("edSignature")).value_or("");
    if (auto length = attribute(enclosure, "length")) {
      uint64_t value = 0;
      const auto* end = length->data() + length->size();
      // The whole attribute must be one number that fits: "42" gives 42, while "x", "42 kB" or a
      // value beyond 64 bits leaves the length unset, which differs from a length of 0.
      if (auto [ptr, ec] = std::from_chars(length->data(), end, value); ec == std::errc() && ptr == end) {
        out.enclosureLength = value;
      }
    }
  }
  return out;
}

}  // namespace

std::expected<std::vector<UpdateFeedItem>, FeedParseError> parseUpdateFeed(std::string_view bytes) {
  // No entity substitution, no DTD loading, no network.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  const XmlLibrary* xml = xmlLibrary();
  if (xml == nullptr)
    return std::unexpected(FeedParseError{"The update feed cannot be read without libxml2."});
  // libxml2 keeps its last error between calls; clearing it ties the error read below to this
  // parse.
  xml->resetLastError();
  std::unique_ptr<xmlDoc, decltype(xml->freeDoc)> document(
      xml->readMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options), xml->freeDoc);
  if (!document) {
    const xmlError* error = xml->getLastError();
    std::string message = "The update feed is not a valid XML document.";
    if (error != nullptr && error->message != nullptr) {
      // libxml2 ends its messages with a line break, which would otherwise land in the middle of
      // the sentence, before the line number.
      std::string detail = error->message;
      while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
      message += " (" + detail + ", line " + std::to_string(error->line) + ")";
    }
    return std::unexpected(FeedParseError{std::move(message)});
  }
  std::vector<UpdateFeedItem> items;
  const xmlNode* root = xml->docGetRootElement(document.get());
  const xmlNode* channel = root != nullptr ? firstChild(root, "channel") : nullptr;
  if (channel == nullptr) return std::unexpected(FeedParseError{"The update feed is not a feed of releases.", true});
  for (const xmlNode* child = channel->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE && qualifiedName(child) == "item") items.push_back(readItem(child));
  }
  return items;
}

// The result points into `items`, so it holds only while that vector lives unchanged; it is null
// when there are no items.
const UpdateFeedItem* newestFeedItem(const std::vector<UpdateFeedItem>& items) {
  const UpdateFeedItem* best = nullptr;
  for (const auto& item : items) {
    if (best == nullptr || compareVersions(best->version, item.version) < 0) best = &item;
  }
  return best;
}

}  // namespace orvane::platform
