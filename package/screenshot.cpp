// Makes the README's picture of the window: the game as it opens for a new
// player, grabbed from the screen of the X server it runs on (make
// screenshot runs it under Xvfb).
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "shell/qt/qt_game.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    const QString output = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;  // a new player's folder: the default record
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;

    tivirim::qt::QtGame game;
    game.form.raiseLoad();
    QWidget* window = game.form.widget();
    window->show();
    int status = 1;
    // Time for the window to be mapped and painted.
    QTimer::singleShot(1000, window, [&] {
        const QPixmap shot = window->screen()->grabWindow(window->winId());
        status = shot.save(output) ? 0 : 1;
        game.form.end();
    });
    application.exec();
    return status;
}
