#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vexlo {

// The paging block ("meta") of a list response.
class PageMeta {
public:
    PageMeta() = default;

    // None when the response carried no meta. Throws parse::ModelTypeError when "folder" or
    // "folder_id" is not a text.
    static std::optional<PageMeta> parse(const std::optional<QJsonObject> &meta);

    qint64 page() const { return m_page; }
    qint64 perPage() const { return m_perPage; }
    qint64 total() const { return m_total; }
    qint64 lastPage() const { return m_lastPage; }
    const std::optional<QString> &folder() const { return m_folder; }
    // The folder key the mail cache keeps the rows under.
    const std::optional<QString> &folderId() const { return m_folderId; }
    bool truncated() const { return m_truncated; }

    // A copy with another total (a list that removed or restored rows locally).
    PageMeta withTotal(qint64 total) const
    {
        PageMeta copy = *this;
        copy.m_total = total;
        return copy;
    }

private:
    qint64 m_page = 1;
    qint64 m_perPage = 50;
    qint64 m_total = 0;
    qint64 m_lastPage = 1;
    std::optional<QString> m_folder;
    std::optional<QString> m_folderId;
    bool m_truncated = false;
};

} // namespace vexlo
