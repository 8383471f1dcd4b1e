/*
 * Builds the two fixed palettes once each and hands out references to them, makes the
 * call-to-action gradient from a palette's end colours, and maps file extensions to badge colours
 * through a table filled on first use. Every colour is written as one 32-bit alpha, red, green,
 * blue value and turned into a QColor by argb.
 */
#include "core/theme/AppColors.h"

#include <QHash>

namespace vexlo {

namespace {

// QColor::fromRgba reads the top byte as alpha: 0x1416A45F has alpha 0x14, 20 of 255, about 8 %,
// so the soft, hover and pressed tokens tint whatever lies beneath them.
QColor argb(quint32 value) { return QColor::fromRgba(value); }

// ctaStart, ctaEnd and onCta hold the same values in both builders; isDark must differ between
// them, because operator== compares nothing else.
AppColors makeLight()
{
    AppColors c;
    c.background = argb(0xFFFFFFFF);
    c.surface = argb(0xFFFFFFFF);
    c.surfaceRaised = argb(0xFFFFFFFF);
    c.fill = argb(0xFFF4F7F5);
    c.hover = argb(0x0A0B1F17);
    c.pressed = argb(0x140B1F17);
    c.divider = argb(0xFFE3EBE7);
    c.border = argb(0xFFCBD5D0);
    c.text = argb(0xFF0B1F17);
    c.textSecondary = argb(0xFF5A6D65);
    c.textTertiary = argb(0xFF94A3B8);
    c.accent = argb(0xFF16A45F);
    c.accentStrong = argb(0xFF12864E);
    c.onAccent = argb(0xFFFFFFFF);
    c.accentSoft = argb(0x1416A45F);
    c.success = argb(0xFF16A45F);
    c.warning = argb(0xFF9A6B0F);
    c.danger = argb(0xFFD13A31);
    c.dangerSoft = argb(0x14D13A31);
    c.shadow = argb(0xFF08291F);
    c.ctaStart = argb(0xFF46FDAE);
    c.ctaEnd = argb(0xFFC6FB4B);
    c.onCta = argb(0xFF0A1616);
    c.badgeNeutral = argb(0xFFE8EDEA);
    c.onBadgeNeutral = argb(0xFF3D5449);
    c.bubbleOut = argb(0xFFD9FDD3);
    c.onBubble = argb(0xFF0B1F17);
    c.bubbleIn = argb(0xFFFFFFFF);
    c.readTick = argb(0xFF34B7F1);
    c.isDark = false;
    return c;
}

AppColors makeDark()
{
    AppColors c;
    c.background = argb(0xFF1B1B1D);
    c.surface = argb(0xFF232325);
    c.surfaceRaised = argb(0xFF2C2C2F);
    c.fill = argb(0xFF151517);
    c.hover = argb(0x0FFFFFFF);
    c.pressed = argb(0x1AFFFFFF);
    c.divider = argb(0xFF2E2E32);
    c.border = argb(0xFF3D3D42);
    c.text = argb(0xFFF2F2F4);
    c.textSecondary = argb(0xFFA9A9B1);
    c.textTertiary = argb(0xFF7F7F88);
    c.accent = argb(0xFF2DD07F);
    c.accentStrong = argb(0xFF16A45F);
    c.onAccent = argb(0xFF0A1616);
    c.accentSoft = argb(0x1F2DD07F);
    c.success = argb(0xFF2DD07F);
    c.warning = argb(0xFFFBBF24);
    c.danger = argb(0xFFF2635A);
    c.dangerSoft = argb(0x1FF2635A);
    c.shadow = argb(0xFF000000);
    c.ctaStart = argb(0xFF46FDAE);
    c.ctaEnd = argb(0xFFC6FB4B);
    c.onCta = argb(0xFF0A1616);
    c.badgeNeutral = argb(0xFF3A3A3F);
    c.onBadgeNeutral = argb(0xFFE6E6EA);
    c.bubbleOut = argb(0xFF115740);
    c.onBubble = argb(0xFFEAFBF2);
    c.bubbleIn = argb(0xFF26262A);
    c.readTick = argb(0xFF53BDEB);
    c.isDark = true;
    return c;
}

} // namespace

const AppColors &AppColors::light()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and every caller shares one object.
    static const AppColors palette = makeLight();
    return palette;
}

const AppColors &AppColors::dark()
{
    static const AppColors palette = makeDark();
    return palette;
}

QLinearGradient AppColors::ctaGradient() const
{
    QLinearGradient gradient(0, 0, 1, 1);
    // Bounding mode reads (0, 0) to (1, 1) as the filled box's top-left and bottom-right corners,
    // whatever its size.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, ctaStart);
    gradient.setColorAt(1, ctaEnd);
    return gradient;
}

QColor AppColors::fileBadge(const QString &extension)
{
    // Filled once, on the first call; a name given twice would keep the colour of its last add.
    static const QHash<QString, quint32> byExtension = [] {
        QHash<QString, quint32> table;
        const auto add = [&table](std::initializer_list<const char *> names, quint32 colour) {
            for (const char *name : names)
                table.insert(QString::fromLatin1(name), colour);
        };
        add({"pdf"}, 0xFFE5484D);
        add({"doc", "docx", "rtf", "odt", "pages"}, 0xFF3B82F6);
        add({"xls", "xlsx", "csv", "ods", "numbers"}, 0xFF2F9E5B);
        add({"ppt", "pptx", "odp", "key"}, 0xFFF0803C);
        add({"jpg", "jpeg", "png", "gif", "webp", "heic", "svg"}, 0xFF8A63E6);
        add({"mp3", "m4a", "wav", "ogg", "mp4", "mov"}, 0xFF2FBFA6);
        return table;
    }();
    // Only the case is folded: "PDF" becomes "pdf" and gets 0xFFE5484D, while ".pdf" or "tar.gz"
    // match no entry and get the fallback colour.
    return argb(byExtension.value(extension.toLower(), 0xFF7E8FA8));
}

} // namespace vexlo
