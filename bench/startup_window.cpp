// The game's start-up as main() does it (window, services, Load with the
// record files of the working directory), ending at the first paint.
#include <QApplication>
#include <QWidget>

#include "bench/first_paint.h"
#include "shell/qt/application.h"
#include "shell/qt/qt_game.h"

int main(int argc, char* argv[])
{
    tivirim::qt::FontSetUp fonts;
    QApplication application(argc, argv);
    fonts.wait();
    tivirim::qt::nameTheApplication();
    tivirim::qt::QtGame game;
    game.form.raiseLoad();
    tivirim::bench::showUntilFirstPaint(*game.form.widget());
    return application.exec();
}
