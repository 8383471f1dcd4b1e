#pragma once

#include <QFont>
#include <QString>

namespace vexlo {

// Balanced text: the narrowest width that keeps the number of lines a centred, word-wrapped
// text needs at its full width, so that its lines come out of about equal length.
class BalancedText {
public:
    // The lines `text` takes in `font` at `width`.
    static int lineCount(const QString &text, const QFont &font, qreal width);
    // The width to lay `text` out at, given `available` (whole pixels): the full width
    // min(available, `limit`) when one line is enough; else the narrowest width between half
    // of it and all of it (within a pixel) that needs no more lines than the full width.
    static qreal width(const QString &text, const QFont &font, qreal available, qreal limit);
};

} // namespace vexlo
