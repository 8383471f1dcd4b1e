#pragma once

#include <QString>

namespace vexlo {

class L;

// The filters of a folder's message list, in the order the filter sheet shows them.
enum class MailFilter { all, unread, starred, attachments };

// Every filter in display order.
inline constexpr MailFilter mailFilters[] = {MailFilter::all, MailFilter::unread, MailFilter::starred,
                                             MailFilter::attachments};

// The value the list request sends as "filter"; empty for `all`, which sends none.
QString mailFilterQuery(MailFilter filter);
// The filter's name in the language of `strings`.
QString mailFilterLabel(MailFilter filter, const L &strings);

} // namespace vexlo
