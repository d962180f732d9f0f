// The progress window as a teacher opens a class folder, offscreen: once
// its reading ends it prints the class table's rows on stdout, one line
// each, the cells split by tabs, the player's name first. It ends with
// status 0; 2 when the folder shows as no class table; 3 when the reading
// has not ended within the limit.
//
//     class_rows FOLDER
#include <QApplication>
#include <QDeadlineTimer>
#include <QTableView>
#include <QTimer>

#include <cstdio>

#include "progress/qt/progress_window.h"
#include "progress/qt/qt_environment.h"

using tivirim::progress::qt::ProgressWindow;

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: class_rows FOLDER\n", stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tivirim::progress::qt::speakRussian(application);
    tivirim::progress::qt::keepNoSettings();

    ProgressWindow window;
    window.show();
    window.openFolder(QString::fromLocal8Bit(argv[1]));

    // Far beyond what reading two journals on a local share takes: a guard
    // against a hang, no measure of speed.
    const QDeadlineTimer limit(30000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (window.reading() || window.showing() == ProgressWindow::Showing::Nothing) {
            if (limit.hasExpired()) {
                std::fputs("the reading did not end\n", stderr);
                QCoreApplication::exit(3);
            }
            return;
        }
        poll.stop();
        auto* table = window.findChild<QTableView*>(QStringLiteral("classTable"));
        if (window.showing() != ProgressWindow::Showing::ClassTable || table == nullptr) {
            std::fputs("the folder shows as no class table\n", stderr);
            QCoreApplication::exit(2);
            return;
        }
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->model()->columnCount(); ++column)
                cells << table->model()->index(row, column).data().toString().replace(QLatin1Char('\n'), QLatin1Char(' '));
            std::printf("%s\n", cells.join(QLatin1Char('\t')).toUtf8().constData());
        }
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    poll.start(10);
    return application.exec();
}
