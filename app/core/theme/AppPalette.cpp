#include "core/theme/AppPalette.h"

namespace vexlo {

namespace {

// `top` as drawn over the opaque `below`. Our soft tints are translucent; Qt's styles take
// palette colours as they are (and derive outlines from them), so the palette holds the
// colour the eye sees.
QColor over(const QColor &top, const QColor &below)
{
    const qreal a = top.alphaF();
    const auto mix = [a](qreal front, qreal back) { return front * a + back * (1 - a); };
    return QColor::fromRgbF(float(mix(top.redF(), below.redF())), float(mix(top.greenF(), below.greenF())),
                            float(mix(top.blueF(), below.blueF())));
}

} // namespace

QPalette qtPaletteOf(const AppColors &colors)
{
    QPalette palette;
    palette.setColor(QPalette::Window, colors.background);
    palette.setColor(QPalette::WindowText, colors.text);
    palette.setColor(QPalette::Base, colors.surface);
    palette.setColor(QPalette::AlternateBase, colors.fill);
    palette.setColor(QPalette::Text, colors.text);
    palette.setColor(QPalette::Button, colors.surfaceRaised);
    palette.setColor(QPalette::ButtonText, colors.text);
    palette.setColor(QPalette::BrightText, colors.onAccent);
    // The selected row of a list, on the list's surface.
    palette.setColor(QPalette::Highlight, over(colors.accentSoft, colors.surface));
    palette.setColor(QPalette::HighlightedText, colors.text);
    palette.setColor(QPalette::PlaceholderText, colors.textTertiary);
    palette.setColor(QPalette::ToolTipBase, colors.surfaceRaised);
    palette.setColor(QPalette::ToolTipText, colors.text);
    palette.setColor(QPalette::Link, colors.accent);
    palette.setColor(QPalette::LinkVisited, colors.accentStrong);
    palette.setColor(QPalette::Mid, colors.divider);
    // Qt's file dialog lays its title and button bars and its rows on the light shades, draws
    // its frame in the dark one and its shade in the shadow: Qt's defaults there are light
    // whatever the palette.
    palette.setColor(QPalette::Light, colors.surfaceRaised);
    palette.setColor(QPalette::Midlight, colors.fill);
    palette.setColor(QPalette::Dark, colors.divider);
    palette.setColor(QPalette::Shadow, colors.shadow);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, colors.textTertiary);
    return palette;
}

} // namespace vexlo
