// tivirim-progress [FOLDER]: a child's progress in Тивирим, from the play
// journals of one player's folder or of a class folder of players' folders;
// with no folder given, the user's own.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QCommandLineParser>

#include "progress/qt/folder_reading.h"
#include "progress/qt/progress_window.h"
#include "progress/qt/qt_environment.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tivirim-progress"));
    tivirim::progress::qt::speakRussian(application);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Тивирим — успехи: как ребёнок учит поля шахматной доски."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("папка"),
                                 QStringLiteral("Папка игрока или папка класса с папками игроков; "
                                                "без неё — своя папка игры."),
                                 QStringLiteral("[папка]"));
    parser.process(application);
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    int status = 0;
    {
        tivirim::progress::qt::ProgressWindow window;
        window.show();
        if (folders.isEmpty())
            window.openOwnFolder();
        else
            window.openFolder(folders.constFirst());
        status = QApplication::exec();
    }
    // A read let go when the window closed ends soon once cancelled; one
    // stuck in the system (a pipe no one writes) must not keep the
    // program, nor run on while the program's statics are torn down.
    if (!tivirim::progress::qt::FolderReading::waitForAll(2000)) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
