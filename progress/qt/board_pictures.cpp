/*
 * Turns heat maps and a knight's path into board pictures: a fill and text for each square, the
 * names along the edges, a legend and a sentence that says the same in words. The two boards of
 * wrong shares go through wrongBoard, while the find times and the tour fill their pictures
 * themselves. A cell is a place on the screen, and squareName turns it into a chess name, so the
 * turned flag must match the view the map was gathered in, or the answers appear under the wrong
 * names. Shares and times use the same five colours, picked by a step from 0 to 4.
 */
#include "progress/qt/board_pictures.h"

#include <algorithm>

#include "progress/page_builder.h"
#include "progress/qt/display_texts.h"

namespace tivirim::progress::qt {

namespace {

// The step of the scale a share of wrong answers falls in: none wrong,
// up to a quarter, a half, three quarters, more.
int wrongStep(double share)
{
    // Each limit belongs to the lower step: 1 wrong of 4 is step 1, 1 of 3 is step 2. Step 0 is
    // kept for squares with no mistake at all, however small the share.
    if (share <= 0.0)
        return 0;
    if (share <= 0.25)
        return 1;
    if (share <= 0.5)
        return 2;
    if (share <= 0.75)
        return 3;
    return 4;
}

// The steps of the time to find a square, in ms.
constexpr std::array<std::int64_t, 4> timeSteps{1500, 3000, 5000, 8000};

int timeStep(std::int64_t ms)
{
    int step = 0;
    // Counts the limits that the time exceeds: 1500 ms gives 0, 1501 ms gives 1 and 9000 ms gives
    // 4, the last of the five colours.
    while (step < int(timeSteps.size()) && ms > timeSteps[std::size_t(step)])
        ++step;
    return step;
}

void nameSquares(BoardPicture& picture, bool turned)
{
    for (Cell cell = 0; cell < 64; ++cell)
        picture.squares[std::size_t(cell)].coordinate = squareName(cell, turned);
    for (int i = 0; i < 8; ++i) {
        // i runs over the screen from the left and from the bottom, so a turned board starts with
        // file h and rank 8.
        picture.files[std::size_t(i)] = QString(QChar(turned ? 'h' - i : 'a' + i));
        picture.ranks[std::size_t(i)] = QString(QChar(turned ? '8' - i : '1' + i));
    }
}

std::vector<LegendEntry> wrongLegend()
{
    const auto& colours = scaleColours();
    // The words state the limits of wrongStep, so the two must change together. The last entry has
    // an invalid colour, which the painter takes as no swatch, and as the seventh it gets a row to
    // itself.
    return {{colours[0], QStringLiteral("без ошибок")},
            {colours[1], QStringLiteral("до 25 %")},
            {colours[2], QStringLiteral("до 50 %")},
            {colours[3], QStringLiteral("до 75 %")},
            {colours[4], QStringLiteral("больше 75 %")},
            {noAnswerColour(), QStringLiteral("нет ответов")},
            {QColor(), QStringLiteral("· 3 — ответов на поле")}};
}

// The weak squares of a map, as the class table judges them: at least three
// answers and a lower bound of the error rate above 0, the highest bound
// first (then the most answers, then the board's order), at most three.
std::vector<Cell> weakest(const HeatMap& map)
{
    std::vector<Cell> cells;
    for (Cell cell = 0; cell < 64; ++cell) {
        const SquareAnswers& s = map[std::size_t(cell)];
        if (s.answers >= weakLeastAnswers && wrongLowerBound(s.wrong, s.answers) > 0)
            cells.push_back(cell);
    }
    // The cells were gathered in ascending order and a stable sort keeps it on full ties. That is
    // the order of the screen: on a turned board h8 comes before g8.
    std::stable_sort(cells.begin(), cells.end(), [&](Cell a, Cell b) {
        const SquareAnswers& x = map[std::size_t(a)];
        const SquareAnswers& y = map[std::size_t(b)];
        const double bx = wrongLowerBound(x.wrong, x.answers);
        const double by = wrongLowerBound(y.wrong, y.answers);
        if (bx != by)
            return bx > by;
        return x.answers > y.answers;
    });
    if (cells.size() > 3)
        cells.resize(3);
    return cells;
}

bool anyWrong(const HeatMap& map)
{
    return std::any_of(map.begin(), map.end(), [](const SquareAnswers& s) { return s.wrong > 0; });
}

bool anyAnswer(const HeatMap& map)
{
    return std::any_of(map.begin(), map.end(), [](const SquareAnswers& s) { return s.answers > 0; });
}

QString wrongDescription(const HeatMap& map, bool turned)
{
    if (!anyAnswer(map))
        return QStringLiteral("Ответов пока нет.");
    const std::vector<Cell> cells = weakest(map);
    // Mistakes can exist with no weak square to name, since a square with fewer than
    // weakLeastAnswers answers is left out whatever its share.
    if (cells.empty() && anyWrong(map))
        return QStringLiteral("Ошибки есть, но их слишком мало, чтобы назвать слабые поля.");
    if (cells.empty())
        return QStringLiteral("Ошибок нет.");
    QStringList pieces;
    for (Cell cell : cells) {
        const SquareAnswers& s = map[std::size_t(cell)];
        // The first call fills %1 and %2 together; each number then takes the lowest marker left,
        // so the order of the calls matters.
        pieces << QStringLiteral("%1 — %2 (%3 из %4)")
                     .arg(squareName(cell, turned), partText(s.wrong, s.answers))
                     .arg(s.wrong)
                     .arg(s.answers);
    }
    return QStringLiteral("Больше всего ошибок: %1.").arg(pieces.join(QStringLiteral(", ")));
}

BoardPicture wrongBoard(const HeatMap& map, bool turned, const QString& title)
{
    BoardPicture picture;
    picture.title = title;
    nameSquares(picture, turned);
    for (Cell cell = 0; cell < 64; ++cell) {
        const SquareAnswers& s = map[std::size_t(cell)];
        SquarePicture& square = picture.squares[std::size_t(cell)];
        // Leaves the value and the count empty, and the painter then writes only the coordinate.
        // Grey thus stands for no answers, apart from the first colour, which stands for answers
        // without a mistake.
        if (s.answers == 0) {
            square.fill = noAnswerColour();
            continue;
        }
        // 2 wrong of 3 is a share of 0.67, which falls in step 3 and takes the fourth colour.
        square.fill = scaleColours()[std::size_t(wrongStep(s.wrongShare()))];
        square.value = partText(s.wrong, s.answers);
        square.count = countText(s.answers);
    }
    picture.legend = wrongLegend();
    picture.description = wrongDescription(map, turned);
    return picture;
}

}  // namespace

// The array is built on the first call and kept, so callers may hold on to the reference.
const std::array<QColor, 5>& scaleColours()
{
    // From green through yellow to red; light enough for dark text.
    static const std::array<QColor, 5> colours{QColor(0x9c, 0xd6, 0x8f), QColor(0xdc, 0xe7, 0x75),
                                               QColor(0xff, 0xd5, 0x4f), QColor(0xff, 0x9e, 0x57),
                                               QColor(0xef, 0x53, 0x50)};
    return colours;
}

QColor noAnswerColour()
{
    return QColor(0xc9, 0xc9, 0xc9);
}

// Cell 12 is column 4, row 1: e2 on the board as it stands, d7 on the turned one.
QString squareName(Cell cell, bool turned)
{
    const int column = cell % 8;
    const int row = cell / 8;
    if (turned)
        return QString(QChar('h' - column)) + QChar('8' - row);
    return QString(QChar('a' + column)) + QChar('1' + row);
}

// The reverse of squareName for a board that is not turned: "e2" gives 1 * 8 + 4 = 12. Anything
// else, capital letters included, gives -1, which callers must check before using it as an index.
Cell cellOfName(const std::string& name)
{
    if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8')
        return -1;
    return (name[1] - '1') * 8 + (name[0] - 'a');
}

BoardPicture wrongShareBoard(const HeatMap& map, bool turned)
{
    return wrongBoard(map, turned,
                      turned ? QStringLiteral("Ошибки, доска перевёрнута")
                             : QStringLiteral("Ошибки, доска как есть"));
}

BoardPicture colourBoard(const HeatMap& map)
{
    return wrongBoard(map, false, QStringLiteral("Ошибки «Белое-Чёрное»"));
}

BoardPicture findTimeBoard(const HeatMap& map, bool turned)
{
    BoardPicture picture;
    picture.title = turned ? QStringLiteral("Время поиска, доска перевёрнута")
                           : QStringLiteral("Время поиска, доска как есть");
    nameSquares(picture, turned);
    std::vector<Cell> found;
    for (Cell cell = 0; cell < 64; ++cell) {
        const SquareAnswers& s = map[std::size_t(cell)];
        SquarePicture& square = picture.squares[std::size_t(cell)];
        // A square answered only wrongly has no median either, so grey here means never found, not
        // never asked.
        if (!s.medianMs) {
            square.fill = noAnswerColour();
            continue;
        }
        square.fill = scaleColours()[std::size_t(timeStep(*s.medianMs))];
        // The count stays empty, so the painter draws the time as a single line.
        square.value = secondsNumber(*s.medianMs);
        found.push_back(cell);
    }
    const auto& colours = scaleColours();
    // The words state the limits in timeSteps and must change with them.
    picture.legend = {{colours[0], QStringLiteral("до 1,5 с")},
                      {colours[1], QStringLiteral("до 3 с")},
                      {colours[2], QStringLiteral("до 5 с")},
                      {colours[3], QStringLiteral("до 8 с")},
                      {colours[4], QStringLiteral("дольше 8 с")},
                      {noAnswerColour(), QStringLiteral("не найдено")}};
    if (found.empty()) {
        picture.description = QStringLiteral("Верных ответов пока нет.");
        return picture;
    }
    // Slowest first, ties in the order of the screen. The medians can be read without a check
    // because found holds only cells that have one.
    std::stable_sort(found.begin(), found.end(),
                     [&](Cell a, Cell b) { return *map[std::size_t(a)].medianMs > *map[std::size_t(b)].medianMs; });
    if (found.size() > 3)
        found.resize(3);
    QStringList pieces;
    for (Cell cell : found)
        pieces << QStringLiteral("%1 — %2").arg(squareName(cell, turned), secondsText(map[std::size_t(cell)].medianMs));
    picture.description = QStringLiteral("Дольше всего ищет: %1.").arg(pieces.join(QStringLiteral(", ")));
    return picture;
}

BoardPicture tourBoard(const std::vector<std::string>& path)
{
    BoardPicture picture;
    picture.title = QStringLiteral("Лучший путь коня");
    nameSquares(picture, false);
    const QColor light(0xf4, 0xf1, 0xe8);
    const QColor dark(0xd6, 0xd0, 0xc2);
    const QColor visited(0xb3, 0xd4, 0xf5);
    const QColor first(0x9c, 0xd6, 0x8f);
    const QColor last(0xff, 0x9e, 0x57);
    // a1 is cell 0 with an even sum, so even sums are the dark squares.
    for (Cell cell = 0; cell < 64; ++cell)
        picture.squares[std::size_t(cell)].fill = (cell % 8 + cell / 8) % 2 == 0 ? dark : light;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Cell cell = cellOfName(path[i]);
        // A name that is no square is passed over, but its place still counts: the numbers shown
        // then have a gap.
        if (cell < 0)
            continue;
        SquarePicture& square = picture.squares[std::size_t(cell)];
        // The start is tested first, so a path of one square gets the start's colour, not the
        // end's.
        square.fill = i == 0 ? first : i + 1 == path.size() ? last : visited;
        square.value = QString::number(i + 1);
        picture.path.push_back(cell);
    }
    picture.legend = {{first, QStringLiteral("начало")},
                      {visited, QStringLiteral("ход коня")},
                      {last, QStringLiteral("конец")}};
    // With nothing drawn, the title keeps its short form without a count.
    if (picture.path.empty()) {
        picture.description = QStringLiteral("Конь ещё не ходил.");
        return picture;
    }
    // Counts the squares put into the picture, not the names given, so passed-over names don't
    // raise it.
    picture.title = QStringLiteral("Лучший путь коня: %1 из 64 полей").arg(picture.path.size());
    picture.description = QStringLiteral("Лучший путь: %1 из 64 полей, от %2 до %3.")
                              .arg(picture.path.size())
                              .arg(squareName(picture.path.front(), false), squareName(picture.path.back(), false));
    return picture;
}

}  // namespace tivirim::progress::qt
