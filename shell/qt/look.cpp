#include "shell/qt/look.h"

#include <cmath>

#include <QPalette>
#include <QWidget>

namespace tivirim::qt {

int toPixels(double twips)
{
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

QFont fontOf(const FontSpec& entry)
{
    // "MS Sans Serif" is a Windows face; its nearest bold sans-serif with
    // Cyrillic letters here is the one that also stands in for "Arial", so
    // the window needs one font file, not two.
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
    QFont font(QString::fromStdString(entry.face));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(entry.bold);
    // Points are 20 twips, pixels 15: the size in pixels keeps the layout
    // whatever the screen's resolution.
    font.setPixelSize(static_cast<int>(std::lround(entry.points * twipsPerPoint / twipsPerPixel)));
    return font;
}

QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

QRect placeOf(const ControlSpec& entry)
{
    return {toPixels(entry.left), toPixels(entry.top), toPixels(entry.width), toPixels(entry.height)};
}

QColor colourOf(Rgb c)
{
    return QColor(c.red, c.green, c.blue);
}

void paintFlat(QWidget* widget, Rgb colour)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), colourOf(colour));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void placeAndFont(QWidget* widget, const ControlSpec& entry)
{
    widget->setObjectName(QString::fromStdString(entry.name));
    widget->setGeometry(placeOf(entry));
    if (!entry.font.face.empty())
        widget->setFont(fontOf(entry.font));
    if (!entry.visible)
        widget->setVisible(false);
}

}  // namespace tivirim::qt
