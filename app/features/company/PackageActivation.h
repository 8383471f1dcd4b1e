#pragma once

#include "core/api/models/CompanyDomain.h"
#include "core/api/models/CompanySession.h"
#include "core/state/AnswerGuard.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace vexlo {

class AuthController;
class CorvaneApi;
class L;

// The activation screen's run after a new order was paid: it asks the hosting provider for
// the payment's status until the bank has confirmed it (at most `statusChecks` times,
// `pause` apart, also after the last), then refreshes the company's domains through the mail
// service until the ordered domain is entitled and has a hosting service id (at most
// `companyRounds` times, `pause` after each miss), then waits `finishDelay` and is all set.
// Domains are compared ignoring case. Requests run one after another.
//
// Final states: all set (`result` is the ready domain), payment failed ("failed" or
// "refunded"), needs time (the budget ran out: `paymentConfirmed` tells whether the payment
// was confirmed at all, so the screen never calls an unconfirmed payment received), or an
// unexpected failure (`failure`, a failure that is not a service error). A service error of a
// status check counts as "not yet". Destroying the object (the screen closed) stops the run:
// no request starts after the one in flight and nothing more changes.
//
// The waits go through `Delay`, which tests replace to run in virtual time.
class PackageActivation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the order flow")
    Q_PROPERTY(QString orderId READ orderId CONSTANT)
    Q_PROPERTY(QString domain READ domain CONSTANT)
    // "waiting", "active", "done", "failed".
    Q_PROPERTY(QString payment READ payment NOTIFY changed)
    Q_PROPERTY(QString hosting READ hosting NOTIFY changed)
    Q_PROPERTY(QString mail READ mail NOTIFY changed)
    Q_PROPERTY(bool needsTime READ needsTime NOTIFY changed)
    Q_PROPERTY(bool paymentConfirmed READ paymentConfirmed NOTIFY changed)
    Q_PROPERTY(bool allSet READ allSet NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    // The run has ended: the screen may be closed.
    Q_PROPERTY(bool finished READ finished NOTIFY changed)
    // The ready CompanyDomain once all is set; undefined before.
    Q_PROPERTY(QVariant result READ resultValue NOTIFY changed)
public:
    using Delay = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    static constexpr int statusChecks = 15;
    static constexpr int companyRounds = 45;
    static constexpr std::chrono::milliseconds pause{4000};
    static constexpr std::chrono::milliseconds finishDelay{800};

    enum class Step { waiting, active, done, failed };

    PackageActivation(CorvaneApi &corvane, AuthController &auth, CompanySession session, QString orderId,
                      QString domain, const L &strings, Delay delay = {}, QObject *parent = nullptr);

    // Waits on a timer of the event loop.
    static QCoro::Task<> timerDelay(std::chrono::milliseconds duration);

    // Runs the whole activation; completes when it has ended or stopped.
    QCoro::Task<> run();

    QString orderId() const { return m_orderId; }
    QString domain() const { return m_domain; }
    QString payment() const { return stepName(m_payment); }
    QString hosting() const { return stepName(m_hosting); }
    QString mail() const { return stepName(m_mail); }
    bool needsTime() const { return m_needsTime; }
    bool paymentConfirmed() const { return m_paymentConfirmed; }
    bool allSet() const { return m_result.has_value(); }
    QString failure() const { return m_failure; }
    bool finished() const;
    const std::optional<CompanyDomain> &result() const { return m_result; }
    QVariant resultValue() const;

    static QString stepName(Step step);

signals:
    void changed();

private:
    enum class Payment { confirmed, failed, unconfirmed, stopped };
    QCoro::Task<Payment> confirmPayment(AnswerGuard<PackageActivation> live);
    QCoro::Task<std::optional<CompanyDomain>> awaitDomain(AnswerGuard<PackageActivation> live);
    std::optional<CompanyDomain> readyDomain() const;
    void fail(const QString &text);

    QPointer<CorvaneApi> m_corvane;
    QPointer<AuthController> m_auth;
    CompanySession m_session;
    QString m_orderId;
    QString m_domain;
    QString m_unexpectedText;
    Delay m_delay;
    Step m_payment = Step::active;
    Step m_hosting = Step::waiting;
    Step m_mail = Step::waiting;
    bool m_needsTime = false;
    bool m_paymentConfirmed = false;
    QString m_failure;
    std::optional<CompanyDomain> m_result;
};

} // namespace vexlo
