/*
 * Derives what the search screen shows from a SearchState alone, with no state of its own.
 */
#include "features/search/SearchView.h"

#include "features/search/SearchController.h"

namespace vexlo {

namespace {

bool truncated(const SearchState &state) { return state.meta() && state.meta()->truncated(); }

} // namespace

SearchView::Area SearchView::areaOf(const SearchState &state)
{
    const bool none = state.items().isEmpty();
    // The order decides the area. A skeleton or an error only replaces an empty list, so results
    // already shown stay while another page loads or fails.
    if (state.loading() && none)
        return Area::skeleton;
    if (state.error() && none)
        return Area::error;
    if (state.ran())
        return none ? Area::empty : Area::results;
    return Area::idle;
}

bool SearchView::scopesShown(const SearchState &state) { return SearchController::longEnough(state.q()); }

QString SearchView::countText(const SearchState &state, const L &l)
{
    if (truncated(state))
        return l.searchTruncated(QString::number(state.items().size()));
    return l.searchResults(state.meta() ? state.meta()->total() : state.items().size());
}

QString SearchView::cutOffText(const SearchState &state, const L &l)
{
    return truncated(state) ? l.searchCutOff() : QString();
}

QString SearchView::nothingFoundText(const SearchState &state, const L &l)
{
    return l.searchNothingFound(state.q().trimmed());
}

bool SearchView::nearEnd(double contentHeight, double viewHeight, double position)
{
    // With content 2000 and view 800, maxExtent is 1200; at position 750, 450 remain, which is
    // under 500, so it is near. Content shorter than the view clamps maxExtent to 0.
    const double maxExtent = std::max(0.0, contentHeight - viewHeight);
    return maxExtent - position < loadMoreDistance;
}

} // namespace vexlo
