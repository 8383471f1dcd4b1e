#pragma once

#include "AppFacade.h"
#include "core/api/models/CompanySession.h"
#include "core/api/models/CorvanePackage.h"
#include "core/state/AnswerGuard.h"
#include "features/company/PackageActivation.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vexlo {

class PackagesController;

// The order flow of one catalogue section: the order sheet, the billing-address step when the
// provider asks for one, the checkout with the payment hand-off, and the activation screen,
// which on success leads to the staff mailboxes of the new domain. The screens follow `stage`:
//   ""           nothing runs
//   "sheet"      the order sheet is open (period and domain)
//   "ordering"   the order (or the checkout) is being sent
//   "billing"    the billing-address sheet is open
//   "paying"     the payment page is in the browser and the dialog asks how it went
//   "activation" the activation screen runs (`activation`)
// Only one flow runs at a time in the whole window: `begin` refuses a second one while a
// sheet, an order, the billing step, a checkout or an activation of another section runs.
// Each step after a request stops when `context` (the section) is gone. Failures show their
// message in the window's snack bar and end the flow; nothing is undone at the provider.
//   PackageOrder { app: App; context: section }
class PackageOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vexlo::AppFacade *app READ app WRITE setApp NOTIFY changed)
    Q_PROPERTY(QObject *context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(QString stage READ stage NOTIFY changed)
    // The card of the package being ordered (see PackagesView::card) and its sheet line.
    Q_PROPERTY(QVariantMap card READ card NOTIFY changed)
    Q_PROPERTY(QString packageLine READ packageLine NOTIFY changed)
    // Both periods can be chosen: the sheet shows the switch.
    Q_PROPERTY(bool bothPeriods READ bothPeriods NOTIFY changed)
    Q_PROPERTY(bool yearly READ yearly WRITE setYearly NOTIFY changed)
    Q_PROPERTY(QString monthlyText READ monthlyText NOTIFY changed)
    Q_PROPERTY(QString yearlyText READ yearlyText NOTIFY changed)
    // The chosen period's price.
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    // The names the billing sheet starts with.
    Q_PROPERTY(QString firstName READ firstName NOTIFY changed)
    Q_PROPERTY(QString lastName READ lastName NOTIFY changed)
    Q_PROPERTY(vexlo::PackageActivation *activation READ activation NOTIFY changed)
public:
    explicit PackageOrder(QObject *parent = nullptr);
    ~PackageOrder() override;

    AppFacade *app() const { return m_app; }
    void setApp(AppFacade *app);
    QObject *context() const { return m_context; }
    void setContext(QObject *context);

    QString stage() const { return m_stage; }
    QVariantMap card() const;
    QString packageLine() const;
    bool bothPeriods() const;
    bool yearly() const { return m_yearly; }
    void setYearly(bool yearly);
    QString monthlyText() const;
    QString yearlyText() const;
    QString totalText() const;
    QString firstName() const { return m_firstName; }
    QString lastName() const { return m_lastName; }
    PackageActivation *activation() const { return m_activation; }

    // The domain as typed, trimmed and lower-cased, when it is a name that can be ordered.
    static std::optional<QString> orderableDomain(const QString &typed);
    // First name and last name from the manager's name: the first word, and the rest joined by
    // single blanks (empty for one word).
    static std::pair<QString, QString> splitName(const QString &name);
    // The invoice id of an order answer: a number, or a text holding an integer.
    static std::optional<qint64> invoiceIdOf(const QJsonObject &answer);

    // Opens the order sheet for a CorvanePackage; false (and nothing opens) without a company
    // session with a provider token, or while another order flow runs.
    Q_INVOKABLE bool begin(const QVariant &package);
    // The sheet's "Order": a valid domain closes the sheet and sends the order; anything else
    // shows "Invalid domain name." and keeps the sheet.
    Q_INVOKABLE void order(const QString &typedDomain);
    // The order sheet closed another way: the flow ends.
    Q_INVOKABLE void dismissSheet();
    // The billing sheet's "Save": first name, last name and address are needed (a blank one
    // shows "This field is required." and keeps the sheet).
    Q_INVOKABLE bool saveBilling(const QString &first, const QString &last, const QString &phone,
                                 const QString &address);
    // The billing sheet closed another way: the flow ends without a message.
    Q_INVOKABLE void dismissBilling();
    // The activation screen closed, with its ready CompanyDomain or nothing.
    Q_INVOKABLE void closeActivation(const QVariant &domain);

    // How the activation waits (tests run it in virtual time).
    void setDelay(PackageActivation::Delay delay) { m_delay = std::move(delay); }

signals:
    void changed();
    // Inside the flow: the billing sheet and the activation screen have answered.
    void billingAnswered(bool saved);
    void activationClosed(QVariant domain);

private:
    struct Billing {
        QString first;
        QString last;
        QString phone;
        QString address;
    };

    QCoro::Task<> run(QString domain, PackagePrice price);
    QCoro::Task<bool> askAddress(AnswerGuard<PackageOrder> live);
    QCoro::Task<> payInvoiceAndActivate(AnswerGuard<PackageOrder> live, QString domain, qint64 invoiceId,
                                        double amount);
    static bool holds(const AnswerGuard<PackageOrder> &live);
    // holds(), ending the flow when only its section is gone.
    static bool continues(const AnswerGuard<PackageOrder> &live);
    void setStage(const QString &stage);
    void finish();
    void notice(const QString &text);
    PackagesController *packages() const;

    QPointer<AppFacade> m_app;
    QPointer<QObject> m_context;
    QString m_stage;
    std::optional<CorvanePackage> m_package;
    std::optional<CompanySession> m_session;
    bool m_yearly = false;
    bool m_owns = false; // this flow holds the window's one order
    QString m_firstName;
    QString m_lastName;
    Billing m_billing;
    QPointer<PackageActivation> m_activation;
    PackageActivation::Delay m_delay;
};

} // namespace vexlo
