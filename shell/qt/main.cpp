// The program: the Qt window, its services and the logic of Form1.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QWidget>

#include "shell/qt/application.h"
#include "shell/qt/player_folder.h"
#include "shell/qt/qt_game.h"
#include "shell/qt/qt_services.h"
#include "shell/qt/threads.h"
#include "shell/qt/who_plays.h"

namespace {

// Whether a dialog was answered before the game's window opens.
bool askedBefore = false;

// A warning of the game's, before its window: said once, in a window of its own.
void warnOnce(const QString& text)
{
    askedBefore = true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Тивирим"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    tivirim::qt::sayOkInRussian(box);
    box.exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    tivirim::qt::FontSetUp fonts;
    QApplication application(argc, argv);
    fonts.wait();
    tivirim::qt::nameTheApplication();
    tivirim::qt::speakRussian();
    tivirim::qt::keepThreadsFew();

#ifdef TIVIRIM_DATA_FROM_PROGRAM
    // Installed, the game plays in the player's folder: the one the
    // administrator's file names on the school's share, or its own. The
    // file's place is fixed when the game is built, so that nobody who
    // starts the game can choose another one.
    const tivirim::qt::PlayerFolder folder(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TIVIRIM_DATA_FROM_PROGRAM)),
        QString::fromLocal8Bit(TIVIRIM_SCHOOL_SETTINGS));
    if (!folder.warning().isEmpty())
        warnOnce(folder.warning());
#endif

    // Children who share one login: with a class list in the game's folder
    // the child who plays is asked first. The record stays the folder's.
    const tivirim::qt::StartingPlayer start = tivirim::qt::settlePlayer(warnOnce);
    if (start.ended)
        return 0;

    tivirim::qt::QtGame game(nullptr, start.journal.get());
    if (start.player)
        game.logic.SetPlayer(*start.player);
    if (askedBefore || start.player)
        game.form.dialogClosedBefore();
    game.form.raiseLoad();
    if (game.form.ended())
        return 0;
    game.form.widget()->show();
    return application.exec();
}
