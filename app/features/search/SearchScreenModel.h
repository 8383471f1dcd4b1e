#pragma once

#include "AppFacade.h"
#include "features/search/SearchController.h"
#include "core/state/ProviderWatch.h"
#include "features/mail/FoldersNotifier.h"
#include "features/search/SearchResultsModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vexlo {

// The logic of the search screen over a search controller: the given one (a search of its
// own, as the person sheet keeps), else the session's `searchProvider`. The search of the
// shell follows the active session; a search on a page (`owner` named) keeps the session's
// search it first showed, and shows nothing once that session has gone.
//   SearchScreenModel { id: model; app: App }   ...   model.area === "results"
class SearchScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY searchChanged)
    Q_PROPERTY(vexlo::SearchController *controller READ controller WRITE setController NOTIFY searchChanged)
    // The PageOwner key of the page the search is on; empty for the shell's.
    Q_PROPERTY(QString owner READ owner WRITE setOwner NOTIFY searchChanged)
    // The controller in use.
    Q_PROPERTY(vexlo::SearchController *search READ search NOTIFY searchChanged)
    Q_PROPERTY(QString area READ area NOTIFY viewChanged)
    Q_PROPERTY(bool scopesShown READ scopesShown NOTIFY viewChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY viewChanged)
    Q_PROPERTY(QString cutOffText READ cutOffText NOTIFY viewChanged)
    Q_PROPERTY(QString nothingFoundText READ nothingFoundText NOTIFY viewChanged)
    // The results, roles "message" and "outgoing".
    Q_PROPERTY(QAbstractItemModel *results READ results CONSTANT)
    // The scope chips in order: {scope, label}.
    Q_PROPERTY(QVariantList scopes READ scopes NOTIFY viewChanged)
public:
    explicit SearchScreenModel(QObject *parent = nullptr);
    ~SearchScreenModel() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    SearchController *controller() const { return m_controller; }
    void setController(SearchController *controller);
    const QString &owner() const { return m_owner; }
    void setOwner(const QString &owner);
    SearchController *search() const;

    QString area() const;
    bool scopesShown() const;
    QString countText() const;
    QString cutOffText() const;
    QString nothingFoundText() const;
    QVariantList scopes() const;
    QAbstractItemModel *results() { return &m_results; }

    // The list moved: asks for the next page when the end is near.
    Q_INVOKABLE void scrolled(double contentHeight, double viewHeight, double position);

signals:
    void searchChanged();
    void viewChanged();

private:
    void rewire();
    SearchState current() const;
    L strings() const;

    void showResults();

    SearchResultsModel m_results;
    QPointer<AppFacade> m_app;
    QPointer<SearchController> m_controller;
    QString m_owner;
    // The session's search a page's model took first.
    mutable QPointer<SearchController> m_kept;
    mutable bool m_taken = false;
    QPointer<SearchController> m_wired;
    QMetaObject::Connection m_stateLink;
    QMetaObject::Connection m_sessionLink;
    std::unique_ptr<ProviderWatch<FoldersNotifier>> m_folders;
};

} // namespace vexlo
