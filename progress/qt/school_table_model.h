// The table of classes of a school for a view: one row per class, in the
// order of the reckoning's sortSchoolRows, sorted again when a header is
// clicked.
#pragma once

#include <vector>

#include <QStringList>

#include "progress/school.h"

#include "progress/qt/folder_rows_model.h"

namespace tivirim::progress::qt {

class SchoolTableModel : public FolderRowsModel<SchoolRow> {
    Q_OBJECT
public:
    explicit SchoolTableModel(QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void sortRows(int column, bool ascending) override;
};

// The headers and the cells as the screen shows them, for the table's PDF.
QStringList schoolHeaders();
QString schoolCell(const SchoolRow& row, int column);

}  // namespace tivirim::progress::qt
