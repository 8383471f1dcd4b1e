/*
 * Finds a narrower wrap width for centred text by counting its wrapped lines with QTextLayout and
 * bisecting between half and all of the full width.
 */
#include "core/widgets/BalancedText.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace vexlo {

int BalancedText::lineCount(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    // Each createLine takes the next run of text that fits `width`, and the loop ends when the
    // text is used up, so empty text counts 0 lines.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

qreal BalancedText::width(const QString &text, const QFont &font, qreal available, qreal limit)
{
    const qreal full = std::max<qreal>(0, std::min(available, limit));
    const int lines = lineCount(text, font, full);
    qreal low = full / 2;
    qreal high = full;
    // `high` always needs no more lines than the full width; with a full width of 400 and 2 lines,
    // 300 keeps 2 (high = 300) and 250 needs 3 (low = 250), and so on until they lie within a
    // pixel.
    while (high - low > 1) {
        const qreal middle = (low + high) / 2;
        if (lineCount(text, font, middle) > lines)
            low = middle;
        else
            high = middle;
    }
    return std::ceil(high);
}

} // namespace vexlo
