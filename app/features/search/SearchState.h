#pragma once

#include "core/api/models/MessageSummary.h"
#include "core/api/models/PageMeta.h"
#include "core/errors/ApiError.h"
#include "features/search/SearchScope.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace vexlo {

// A mail search: the query as typed, the scope, the results of the pages fetched so far with
// the paging block of the last one, the loading flags, whether a search has answered since the
// query last became too short, and the error of the last failed fetch. Immutable.
class SearchState {
    Q_GADGET
    Q_PROPERTY(QString q READ q)
    Q_PROPERTY(vexlo::SearchScope scope READ scope)
    Q_PROPERTY(QVariantList items READ qmlItems)
    Q_PROPERTY(QVariant meta READ qmlMeta)
    Q_PROPERTY(bool loading READ loading)
    Q_PROPERTY(bool loadingMore READ loadingMore)
    Q_PROPERTY(bool ran READ ran)
    Q_PROPERTY(QVariant error READ qmlError)

public:
    // The fields a copy changes; an absent one is kept. The clear flags win over a given value.
    struct Change {
        std::optional<ApiError> error{};
        std::optional<QList<MessageSummary>> items{};
        std::optional<bool> loading{};
        std::optional<bool> loadingMore{};
        std::optional<PageMeta> meta{};
        std::optional<QString> q{};
        std::optional<bool> ran{};
        std::optional<SearchScope> scope{};
        bool clearError = false;
        bool clearMeta = false;
    };

    SearchState() = default;
    SearchState copyWith(const Change &change) const;

    const QString &q() const { return m_q; }
    SearchScope scope() const { return m_scope; }
    const QList<MessageSummary> &items() const { return m_items; }
    const std::optional<PageMeta> &meta() const { return m_meta; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool ran() const { return m_ran; }
    const std::optional<ApiError> &error() const { return m_error; }

private:
    QVariantList qmlItems() const;
    QVariant qmlMeta() const;
    QVariant qmlError() const;

    QString m_q;
    SearchScope m_scope = SearchScope::all;
    QList<MessageSummary> m_items;
    std::optional<PageMeta> m_meta;
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_ran = false;
    std::optional<ApiError> m_error;
};

} // namespace vexlo
