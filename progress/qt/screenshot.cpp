// Makes the README's picture of the progress window: a player's page,
// drawn offscreen and grabbed from the widget itself.
//   tivirim_progress_screenshot PLAYER_FOLDER FILE.png
#include <cstdio>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPixmap>

#include "progress/qt/folder_reading.h"
#include "progress/qt/progress_window.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PLAYER_FOLDER FILE.png\n", argv[0]);
        return 2;
    }
    const QString folder = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    const QString output = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[2]));
    tivirim::progress::qt::ProgressWindow window;
    window.resize(1000, qEnvironmentVariableIntValue("SHOT_HEIGHT") ? qEnvironmentVariableIntValue("SHOT_HEIGHT") : 860);
    window.show();
    window.openFolder(folder);
    const QDeadlineTimer limit(20000);
    while (window.reading() && !limit.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (window.showing() != tivirim::progress::qt::ProgressWindow::Showing::PlayerPage) {
        std::fprintf(stderr, "%s: no player's page to show\n", argv[0]);
        return 1;
    }
    QApplication::processEvents();
    return window.grab().save(output) ? 0 : 1;
}
