#pragma once

#include "core/theme/AppColors.h"
#include "l10n/L.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vexlo {

// What the task components show, for their QML (`TaskText.statusLabel(App.l, task.status)`).
// Tasks, groups, assignees and attachments come as the models' QML values; statuses and
// priorities as their wire names ("doing"; undefined or "" for no priority).
class TaskText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList statuses READ statuses CONSTANT)
    Q_PROPERTY(QVariantList priorities READ priorities CONSTANT)
    Q_PROPERTY(QStringList palette READ palette CONSTANT)
public:
    using QObject::QObject;

    // "todo", "doing", "stuck", "done".
    static QStringList statuses();
    // undefined (none), "low", "medium", "high", "urgent".
    static QVariantList priorities();
    // The eight group colours in their order.
    static QStringList palette();

    Q_INVOKABLE static QString statusLabel(const vexlo::L &l, const QString &status);
    Q_INVOKABLE static QString priorityLabel(const vexlo::L &l, const QVariant &priority);
    Q_INVOKABLE static QColor statusColor(const vexlo::AppColors &c, const QString &status);
    Q_INVOKABLE static QColor priorityColor(const vexlo::AppColors &c, const QVariant &priority);
    // The colour a "#RRGGBB" text names, or undefined.
    Q_INVOKABLE static QVariant hexColor(const QVariant &text);
    // The colour of a group (a TaskGroup, or undefined), else the tertiary text colour.
    Q_INVOKABLE static QColor groupColor(const vexlo::AppColors &c, const QVariant &group);

    // A date (a date value, or undefined for "") as formatTaskDate shows it now.
    Q_INVOKABLE static QString date(const vexlo::L &l, const QVariant &when);
    Q_INVOKABLE static QString ago(const vexlo::L &l, const QVariant &when);

    // The effective status of a task ("done" once it has a done time).
    Q_INVOKABLE static QString effectiveStatus(const QVariant &task);
    Q_INVOKABLE static bool overdue(const QVariant &task);

    Q_INVOKABLE static QString attachmentIcon(const QVariant &attachment);
    Q_INVOKABLE static QString sizeText(qint64 bytes);

    // {shown, extra, step, bubble, bubbleX, width} of AssigneeStackLayout.
    Q_INVOKABLE static QVariantMap stackLayout(int count, qreal size, int most);
    Q_INVOKABLE static QString assigneeNames(const QVariant &assignees);
    // One {status, count} per status that occurs among the tasks, in status order.
    Q_INVOKABLE static QVariantList statusShares(const QVariant &tasks);
    Q_INVOKABLE static QString statusSharesText(const vexlo::L &l, const QVariant &tasks);
    Q_INVOKABLE static QString peopleLabel(const vexlo::L &l, const QVariant &people);

    Q_INVOKABLE static bool isWide(qreal windowWidth);

    // The date picker: the day it starts on ({year, month (1-12), day}) for a current date
    // (or undefined), the first and last year it offers, and what "Select" gives for a day.
    Q_INVOKABLE static QVariantMap pickerStart(const QVariant &current);
    Q_INVOKABLE static int firstPickerYear();
    Q_INVOKABLE static int lastPickerYear();
    Q_INVOKABLE static QDateTime pickedMoment(int year, int month, int day);
    // The weekday captions of a week (from the locale's first day) and a month's name, in
    // the language shown.
    Q_INVOKABLE static QStringList weekdayNames(const vexlo::L &l);
    Q_INVOKABLE static int firstWeekday(const vexlo::L &l);
    Q_INVOKABLE static QString monthTitle(const vexlo::L &l, int year, int month);
};

} // namespace vexlo
