// One character cell of a terminal before a view has measured one: the cell
// the views remembered for the configured font, else an estimate from the
// configuration's font families, size and horizontal padding.
#pragma once

#include <string>

#include "OrvaneApp/settings/model/PaneZoom.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "engine/plinket.h"

namespace orvane::TerminalCellEstimate {

// The configuration's "font-size"; 0 without a configuration or the key.
float fontSize(plinket_config_t config);
// What remembered cells belong to: the font families, the size and the
// horizontal padding, apart by unit separators.
std::string fontKey(plinket_config_t config);
// From the font alone, at 13 points without a configuration.
CellMetrics estimated(plinket_config_t config, double zoom, double scale);
// The remembered cell at the scale, else the estimate at zoom 1.
CellMetrics configured(plinket_config_t config, const CellWidthMemory& widths, double scale);
// A zoomed terminal's cell is estimated; any other's is the configured one.
CellMetrics cell(plinket_config_t config, const CellWidthMemory& widths, double zoom, double scale);

}  // namespace orvane::TerminalCellEstimate
