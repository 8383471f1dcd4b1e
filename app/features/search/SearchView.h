#pragma once

#include "features/search/SearchState.h"
#include "l10n/L.h"

#include <QString>

namespace vexlo {

// What the search screen shows of a search state. Pure functions.
class SearchView {
public:
    // The results area: placeholder rows, the error with a retry, "No results", the count
    // line with the results, or the idle hint.
    enum class Area { skeleton, error, empty, results, idle };

    // Scrolling loads the next page when less than this remains below the visible part.
    static constexpr double loadMoreDistance = 500;

    static Area areaOf(const SearchState &state);
    // The scope chips show while the query is long enough.
    static bool scopesShown(const SearchState &state);
    // "12 results"; "30+ results" when the server cut the results off.
    static QString countText(const SearchState &state, const L &l);
    // The note beside a cut-off count; "" when nothing was cut off.
    static QString cutOffText(const SearchState &state, const L &l);
    // "Nothing found for “{q}”." with the trimmed query.
    static QString nothingFoundText(const SearchState &state, const L &l);
    // Whether a scroll position asks for the next page.
    static bool nearEnd(double contentHeight, double viewHeight, double position);
};

} // namespace vexlo
