// Makes the README's picture of the progress window, drawn offscreen and
// grabbed from the widget itself: the window as it shows the folder once
// read, at the size given or the window's own. With --whole, the class as
// a whole; with --row NAME, that child's page opened from the class; with
// --sheets PREFIX, the PDF's sheets of what is shown besides, as
// PREFIX-1.png, PREFIX-2.png…
//   tivirim_progress_screenshot FOLDER FILE.png [WIDTH HEIGHT] [--whole | --row NAME] [--sheets PREFIX]
#include <cstdio>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>

#include "progress/qt/class_table_model.h"
#include "progress/qt/pdf_export.h"
#include "progress/qt/player_page_view.h"
#include "progress/qt/progress_window.h"
#include "progress/qt/qt_environment.h"

namespace {

using tivirim::progress::qt::ProgressWindow;

// Runs the event loop by hand until the window has finished reading, for about 20 seconds (20000
// ms) at most; main never calls exec(), so events are handled only where it asks. False means the
// time ran out with the reading still going.
bool readingEnds(const ProgressWindow& window)
{
    const QDeadlineTimer limit(20000);
    while (window.reading() && !limit.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more pass handles what the end of the reading left in the queue, before the window is
    // looked at.
    QApplication::processEvents();
    return !window.reading();
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    QString row;
    QString sheets;
    bool whole = false;
    // The index moves on only past an argument that is kept; a removal brings the next one to the
    // same place. «DIR --row Аня OUT.png» loses two at index 1 and leaves DIR and OUT.png, so
    // options may stand between the paths.
    for (int i = 0; i < args.size();) {
        if (args[i] == QLatin1String("--whole")) {
            whole = true;
            args.removeAt(i);
        } else if ((args[i] == QLatin1String("--row") || args[i] == QLatin1String("--sheets")) && i + 1 < args.size()) {
            (args[i] == QLatin1String("--row") ? row : sheets) = args[i + 1];
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    // An option that lacks its value stays in the list and is counted here: «DIR OUT.png --row»
    // leaves three, and the usage is shown.
    if (args.size() != 2 && args.size() != 4) {
        std::fprintf(stderr, "usage: %s FOLDER FILE.png [WIDTH HEIGHT] [--whole | --row NAME] [--sheets PREFIX]\n",
                     argv[0]);
        return 2;
    }
    const QString folder = QDir::current().absoluteFilePath(args[0]);
    const QString output = QDir::current().absoluteFilePath(args[1]);
    // Comes before the window is built, so that its widgets are made with the Russian locale
    // already set.
    tivirim::progress::qt::speakRussian(application);
    ProgressWindow window;
    if (args.size() == 4)
        window.resize(args[2].toInt(), args[3].toInt());
    window.show();
    window.openFolder(folder);
    if (!readingEnds(window) || window.showing() == ProgressWindow::Showing::Nothing) {
        std::fprintf(stderr, "%s: nothing shown\n", argv[0]);
        return 1;
    }
    // Widgets are found by object name, which must match the name the window gives them.
    auto* table = window.findChild<QTableView*>(QStringLiteral("classTable"));
    auto* model = qobject_cast<tivirim::progress::qt::ClassTableModel*>(table->model());
    // With both options given, --whole wins and the name is passed over.
    if (whole) {
        window.findChild<QPushButton*>(QStringLiteral("wholeClass"))->click();
    } else if (!row.isEmpty()) {
        for (int r = 0; r < model->rowCount(); ++r)
            if (QString::fromStdString(model->row(r).name) == row) {
                table->setCurrentIndex(model->index(r, 0));
                // Stands in for the user opening the row: the view's own signal sets off what is
                // connected to it.
                emit table->activated(model->index(r, 0));
            }
        // In a class, a name that no row has activates nothing, so the table is still showing and
        // the run ends here.
        if (!readingEnds(window) || window.showing() != ProgressWindow::Showing::PlayerPage) {
            std::fprintf(stderr, "%s: no page of %s\n", argv[0], qPrintable(row));
            return 1;
        }
    }
    QApplication::processEvents();
    if (!window.grab().save(output))
        return 1;
    if (sheets.isEmpty())
        return 0;
    const QString report = window.findChild<QLabel*>(QStringLiteral("report"))->text();
    const QString period = QStringLiteral("Период: %1").arg(window.periodText());
    std::vector<QImage> images;
    if (window.showing() == ProgressWindow::Showing::ClassTable) {
        std::vector<QStringList> rows;
        for (const auto& r : model->rows()) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << tivirim::progress::qt::classCell(r, c);
            rows.push_back(cells);
        }
        images = tivirim::progress::qt::tableSheets(window.findChild<QLabel*>(QStringLiteral("heading"))->text(),
                                                    tivirim::progress::qt::classHeaders(), rows, period, report, 110);
    } else {
        const auto* page = window.findChild<tivirim::progress::qt::PlayerPageView*>(QStringLiteral("page"));
        images = tivirim::progress::qt::playerSheets(page->page(), report, period, 110);
    }
    // Counted from 0 but named from 1: two sheets with the prefix pic become pic-1.png and
    // pic-2.png. A failed save ends the run, and the sheets saved before it stay.
    for (std::size_t i = 0; i < images.size(); ++i)
        if (!images[i].save(QDir::current().absoluteFilePath(sheets + QStringLiteral("-%1.png").arg(i + 1))))
            return 1;
    return 0;
}
