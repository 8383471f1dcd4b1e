/*
 * Reads the paging block of a list response. Each missing or unreadable number falls back to the
 * value the class fields start with: page 1, 50 per page, total 0, last page 1. Only a literal
 * true sets truncated.
 */
#include "core/api/models/PageMeta.h"

#include "core/api/models/ParseRules.h"

namespace vexlo {

std::optional<PageMeta> PageMeta::parse(const std::optional<QJsonObject> &meta)
{
    if (!meta)
        return std::nullopt;
    PageMeta page;
    page.m_page = parse::integer(meta->value(u"page")).value_or(1);
    page.m_perPage = parse::integer(meta->value(u"per_page")).value_or(50);
    page.m_total = parse::integer(meta->value(u"total")).value_or(0);
    page.m_lastPage = parse::integer(meta->value(u"last_page")).value_or(1);
    page.m_folder = parse::optionalText(meta->value(u"folder"));
    page.m_folderId = parse::optionalText(meta->value(u"folder_id"));
    page.m_truncated = parse::trueFlag(meta->value(u"truncated"));
    return page;
}

} // namespace vexlo
