#include "progress/qt/class_table_model.h"

#include <QStringList>

#include "progress/qt/display_texts.h"
#include "progress/reading.h"

namespace tivirim::progress::qt {

namespace {

constexpr int columns = classColumnCount;

QString headerText(int section)
{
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

const KindFigures* kindOf(const ClassRow& row, journal::Game game)
{
    const auto found = row.kinds.find(game);
    return found != row.kinds.end() && found->second.answers > 0 ? &found->second : nullptr;
}

QString shareCell(const ClassRow& row, journal::Game game)
{
    const KindFigures* kind = kindOf(row, game);
    return kind ? percentText(*kind->rightShare()) : QStringLiteral("—");
}

QString medianCell(const ClassRow& row, journal::Game game)
{
    const KindFigures* kind = kindOf(row, game);
    return secondsText(kind ? kind->medianMs : std::nullopt);
}

QString trendCell(const ClassRow& row)
{
    if (row.report.state != FolderState::Read)
        return QStringLiteral("—");
    switch (row.trend.word) {
    case TrendWord::Better:
        return QStringLiteral("↑ лучше");
    case TrendWord::Worse:
        return QStringLiteral("↓ хуже");
    case TrendWord::Same:
        return QStringLiteral("→ без перемен");
    case TrendWord::TooFew:
        break;
    }
    return QStringLiteral("? мало данных");
}

QString cellText(const ClassRow& row, ClassColumn column)
{
    using journal::Game;
    switch (column) {
    case ClassColumn::Name:
        return QString::fromStdString(row.name);
    case ClassColumn::Games:
        return row.report.state == FolderState::Unreadable ? QStringLiteral("—") : countText(row.games);
    case ClassColumn::ClickShare:
        return shareCell(row, Game::Click);
    case ClassColumn::ClickMedian:
        return medianCell(row, Game::Click);
    case ClassColumn::ColourShare:
        return shareCell(row, Game::Colour);
    case ClassColumn::ColourMedian:
        return medianCell(row, Game::Colour);
    case ClassColumn::TourShare:
        return shareCell(row, Game::Tour);
    case ClassColumn::TourMedian:
        return medianCell(row, Game::Tour);
    case ClassColumn::Trend:
        return trendCell(row);
    case ClassColumn::Weakest: {
        QStringList squares;
        for (const std::string& square : row.weakestSquares)
            squares << QString::fromStdString(square);
        return squares.isEmpty() ? QStringLiteral("—") : squares.join(QStringLiteral(", "));
    }
    case ClassColumn::LastPlayed:
        return playedText(row.lastPlayed);
    case ClassColumn::Note:
        return QString::fromStdString(rowNote(row));
    }
    return {};
}

}  // namespace

ClassTableModel::ClassTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ClassTableModel::setRows(std::vector<ClassRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int ClassTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ClassTableModel::columnCount(const QModelIndex& parent) const
{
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
        return cellText(row, column);
    case Qt::ToolTipRole: {
        const QString report = QString::fromStdString(reportText(row.report));
        return report.isEmpty() ? QVariant() : QVariant(report);
    }
    case Qt::TextAlignmentRole:
        if (column != ClassColumn::Name && column != ClassColumn::Trend && column != ClassColumn::Weakest
            && column != ClassColumn::LastPlayed && column != ClassColumn::Note)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case folderRole:
        return QString::fromStdString(row.folder);
    default:
        return {};
    }
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columns &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return headerText(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ClassTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columns)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The view's current row and selection follow their players: a row is
    // known by its folder.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::string> folders;
    for (const QModelIndex& index : before)
        folders.push_back(rows_[std::size_t(index.row())].folder);
    sortRows(rows_, ClassColumn(column), order == Qt::AscendingOrder);
    for (int i = 0; i < before.size(); ++i) {
        int moved = -1;
        for (std::size_t r = 0; r < rows_.size() && moved < 0; ++r)
            if (rows_[r].folder == folders[std::size_t(i)])
                moved = int(r);
        changePersistentIndex(before[i], moved < 0 ? QModelIndex() : index(moved, before[i].column()));
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace tivirim::progress::qt
