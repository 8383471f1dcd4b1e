#pragma once

#include <QJsonArray>

#include <optional>

// Lists of JSON records with an integer "id" (contacts, signatures, scheduled messages).
namespace vexlo::dev::records {

// The position of the record with this id; -1 when there is none (or no id).
qsizetype indexOf(const QJsonArray &list, std::optional<qint64> id);
// One more than the largest id in the list (1 for an empty list).
qint64 nextId(const QJsonArray &list);

} // namespace vexlo::dev::records
