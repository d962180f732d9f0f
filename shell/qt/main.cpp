// The program: the Qt window, its services and the logic of Form1.
#include <QApplication>
#include <QWidget>

#include "shell/qt/qt_game.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tivirim"));

    tivirim::qt::QtGame game;
    game.form.raiseLoad();
    if (game.form.ended())
        return 0;
    game.form.widget()->show();
    return application.exec();
}
