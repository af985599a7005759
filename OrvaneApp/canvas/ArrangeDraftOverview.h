// A column of the arrangement draft in the overview's terms and back. The
// overview names panes and columns by text; the draft by identifier. The
// text is the identifier's upper-case UUID form, as workspaces are named.
#pragma once

#include <optional>

#include "OrvaneApp/canvas/ArrangeDraft.h"
#include "OrvaneApp/canvas/OverviewColumns.h"

namespace orvane {

OverviewDraftColumn overviewDraftColumn(const ArrangeDraft::Column& column);
// None when a name is no identifier.
std::optional<ArrangeDraft::Column> arrangeDraftColumn(const OverviewDraftColumn& column);

}  // namespace orvane
