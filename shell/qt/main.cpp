// The program: the Qt window, its services and the logic of Form1.
#include <QApplication>
#include <QWidget>

#include "shell/form1.h"
#include "shell/qt/qt_services.h"
#include "shell/qt/qt_toolkit.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tivirim"));

    tivirim::qt::QtForm form;
    tivirim::qt::QtDialogs dialogs(form);
    tivirim::qt::QtPictureLoader pictures;
    tivirim::qt::QtClock clock;
    tivirim::qt::QtProgram program(form);
    tivirim::qt::QtTextFiles files;
    const tivirim::Services services{dialogs, pictures, clock, program, files};
    tivirim::Form1 logic(form, services);

    form.raiseLoad();
    if (form.ended())
        return 0;
    form.widget()->show();
    return application.exec();
}
