// The class table for a view: one row per player, in the order of the
// reckoning's sortRows, sorted again when a header is clicked.
#pragma once

#include <vector>

#include <QStringList>

#include "progress/progress_model.h"

#include "progress/qt/folder_rows_model.h"

namespace tivirim::progress::qt {

class ClassTableModel : public FolderRowsModel<ClassRow> {
    Q_OBJECT
public:
    explicit ClassTableModel(QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void sortRows(int column, bool ascending) override;
};

// The headers and the cells as the screen shows them, for the table's PDF.
QStringList classHeaders();
QString classCell(const ClassRow& row, int column);

// A trend as a cell shows it, an arrow before the word: «↑ лучше»; and the
// word alone, as a screen reader says it.
QString trendCell(TrendWord word);
QString trendWord(TrendWord word);
// A header's words over lines of a few letters each.
QString headerLines(const QString& header);

}  // namespace tivirim::progress::qt
