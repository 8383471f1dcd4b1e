/*
 * Holds the pure helpers of the new-mailbox form: the struct's QVariantMap conversion for QML, the
 * quota sizes and their labels, and the per-field checks that return a localized message or
 * nothing. It also generates a random mailbox password and suggests a local part from a typed name
 * by rewriting the first word in plain Latin letters.
 */
#include "features/company/NewMailbox.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace vexlo {

QVariantMap NewMailbox::toMap() const
{
    return {{QStringLiteral("localPart"), localPart},
            {QStringLiteral("password"), password},
            {QStringLiteral("name"), name},
            {QStringLiteral("position"), position},
            {QStringLiteral("quotaMb"), quotaMb}};
}

namespace newmailbox {

const QList<int> &quotaChoices()
{
    // Built once and shared; 0, the unlimited choice, comes first.
    static const QList<int> choices{0, 1024, 2048, 5120, 10240};
    return choices;
}

QString sizeLabel(int quotaMb, const L &l)
{
    if (quotaMb == 0)
        return l.newBoxUnlimited();
    // Integer division by 1024 MB: 5120 gives "5", and every nonzero choice is an exact multiple.
    return l.newBoxGigabytes(QString::number(quotaMb / 1024));
}

std::optional<QString> checkName(const QString &name, const L &l)
{
    // A name of only whitespace fails like an empty one.
    if (name.trimmed().isEmpty())
        return l.newBoxRequired();
    return std::nullopt;
}

std::optional<QString> checkLocalPart(const QString &localPart, const L &l)
{
    // Length 1 to 64 and the character set are checked on the trimmed, lower-cased text, so "
    // Anna.K " passes as "anna.k".
    static const QRegularExpression allowed(QStringLiteral("^[a-z0-9._-]{1,64}$"));
    const QString text = localPart.trimmed().toLower();
    if (text.isEmpty())
        return l.newBoxRequired();
    if (!allowed.match(text).hasMatch())
        return l.newBoxLocalPartChars();
    return std::nullopt;
}

std::optional<QString> checkPassword(const QString &password, const L &l)
{
    // The length counts UTF-16 units of the password as typed, with no trimming.
    if (password.size() < minPasswordLength)
        return l.newBoxPasswordShort();
    return std::nullopt;
}

} // namespace newmailbox

QString generateMailboxPassword()
{
    // The array ends in a null character, which fromUtf16 stops at, so it is not one of the drawn
    // characters.
    const QString alphabet = QString::fromUtf16(newmailbox::passwordAlphabet);
    // The system generator is created once by Qt and shared; it reads the kernel's source.
    QRandomGenerator *random = QRandomGenerator::system();
    QString password;
    password.reserve(newmailbox::passwordLength);
    for (int i = 0; i < newmailbox::passwordLength; ++i)
        password.append(alphabet.at(random->bounded(int(alphabet.size()))));
    return password;
}

QString suggestLocalPart(const QString &name)
{
    static const QHash<QChar, QString> latin{
        {QChar(u'ə'), QStringLiteral("e")},  {QChar(u'Ə'), QStringLiteral("e")},
        {QChar(u'ı'), QStringLiteral("i")},  {QChar(u'I'), QStringLiteral("i")},
        {QChar(u'İ'), QStringLiteral("i")},  {QChar(u'ö'), QStringLiteral("o")},
        {QChar(u'Ö'), QStringLiteral("o")},  {QChar(u'ü'), QStringLiteral("u")},
        {QChar(u'Ü'), QStringLiteral("u")},  {QChar(u'ğ'), QStringLiteral("g")},
        {QChar(u'Ğ'), QStringLiteral("g")},  {QChar(u'ş'), QStringLiteral("sh")},
        {QChar(u'Ş'), QStringLiteral("sh")}, {QChar(u'ç'), QStringLiteral("ch")},
        {QChar(u'Ç'), QStringLiteral("ch")},
    };
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    static const QRegularExpression outside(QStringLiteral("[^a-z0-9._-]"));
    // Splitting an empty name still gives one empty word, so the result is empty.
    const QString word = name.trimmed().split(spaces).value(0);
    QString written;
    for (const QChar c : word)
        written.append(latin.value(c, QString(c)));
    // A plain lower-casing: "I" is always "i" here, whatever the language shown.
    return written.toLower().remove(outside);
}

} // namespace vexlo
