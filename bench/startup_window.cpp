// The game's start-up as main() does it (window, services, Load with the
// record files of the working directory), ending at the first paint.
#include <QApplication>
#include <QWidget>

#include "bench/first_paint.h"
#include "shell/form1.h"
#include "shell/qt/qt_services.h"
#include "shell/qt/qt_toolkit.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    tivirim::qt::QtForm form;
    tivirim::qt::QtDialogs dialogs(form);
    tivirim::qt::QtPictureLoader pictures;
    tivirim::qt::QtClock clock;
    tivirim::qt::QtProgram program(form);
    tivirim::qt::QtTextFiles files;
    tivirim::Form1 logic(form, tivirim::Services{dialogs, pictures, clock, program, files});
    form.raiseLoad();
    tivirim::bench::quitAfterFirstPaint(*form.widget());
    form.widget()->show();
    return application.exec();
}
