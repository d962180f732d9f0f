// The boards of a player's page as pictures to paint: each square's flat
// colour, its coordinate and its number, the legend of the colours and a
// description in words for a screen reader. No painting here: the window
// and the PDF paint the same pictures.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <QColor>
#include <QString>

#include "progress/progress_model.h"

namespace tivirim::progress::qt {

struct SquarePicture {
    QColor fill;
    QString coordinate;  // the square's name as the child saw it there
    QString value;       // the number in it; empty for none
    // The answers the number stands on, shown beside it («67 % · 3»); empty
    // where the number is no share.
    QString count;
};

struct LegendEntry {
    QColor colour;  // invalid: words with no swatch
    QString text;
};

struct BoardPicture {
    QString title;
    std::array<SquarePicture, 64> squares;  // by place on the screen, a1's place = 0
    std::array<QString, 8> files;           // under the columns, left to right
    std::array<QString, 8> ranks;           // beside the rows, bottom to top
    std::vector<Cell> path;                 // cells joined by a line, in order
    std::vector<LegendEntry> legend;
    QString description;                    // for a screen reader
};

// The flat colours of the scales, best first, and of a square with no answers.
const std::array<QColor, 5>& scaleColours();
QColor noAnswerColour();

// «Нажми на поле»: the share of wrong answers per square and the answers
// it stands on; turned names the squares as the turned board shows them.
BoardPicture wrongShareBoard(const HeatMap& map, bool turned);
// «Нажми на поле»: the median time to find each square.
BoardPicture findTimeBoard(const HeatMap& map, bool turned);
// «Белое-Чёрное»: the share of wrong light/dark answers per named square.
BoardPicture colourBoard(const HeatMap& map);
// «Задача Эйлера»: the longest tour, its squares numbered in the order reached.
BoardPicture tourBoard(const std::vector<std::string>& path);

// The square's name at a place on the screen: "a1".."h8", or with the board
// turned the name the turned board gives that place.
QString squareName(Cell cell, bool turned);
// The cell of a normal name "a1".."h8"; -1 for any other text.
Cell cellOfName(const std::string& name);

}  // namespace tivirim::progress::qt
