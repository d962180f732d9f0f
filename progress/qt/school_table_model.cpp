/*
 * Words each SchoolRow as table cells, for a Qt view and, through two free functions, for a
 * printed table. headerText and schoolCell hold the wording once, and data and headerData pick
 * from it by role, so screen and print show the same cells. The display text keeps its marks, the
 * arrow and the dash, while the accessible text puts words in their place. The rows sit in rows_,
 * inherited from FolderRowsModel, and sortRows hands them to sortSchoolRows to be put in order.
 */
#include "progress/qt/school_table_model.h"

#include <QBrush>
#include <QColor>

#include "progress/qt/class_table_model.h"
#include "progress/qt/display_texts.h"

namespace tivirim::progress::qt {

namespace {

constexpr int columns = schoolColumnCount;

QString headerText(int section)
{
    // No default here: a number that is no column falls through to the empty string below.
    switch (SchoolColumn(section)) {
    case SchoolColumn::Name:
        return QStringLiteral("Класс");
    case SchoolColumn::Players:
        return QStringLiteral("Игроков");
    case SchoolColumn::Share:
        return QStringLiteral("Верно");
    case SchoolColumn::Trend:
        return QStringLiteral("Тренд");
    case SchoolColumn::LastPlayed:
        return QStringLiteral("Последняя игра");
    }
    return {};
}

// A class with figures to tell: its folder read, with players in it.
bool hasFigures(const SchoolRow& row)
{
    return row.report.state == FolderState::Read && row.players > 0;
}

}  // namespace

QStringList schoolHeaders()
{
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers << headerText(c);
    return headers;
}

QString schoolCell(const SchoolRow& row, int column)
{
    switch (SchoolColumn(column)) {
    case SchoolColumn::Name:
        return QString::fromStdString(row.name);
    case SchoolColumn::Players:
        // A class folder that can't be opened has no count, not a count of none.
        return row.report.state == FolderState::Missing ? QStringLiteral("—") : countText(row.players);
    case SchoolColumn::Share:
        // Rounded as the CSV rounds it: 199 of 200 is «99 %», never «100 %».
        return partText(row.rightAnswers, row.answers);
    // A folder read but without players still gets its count from countText, yet a dash here: a
    // trend needs figures behind it.
    case SchoolColumn::Trend:
        return hasFigures(row) ? trendCell(row.trend.word) : QStringLiteral("—");
    case SchoolColumn::LastPlayed:
        return playedText(row.lastPlayed);
    }
    return {};
}

SchoolTableModel::SchoolTableModel(QObject* parent) : FolderRowsModel(parent) {}

void SchoolTableModel::sortRows(int column, bool ascending)
{
    sortSchoolRows(rows_, SchoolColumn(column), ascending);
}

int SchoolTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant SchoolTableModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before the rows shrank would otherwise reach past the end of rows_.
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= columns)
        return {};
    const SchoolRow& row = rows_[std::size_t(index.row())];
    const auto column = SchoolColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return schoolCell(row, index.column());
    case Qt::AccessibleTextRole: {
        // The column's name and the value in words, no arrow and no dash.
        QString value = schoolCell(row, index.column());
        // The trend is worded from the row, since its cell carries an arrow. The dash test then
        // serves the rest: the players of a missing folder are told as «Игроков: нет».
        if (column == SchoolColumn::Trend && hasFigures(row))
            value = trendWord(row.trend.word);
        else if (value == QStringLiteral("—") || value.isEmpty())
            value = QStringLiteral("нет");
        if (column == SchoolColumn::Name)
            return value;
        return headerText(index.column()) + QStringLiteral(": ") + value;
    }
    case Qt::ForegroundRole:
        // A class with nothing to tell reads softer.
        if (!hasFigures(row))
            return QBrush(QColor(0x61, 0x61, 0x61));
        return {};
    case Qt::TextAlignmentRole:
        switch (column) {
        case SchoolColumn::Players:
        case SchoolColumn::Share:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    // The path is the same from any column, so a click anywhere in a row can find its folder.
    case folderRole:
        return QString::fromStdString(row.folder);
    default:
        return {};
    }
}

QVariant SchoolTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columns) {
        // Only the painted header goes through headerLines; the tooltip and the accessible text
        // take it as headerText gives it.
        if (role == Qt::DisplayRole)
            return headerLines(headerText(section));
        if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
            return headerText(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace tivirim::progress::qt
