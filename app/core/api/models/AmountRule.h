#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// Money amounts of the hosting provider's API, which come as JSON numbers or as texts.
namespace vexlo::parse {

// A decimal real number written with a dot, surrounding white space allowed, read the same in
// every interface language; none when the text is not one (a decimal comma, a grouping
// separator, an infinite or undefined value).
std::optional<double> decimalNumber(const QString &text);

// A JSON number as a real; a text, or any other value in its text form, read as a decimal
// number; 0 when the value is absent or does not read.
double amount(const QJsonValue &value);

} // namespace vexlo::parse
