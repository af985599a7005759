// The JSON Schema of layout documents, handed out as it stands to the
// people and agents who write them. It says what a schema can; the rest
// (names, directories, addresses, unique ids and aliases, pinned columns
// first, the pane total) is validation's.
#include "OrvaneApp/session/LayoutDocument.h"

namespace orvane {

// The raw string needs no escapes and ends at the closing delimiter, so its first character is the
// opening brace. Nothing ties its keys and numbers to the code: a new key also belongs in kShapes
// and the readers, and a changed limit (width 1 to 5000, 32 panes a column, share up to 1000, zoom
// 0.05 to 20) also in the constants and messages of validate() and checkPane. additionalProperties
// is false at each level, matching the unknown-key search in decode(). The reader takes null for
// an optional key as absent, while the types here do not admit null.
const std::string_view LayoutDocument::schema = R"SCHEMA({
  "$schema": "https://json-schema.org/draft/2020-12/schema",
  "title": "Orvane layout",
  "description": "A Orvane workspace: its columns left to right, each with a width in characters and its panes top to bottom, with their shares of the column's height, zoom and names. 'orvane layout get' writes one, and 'orvane layout set' changes a workspace to match one without starting or ending a program.",
  "type": "object",
  "required": ["version", "workspace"],
  "additionalProperties": false,
  "properties": {
    "version": { "description": "The format's version: 1.", "const": 1 },
    "window": {
      "description": "The window the workspace is in. 'get' writes it for a named window only.",
      "type": "object",
      "additionalProperties": false,
      "properties": {
        "name": { "description": "The window's name, its title in place of the selected workspace's name. 'set' names the window; an empty name removes it, and left out, the name stays.", "type": "string" }
      }
    },
    "workspace": {
      "description": "The workspace.",
      "type": "object",
      "required": ["columns"],
      "additionalProperties": false,
      "properties": {
        "id": { "description": "The workspace's ID, as 'get' writes it. 'set' changes that workspace and refuses panes from another.", "type": "string" },
        "name": { "description": "The workspace's name. 'set' renames the workspace; left out, the name stays.", "type": "string" },
        "columns": { "description": "The columns, left to right.", "type": "array", "minItems": 1, "items": { "$ref": "#/$defs/column" } }
      }
    }
  },
  "$defs": {
    "column": {
      "description": "A column of the workspace. Columns wider together than the window scroll.",
      "type": "object",
      "required": ["width", "panes"],
      "additionalProperties": false,
      "properties": {
        "width": { "description": "The column's width in characters of its top pane, at that pane's zoom: 80 is as wide as a terminal of 80 characters. 'set' leaves a column that is within half a character.", "type": "integer", "minimum": 1, "maximum": 5000 },
        "pinned": { "description": "Whether the column stays put while the other columns pan. Pinned columns come first: 'set' refuses a pinned column after one that is not. 'get' writes it for pinned columns only; left out, the column is not pinned.", "type": "boolean" },
        "panes": { "description": "The panes, top to bottom: terminals and previews in any mix.", "type": "array", "minItems": 1, "maxItems": 32, "items": { "$ref": "#/$defs/pane" } }
      }
    },
    "pane": {
      "description": "A terminal or a preview. title and directory are a terminal's; url and background are a preview's.",
      "type": "object",
      "required": ["kind"],
      "additionalProperties": false,
      "properties": {
        "kind": { "description": "terminal, or preview: a page, a PDF or an image. The word 'orvane ls' uses.", "enum": ["terminal", "preview"] },
        "id": { "description": "The pane's ID, 32 hex digits, as 'orvane ls' shows it. 'set' matches by ID, then by alias.", "type": "string" },
        "alias": { "description": "The pane's alias, without @. Unique across Orvane. 'set' sets it; left out, it stays.", "type": "string" },
        "share": { "description": "The pane's weight in its column's height: a pane of share 2 is twice as tall as one of 1. Left out, 1, so panes left without one are equal.", "type": "number", "exclusiveMinimum": 0, "maximum": 1000 },
        "zoom": { "description": "The pane's size as a factor of the font size in Settings, as View > Increase Font Size gives it: 1.25 is a quarter bigger. Left out, 1; 'set' sets it either way.", "type": "number", "minimum": 0.05, "maximum": 20 },
        "title": { "description": "A terminal's title of the user's, shown in place of the program's. 'set' sets it; left out, it stays.", "type": "string" },
        "directory": { "description": "Where a terminal's shell starts: an absolute path, or one from ~. 'set' refuses a terminal whose shell is elsewhere.", "type": "string" },
        "url": { "description": "A preview's page: an http, https or file address. 'set' refuses a pane showing another; left out, the page stays. 'get' leaves it out for a pane the caller may not read.", "type": "string" },
        "background": { "description": "What a preview draws behind its page: system, WebKit's own, or orvane, the background the terminals draw, which a page that leaves its own transparent shows. Left out, system; 'set' sets it either way.", "enum": ["system", "orvane"] }
      }
    }
  }
})SCHEMA";

}  // namespace orvane
