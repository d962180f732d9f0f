// The program: the Qt window, its services and the logic of Form1.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QWidget>

#include <memory>
#include <optional>

#include "roster/class_list.h"
#include "shell/qt/application.h"
#include "shell/qt/player_folder.h"
#include "shell/qt/qt_game.h"
#include "shell/qt/qt_services.h"
#include "shell/qt/threads.h"
#include "shell/qt/who_plays.h"

namespace {

// A warning of the game's, before its window: said once, in a window of its own.
void warnOnce(const QString& text)
{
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
    if (!folder.warning().isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Тивирим"), folder.warning(), QMessageBox::Ok);
        tivirim::qt::sayOkInRussian(box);
        box.exec();
    }
#endif

    // Children who share one login: with a class list in the game's folder
    // the child who plays is asked first, and plays into a journal of their
    // own; the guest plays with none. A list that can't be used is said
    // once, and the game plays as without one. The record stays the
    // folder's.
    const tivirim::roster::ClassList list = tivirim::roster::readClassList(".");
    if (const std::string problem = tivirim::roster::listProblemText(list); !problem.empty())
        warnOnce(QString::fromStdString(problem));
    std::optional<tivirim::PlayerChoice> player;
    std::unique_ptr<tivirim::qt::QtJournal> ownJournal;
    if (!list.names.empty()) {
        player = tivirim::qt::askWhoPlays(list.names);
        if (!player)
            return 0;
        if (!player->guest) {
            tivirim::roster::ChildFolder childFolder = tivirim::roster::openChildFolder(".", player->name);
            if (childFolder.fd >= 0)
                ownJournal = std::make_unique<tivirim::qt::QtJournal>(childFolder.release(), "journal.csv");
            else
                warnOnce(QString::fromStdString(childFolder.problem));
        }
        if (!ownJournal)
            ownJournal = std::make_unique<tivirim::qt::NoJournal>();
    }

    tivirim::qt::QtGame game(nullptr, ownJournal.get());
    if (player)
        game.logic.SetPlayer(*player);
    game.form.raiseLoad();
    if (game.form.ended())
        return 0;
    game.form.widget()->show();
    return application.exec();
}
