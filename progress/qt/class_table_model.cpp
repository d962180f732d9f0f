/*
 * Turns class rows into the texts, colours and alignments of a table, for the view, a screen
 * reader and the table's PDF. Cell texts come from classCell, which picks the figure by column and
 * turns a missing one into a dash; data() passes them to the view and rewords them for the screen
 * reader. The column number ties it together: headers, cells, alignment and sorting all cast it to
 * ClassColumn, so a new column needs its place in each of them. The model's own code here changes
 * rows_ just by reordering it in sortRows.
 */
#include "progress/qt/class_table_model.h"

#include <algorithm>

#include <QBrush>
#include <QColor>
#include <QStringList>

#include "progress/qt/display_texts.h"
#include "progress/reading.h"

namespace tivirim::progress::qt {

namespace {

// The numbers from 0 to columns - 1 are cast to ClassColumn, so the enum has to run from 0 without
// gaps; a number with no enumerator would get an empty header and empty cells.
constexpr int columns = classColumnCount;

QString headerText(int section)
{
    // There is no default, so a compiler that checks switches over enums can point out a column
    // left without a header.
    switch (ClassColumn(section)) {
    case ClassColumn::Name:
        return QStringLiteral("Имя");
    case ClassColumn::Games:
        return QStringLiteral("Игры");
    case ClassColumn::ClickShare:
        return QStringLiteral("Нажми на поле: верно");
    case ClassColumn::ClickMedian:
        return QStringLiteral("Нажми на поле: время");
    case ClassColumn::ColourShare:
        return QStringLiteral("Белое-Чёрное: верно");
    case ClassColumn::ColourMedian:
        return QStringLiteral("Белое-Чёрное: время");
    case ClassColumn::TourShare:
        return QStringLiteral("Задача Эйлера: верно");
    case ClassColumn::TourMedian:
        return QStringLiteral("Задача Эйлера: время");
    case ClassColumn::Trend:
        return QStringLiteral("Тренд");
    case ClassColumn::Weakest:
        return QStringLiteral("Слабые поля");
    case ClassColumn::LastPlayed:
        return QStringLiteral("Последняя игра");
    case ClassColumn::Note:
        return QStringLiteral("Замечание");
    }
    return {};
}

}  // namespace

// The header's words over lines of a few letters each, so that the
// columns stay as narrow as their numbers: «Нажми на» «поле:» «верно».
QString headerLines(const QString& header)
{
    // A hyphen ends a word too: «Белое-» «Чёрное:».
    const QStringList words = QString(header).replace(QLatin1Char('-'), QStringLiteral("- ")).split(QLatin1Char(' '));
    // The widest line allowed, at least 8 letters and more if a single word is longer: «Последняя»
    // makes it 9, so words are not cut.
    qsizetype longest = 8;
    for (const QString& word : words)
        longest = std::max(longest, word.size());
    QStringList lines;
    for (const QString& word : words) {
        const bool hyphen = !lines.isEmpty() && lines.back().endsWith(QLatin1Char('-'));
        // A word joins the last line if it fits with its space; after a hyphen no space is counted
        // or added, so halves that fit together get their spelling back. For «Нажми на поле:
        // верно» the limit is 8: «Нажми на» is 5 + 1 + 2 = 8 and fits, «поле:» would make 14 and
        // starts a line, and «верно» would make 5 + 1 + 5 = 11 and starts another.
        if (!lines.isEmpty() && lines.back().size() + (hyphen ? 0 : 1) + word.size() <= longest)
            lines.back() += (hyphen ? QString() : QStringLiteral(" ")) + word;
        else
            lines << word;
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

QString headerShown(int section)
{
    return headerLines(headerText(section));
}

// Null means the row has no entry for the game, and the callers show that as a dash. The pointer
// leads into the row's own map, so it must not be kept longer than the row.
const KindFigures* kindOf(const ClassRow& row, journal::Game game)
{
    const auto found = row.kinds.find(game);
    return found == row.kinds.end() ? nullptr : &found->second;
}

QString shareText(const ClassRow& row, journal::Game game)
{
    const KindFigures* kind = kindOf(row, game);
    // Rounded as the CSV rounds it: 199 of 200 is «99 %», never «100 %».
    return kind ? partText(kind->right, kind->answers) : QStringLiteral("—");
}

QString medianText(const ClassRow& row, journal::Game game)
{
    const KindFigures* kind = kindOf(row, game);
    // A game with no entry and a game with no median both arrive as nullopt and come out as the
    // same dash.
    return secondsText(kind ? kind->medianMs : std::nullopt);
}

}  // namespace

QString trendWord(TrendWord word)
{
    switch (word) {
    case TrendWord::Better:
        return QStringLiteral("лучше");
    case TrendWord::Worse:
        return QStringLiteral("хуже");
    case TrendWord::Same:
        return QStringLiteral("без перемен");
    case TrendWord::TooFew:
        return QStringLiteral("мало данных");
    }
    return {};
}

namespace {

QString trendArrow(TrendWord word)
{
    switch (word) {
    case TrendWord::Better:
        return QStringLiteral("↑");
    case TrendWord::Worse:
        return QStringLiteral("↓");
    case TrendWord::Same:
        return QStringLiteral("→");
    case TrendWord::TooFew:
        return QStringLiteral("?");
    }
    return {};
}

// Goes by the folder's state, not by the text of rowNote: a state other than Read counts, an
// unreadable folder included.
bool hasNote(const ClassRow& row)
{
    return row.report.state != FolderState::Read;
}

// As the reckoning sorts them; by name, two players shown under one full
// name go by their folders' names.
void sortShown(std::vector<ClassRow>& rows, ClassColumn column, bool ascending)
{
    // Folder order is laid down first and the sort by name runs over it, so it shows just where
    // sortRows leaves rows of equal names in the order it finds them. Swapping the two sorts would
    // lose the order by name.
    if (column == ClassColumn::Name)
        std::stable_sort(rows.begin(), rows.end(), [ascending](const ClassRow& a, const ClassRow& b) {
            // Descending swaps the arguments instead of negating the result: a negated comparison
            // would call equal folders before each other, which std::stable_sort does not allow.
            return ascending ? nameBefore(a.folder, b.folder) : nameBefore(b.folder, a.folder);
        });
    sortRows(rows, column, ascending);
}

}  // namespace

QString trendCell(TrendWord word)
{
    return trendArrow(word) + QLatin1Char(' ') + trendWord(word);
}

QStringList classHeaders()
{
    // In the order of the column numbers that classCell takes, so header c belongs to cell c; the
    // words are not broken into lines here.
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers << headerText(c);
    return headers;
}

// Works without a model, from a row and a column number; a number that is no ClassColumn gives an
// empty text.
QString classCell(const ClassRow& row, int column)
{
    switch (ClassColumn(column)) {
    case ClassColumn::Name:
        return QString::fromStdString(row.name);
    case ClassColumn::Games:
        // A journal not read has no count, not a count of none.
        return row.report.state == FolderState::Unreadable ? QStringLiteral("—") : countText(row.games);
    case ClassColumn::ClickShare:
        return shareText(row, journal::Game::Click);
    case ClassColumn::ClickMedian:
        return medianText(row, journal::Game::Click);
    case ClassColumn::ColourShare:
        return shareText(row, journal::Game::Colour);
    case ClassColumn::ColourMedian:
        return medianText(row, journal::Game::Colour);
    case ClassColumn::TourShare:
        return shareText(row, journal::Game::Tour);
    case ClassColumn::TourMedian:
        return medianText(row, journal::Game::Tour);
    case ClassColumn::Trend:
        // The word with an arrow before it: read without the colour. A row
        // with nothing read has no trend to tell.
        if (hasNote(row))
            return QStringLiteral("—");
        return trendCell(row.trend.word);
    case ClassColumn::Weakest: {
        QStringList squares;
        for (const std::string& square : row.weakestSquares)
            squares << QString::fromStdString(square);
        // The squares keep the order the row lists them in, as in «a1, h8»; an empty list would
        // leave a blank cell, so it becomes a dash.
        return squares.isEmpty() ? QStringLiteral("—") : squares.join(QStringLiteral(", "));
    }
    case ClassColumn::LastPlayed:
        return playedText(row.lastPlayed);
    case ClassColumn::Note:
        return QString::fromStdString(rowNote(row));
    }
    return {};
}

ClassTableModel::ClassTableModel(QObject* parent) : FolderRowsModel(parent) {}

// Reorders rows_ in place and sends no signal itself, so telling the views is up to the caller.
// Inside the class the name sortRows means this member and hides the free function, which
// sortShown reaches from outside.
void ClassTableModel::sortRows(int column, bool ascending)
{
    sortShown(rows_, ClassColumn(column), ascending);
}

int ClassTableModel::columnCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : columns;
}

QVariant ClassTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= columns)
        return {};
    const ClassRow& row = rows_[std::size_t(index.row())];
    const auto column = ClassColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return classCell(row, index.column());
    case Qt::AccessibleTextRole: {
        // What a screen reader says: the column's name and the value in
        // words, no arrow and no dash.
        QString value = classCell(row, index.column());
        // A row with a note skips this branch: its trend cell is a dash, so the next one turns it
        // into «Тренд: нет» and no trend is claimed for a folder that was not read.
        if (column == ClassColumn::Trend && !hasNote(row))
            value = trendWord(row.trend.word);
        else if (value == QStringLiteral("—") || value.isEmpty())
            value = QStringLiteral("нет");
        if (column == ClassColumn::Name)
            return value;
        return headerText(index.column()) + QStringLiteral(": ") + value;
    }
    case Qt::ToolTipRole: {
        const QString report = QString::fromStdString(reportText(row.report));
        // An invalid QVariant tells the view that there is no tooltip.
        return report.isEmpty() ? QVariant() : QVariant(report);
    }
    case Qt::ForegroundRole:
        // A row that is only a note (no journal yet, or none read) reads
        // softer, its note in the colour of a warning.
        if (hasNote(row))
            return QBrush(column == ClassColumn::Note ? QColor(0x9a, 0x2a, 0x1c) : QColor(0x61, 0x61, 0x61));
        // With no colour given, the view paints the text from its own palette.
        return {};
    case Qt::TextAlignmentRole:
        switch (column) {
        case ClassColumn::Name:
        case ClassColumn::Trend:
        case ClassColumn::Weakest:
        case ClassColumn::LastPlayed:
        case ClassColumn::Note:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            // The games count, the shares and the medians end at the right edge, so that their
            // digits can be compared down the column.
            return int(Qt::AlignRight | Qt::AlignVCenter);
        }
    case folderRole:
        // Sorting moves rows and two players may show one name, so a row is told apart by its
        // folder, not by its number or name.
        return QString::fromStdString(row.folder);
    default:
        return {};
    }
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columns) {
        // Just the painted header is broken into lines; the screen reader and the tooltip get the
        // words in one line.
        if (role == Qt::DisplayRole)
            return headerShown(section);
        if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
            return headerText(section);
    }
    // The vertical header and the other roles get Qt's defaults, such as row numbers counted from
    // 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace tivirim::progress::qt
