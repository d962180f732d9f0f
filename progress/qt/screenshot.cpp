// Makes the README's picture of the progress window, drawn offscreen and
// grabbed from the widget itself: the window as it shows the folder once
// read, at the size given or the window's own.
//   tivirim_progress_screenshot FOLDER FILE.png [WIDTH HEIGHT]
#include <cstdio>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPixmap>

#include "progress/qt/progress_window.h"
#include "progress/qt/qt_environment.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s FOLDER FILE.png [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    const QString folder = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    const QString output = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[2]));
    tivirim::progress::qt::speakRussian(application);
    tivirim::progress::qt::ProgressWindow window;
    if (argc == 5)
        window.resize(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt());
    window.show();
    window.openFolder(folder);
    const QDeadlineTimer limit(20000);
    while (window.reading() && !limit.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (window.reading() || window.showing() == tivirim::progress::qt::ProgressWindow::Showing::Nothing) {
        std::fprintf(stderr, "%s: nothing shown\n", argv[0]);
        return 1;
    }
    QApplication::processEvents();
    return window.grab().save(output) ? 0 : 1;
}
