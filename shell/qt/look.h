// How an entry of the control table becomes a widget's place, font and
// colours.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "shell/control_table.h"

class QWidget;

namespace tivirim::qt {

// Twips to pixels, to the nearest pixel.
int toPixels(double twips);

// The face by name, bold, sized in pixels, with a sans-serif fallback that
// has Cyrillic letters when the face is missing.
QFont fontOf(const FontSpec& entry);

QRect placeOf(const ControlSpec& entry);

QColor colourOf(Rgb c);

QString fromUtf8(const std::string& text);

// A flat back colour: the widget fills its background with exactly this
// colour, with no gradient or tint of a style.
void paintFlat(QWidget* widget, Rgb colour);

// The widget's name, place, font and visibility from its entry.
void placeAndFont(QWidget* widget, const ControlSpec& entry);

}  // namespace tivirim::qt
