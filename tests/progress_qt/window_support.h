// Helpers for the tests of the progress window: its children by name, each
// wait with a limit, the table's cells and a file's bytes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include "progress/qt/progress_window.h"

namespace tivirim::progress::testing {

// The longest a test waits for a read or a dialog: far beyond what either
// takes on a loaded machine, a guard against a hang and no measure of speed.
constexpr int limitMs = 10000;

template <class T = QWidget>
T* child(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (found == nullptr)
        qFatal("the window has no child named %s", name);
    return found;
}

inline bool readingEnds(const qt::ProgressWindow& window)
{
    return QTest::qWaitFor([&] { return !window.reading(); }, limitMs);
}

inline QString cell(const QTableView* table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

// The bytes of a file; nothing when it can't be read.
inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace tivirim::progress::testing
