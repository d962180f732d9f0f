// The game as the desktop meets it: its name, icon and menu entry; and the
// installed game's folder, the player's own data folder made with the
// knight's picture in it, or a temporary one, and the player told in a
// window of its own, when it cannot be made or written; or the player's
// folder on the school's share that the administrator's file names.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QElapsedTimer>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "grid/square_table.h"
#include "school/folder_pattern.h"
#include "shell/qt/application.h"
#include "shell/qt/player_folder.h"
#include "shell/qt/qt_game.h"
#include "tests/qt/qt_test_support.h"
#include "tests/window_driver.h"

namespace {

// The administrator's file of the installed game started by this test: the
// test names one of its own for each game it starts. The installed game's
// is fixed when it is built.
const char* const schoolSettingsVariable = "TIVIRIM_TEST_SCHOOL_SETTINGS";

const char* schoolSettingsOfTheTest()
{
    const char* path = std::getenv(schoolSettingsVariable);
    return path != nullptr ? path : "";
}

}  // namespace

// The installed game's own main(), as installedGame(), with its data found
// where the tests find theirs. Everything it includes is included above,
// so that the new name is given to its main() alone.
#define TIVIRIM_DATA_FROM_PROGRAM TIVIRIM_ASSETS
#define TIVIRIM_SCHOOL_SETTINGS schoolSettingsOfTheTest()
#define main installedGame
#include "shell/qt/main.cpp"
#undef main

using tivirim::qt::PlayerFolder;
using tivirim::qt::playerFolderPath;

using tivirim::qt::testing::contents;
using tivirim::qt::testing::put;
using tivirim::qt::testing::waitLimitMs;

namespace {

// Set in the environment of this test started again to be the installed game.
const char* const asInstalledGame = "TIVIRIM_TEST_AS_INSTALLED_GAME";
// Set besides: once the game window is open, the player starts «Нажми на
// поле» and clicks e4 before the game ends.
const char* const playAnAnswer = "TIVIRIM_TEST_PLAY_AN_ANSWER";

// The installed game played by a player who closes every modal message box
// with its OK button and stops at the game window. What the player saw is
// printed as one JSON object: "boxes", each modal box as it showed;
// "gameWindow", whether the game window opened; "windows", all the windows
// open then; and "folder", the folder the game played in.
QJsonArray boxesSeen;

QJsonArray windowsOpen()
{
    QJsonArray open;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            open.append(QJsonObject{{"class", window->metaObject()->className()},
                                    {"title", window->windowTitle()},
                                    {"modal", window->isModal()}});
    return open;
}

void report(bool gameWindow)
{
    const QJsonObject seen{{"boxes", boxesSeen}, {"gameWindow", gameWindow}, {"windows", windowsOpen()},
                           {"folder", QDir::currentPath()}};
    std::fputs(QJsonDocument(seen).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fflush(stdout);
}

void watchAsThePlayer()
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxesSeen.append(QJsonObject{{"title", box->windowTitle()},
                                         {"text", box->text()},
                                         {"warningIcon", box->icon() == QMessageBox::Warning},
                                         {"shown", box->isVisible()},
                                         {"applicationModal", box->windowModality() == Qt::ApplicationModal}});
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
            return;
        }
        if (QApplication::activeModalWidget() != nullptr)
            return;
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto gameWindow = std::find_if(windows.begin(), windows.end(), [](const QWidget* window) {
            return window->isVisible() && qobject_cast<const QDialog*>(window) == nullptr;
        });
        if (gameWindow == windows.end())
            return;
        // After a box the window holds presses back for a moment: the
        // player waits it out before playing.
        static QElapsedTimer shown;
        if (!shown.isValid())
            shown.start();
        if (!boxesSeen.isEmpty() && shown.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50)
            return;
        poll->stop();
        if (qEnvironmentVariableIsSet(playAnAnswer)) {
            const QString e4 = QString::fromStdString(tivirim::squareNamed("e4")->control);
            auto* start = (*gameWindow)->findChild<QPushButton*>(QStringLiteral("cmdStart"));
            auto* square = (*gameWindow)->findChild<QPushButton*>(e4);
            if (start == nullptr || square == nullptr) {
                report(false);
                std::_Exit(4);
            }
            tivirim::driver::click(start);
            tivirim::driver::click(square);
        }
        report(true);
        QCoreApplication::exit(0);
    });
    poll->start(5);
}

// The installed game, watched by the player above; it ends as soon as its
// window is open, or when the time is up.
int playAsInstalledGame()
{
    static char name[] = "tivirim";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    qAddPreRoutine([] {
        watchAsThePlayer();
        QTimer::singleShot(waitLimitMs, qApp, [] {
            report(false);
            std::_Exit(3);
        });
    });
    return installedGame(argc, argv);
}

}  // namespace

class PlayerFolderTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QString data_;
    QString home_;

public:
    // Started again with asInstalledGame set, this test is the installed game.
    static void initMain()
    {
        if (qEnvironmentVariableIsSet(asInstalledGame))
            std::exit(playAsInstalledGame());
    }

private slots:
    // The windows show the dog at every size the icon theme has, and the
    // desktop matches them to the menu entry tivirim.desktop.
    void applicationIconAndEntry()
    {
        tivirim::qt::nameTheApplication();
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("tivirim"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tivirim"));
        const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
        for (int size : {48, 64, 128, 256}) {
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
            QCOMPARE(QApplication::windowIcon().pixmap(size).size(), QSize(size, size));
        }
    }

    void init()
    {
        QVERIFY(root_.isValid());
        data_ = root_.filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(data_));
        put(data_ + QStringLiteral("/Night.ico"), "knight");
        home_ = root_.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home_));
        qputenv("HOME", home_.toLocal8Bit());
        qunsetenv("XDG_DATA_HOME");
        QVERIFY(QDir::setCurrent(root_.path()));
    }

    void cleanup()
    {
        QDir::setCurrent(QDir::rootPath());
        QDir(home_).removeRecursively();
        QFile::remove(root_.filePath(QStringLiteral("blocked")));
    }

    // The folder is $XDG_DATA_HOME/tivirim for an absolute data home, and
    // ~/.local/share/tivirim for none or a relative one.
    void whereThePlayersFolderIs_data()
    {
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QString>("folder");
        QTest::newRow("none") << QByteArray() << QStringLiteral("/.local/share/tivirim");
        QTest::newRow("absolute") << QByteArray("/somewhere/data") << QStringLiteral("/somewhere/data/tivirim");
        QTest::newRow("relative") << QByteArray("data") << QStringLiteral("/.local/share/tivirim");
    }
    void whereThePlayersFolderIs()
    {
        QFETCH(QByteArray, dataHome);
        QFETCH(QString, folder);
        if (!dataHome.isEmpty())
            qputenv("XDG_DATA_HOME", dataHome);
        const QString expected = folder.startsWith(QStringLiteral("/.local")) ? home_ + folder : folder;
        QCOMPARE(playerFolderPath(), expected);
    }

    // A fresh player's folder is made and played in, with the knight's
    // picture; a picture of the player's own already there is kept.
    void playsInThePlayersFolder()
    {
        const QString folder = home_ + QStringLiteral("/.local/share/tivirim");
        {
            const PlayerFolder chosen(data_);
            QCOMPARE(chosen.path(), folder);
            QCOMPARE(QDir::currentPath(), folder);
            QVERIFY(chosen.warning().isEmpty());
            QCOMPARE(contents(folder + QStringLiteral("/Night.ico")), QByteArray("knight"));
            QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                     QStringList{QStringLiteral("Night.ico")});
        }
        QVERIFY(QDir(folder).exists());  // kept, with the record to come
        put(folder + QStringLiteral("/Night.ico"), "my own knight");
        const PlayerFolder again(data_);
        QCOMPARE(contents(folder + QStringLiteral("/Night.ico")), QByteArray("my own knight"));
    }

    // The knight's picture is never copied through a link planted under its
    // name in the player's folder, whether the link leads to a file or to
    // nothing: what it leads to stays as it was, or is never made.
    void knightIsNeverCopiedThroughALink_data()
    {
        QTest::addColumn<bool>("targetThere");
        QTest::newRow("a link to a file") << true;
        QTest::newRow("a link to nothing") << false;
    }
    void knightIsNeverCopiedThroughALink()
    {
        QFETCH(bool, targetThere);
        const QString folder = home_ + QStringLiteral("/.local/share/tivirim");
        const QString target = root_.filePath(QStringLiteral("elsewhere.txt"));
        QFile::remove(target);
        if (targetThere)
            put(target, "a file of the player's");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(target, folder + QStringLiteral("/Night.ico")));
        const PlayerFolder chosen(data_);
        QCOMPARE(chosen.path(), folder);
        QCOMPARE(QFileInfo(target).exists(), targetThere);
        if (targetThere)
            QCOMPARE(contents(target), QByteArray("a file of the player's"));
        QVERIFY(QFileInfo(folder + QStringLiteral("/Night.ico")).isSymLink());
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("Night.ico")});
    }

    // A data folder that cannot be made: the game plays in a temporary
    // folder with the knight's picture, removed at the end, and the player
    // is told where the record could not be kept.
    void temporaryFolderWhenTheOwnCannotBeMade()
    {
        put(root_.filePath(QStringLiteral("blocked")), "a file, not a folder");
        qputenv("XDG_DATA_HOME", root_.filePath(QStringLiteral("blocked")).toLocal8Bit());
        QString temporary;
        {
            const PlayerFolder chosen(data_);
            temporary = chosen.path();
            QVERIFY(!temporary.startsWith(root_.path()));
            QCOMPARE(QDir::currentPath(), temporary);
            QCOMPARE(contents(temporary + QStringLiteral("/Night.ico")), QByteArray("knight"));
            QVERIFY(chosen.warning().contains(root_.filePath(QStringLiteral("blocked/tivirim"))));
            QVERIFY(chosen.warning().contains(QStringLiteral("рекорд в этот раз не сохранится")));
            QDir::setCurrent(root_.path());
        }
        QVERIFY(!QDir(temporary).exists());
    }

    // The installed game started where the player's folder cannot be made
    // warns in a window of its own: a modal warning box, in the game's name,
    // telling the folder and that the record will not be kept; once it is
    // closed the game window opens. With a folder that can be used, no box
    // opens before the game window.
    void installedGameWarnsInAWindow_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("folder cannot be made") << true;
        QTest::newRow("fresh player") << false;
    }
    void installedGameWarnsInAWindow()
    {
        QFETCH(bool, blocked);
        const QString blocker = root_.filePath(QStringLiteral("blocked"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(asInstalledGame), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home_);
        if (blocked) {
            put(blocker, "a file, not a folder");
            environment.insert(QStringLiteral("XDG_DATA_HOME"), blocker);
        }
        const auto game = tivirim::qt::testing::runThisProgramAgain(environment, root_.path(), 2 * waitLimitMs);
        QVERIFY2(game.ended, "the installed game did not end");
        QVERIFY2(game.exitedWell, qPrintable(game.output + '\n' + game.errors));
        const QJsonObject seen = QJsonDocument::fromJson(game.output).object();
        QVERIFY2(seen.value("gameWindow").toBool(), game.output.constData());
        const QJsonArray boxes = seen.value("boxes").toArray();
        if (!blocked) {
            QVERIFY2(boxes.isEmpty(), game.output.constData());
            return;
        }
        QVERIFY2(boxes.size() == 1, game.output.constData());
        const QJsonObject box = boxes.first().toObject();
        QCOMPARE(box.value("title").toString(), QStringLiteral("Тивирим"));
        const QString text = box.value("text").toString();
        QVERIFY2(text.contains(blocker + QStringLiteral("/tivirim")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("рекорд в этот раз не сохранится")), qPrintable(text));
        QVERIFY(box.value("warningIcon").toBool());
        QVERIFY(box.value("shown").toBool());
        QVERIFY(box.value("applicationModal").toBool());
    }

    // The installed game with an administrator's file. A folder on the
    // share that can be used is played in: it is made, the knight's picture
    // copied into it and the answer's line written to its journal, and
    // nothing is said and nothing made in the home. A folder that cannot be
    // reached, or a pattern refused, is said once, in a window, before the
    // game window, and the game plays in its own folder as without a
    // setting; a file that sets nothing says nothing.
    void installedGameInTheSchoolsFolder_data()
    {
        QTest::addColumn<QString>("setting");   // {share}: the share's folder
        QTest::addColumn<QString>("played");    // {share}, {home}: where the game plays
        QTest::addColumn<QString>("message");   // {share}, {file}: the box's text; none when empty
        const QString ownFolderWords = QStringLiteral(
            "\n\nИгры, сыгранные сейчас, не попадут в класс. Игра откроется и будет играть в своей папке.");
        QTest::newRow("the school's folder")
            << "# the school's share\nfolder={share}/%g/%u\n" << "{share}/{group}/{login}" << QString();
        QTest::newRow("a class folder not made")
            << "folder={share}/no-class/%u\n" << "{home}/.local/share/tivirim"
            << QStringLiteral("Папка школы недоступна:\n{share}/no-class/{login}") + ownFolderWords;
        QTest::newRow("a pattern that leaves the share")
            << "folder={share}/%g/../%u\n" << "{home}/.local/share/tivirim"
            << QStringLiteral("Папка школы в {file} задана неверно: в пути «{share}/{group}/../{login}» есть папка «.» "
                              "или «..».") + ownFolderWords;
        QTest::newRow("no setting")
            << "# folder=/srv/tivirim/%g/%u\n" << "{home}/.local/share/tivirim" << QString();
    }
    void installedGameInTheSchoolsFolder()
    {
        QFETCH(QString, setting);
        QFETCH(QString, played);
        QFETCH(QString, message);
        const tivirim::school::Account account = tivirim::school::realAccount();
        const QString share = root_.filePath(QStringLiteral("share"));
        const QString file = root_.filePath(QStringLiteral("tivirim.conf"));
        const auto filled = [&](QString text) {
            return text.replace(QStringLiteral("{share}"), share)
                .replace(QStringLiteral("{home}"), home_)
                .replace(QStringLiteral("{file}"), file)
                .replace(QStringLiteral("{login}"), QString::fromStdString(account.login))
                .replace(QStringLiteral("{group}"), QString::fromStdString(account.group));
        };
        QDir(share).removeRecursively();
        QVERIFY(QDir().mkpath(share + QLatin1Char('/') + QString::fromStdString(account.group)));
        put(file, filled(setting).toUtf8());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(asInstalledGame), QStringLiteral("1"));
        environment.insert(QString::fromLatin1(playAnAnswer), QStringLiteral("1"));
        environment.insert(QString::fromLatin1(schoolSettingsVariable), file);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home_);
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        const auto game = tivirim::qt::testing::runThisProgramAgain(environment, root_.path(), 2 * waitLimitMs);
        QFile::remove(file);
        QVERIFY2(game.ended, "the installed game did not end");
        QVERIFY2(game.exitedWell, qPrintable(game.output + '\n' + game.errors));
        const QJsonObject seen = QJsonDocument::fromJson(game.output).object();
        QVERIFY2(seen.value("gameWindow").toBool(), game.output.constData());

        const QJsonArray boxes = seen.value("boxes").toArray();
        if (message.isEmpty()) {
            QVERIFY2(boxes.isEmpty(), game.output.constData());
        } else {
            QVERIFY2(boxes.size() == 1, game.output.constData());
            const QJsonObject box = boxes.first().toObject();
            QCOMPARE(box.value("title").toString(), QStringLiteral("Тивирим"));
            QCOMPARE(box.value("text").toString(), filled(message));
            QVERIFY(box.value("warningIcon").toBool());
            QVERIFY(box.value("applicationModal").toBool());
        }

        const QString folder = filled(played);
        QCOMPARE(seen.value("folder").toString(), folder);
        QCOMPARE(contents(folder + QStringLiteral("/Night.ico")), contents(QStringLiteral(TIVIRIM_ASSETS "/Night.ico")));
        const QList<QByteArray> lines = contents(folder + QStringLiteral("/journal.csv")).split('\n');
        // game_id,time,game,level,distance,turned,labels,event,target,answer,...
        const QList<QByteArray> answer = lines.size() >= 2 ? lines.at(1).split(',') : QList<QByteArray>();
        QVERIFY2(answer.size() > 9 && answer.at(2) == "click" && answer.at(7) == "answer" && answer.at(9) == "e4",
                 contents(folder + QStringLiteral("/journal.csv")).constData());
        if (folder.startsWith(share)) {
            QVERIFY2(QDir(home_).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     "the home was written");
        } else {
            const QStringList left = QDir(share).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            QCOMPARE(left, QStringList{QString::fromStdString(account.group)});
            QVERIFY(QDir(share + QLatin1Char('/') + QString::fromStdString(account.group)).isEmpty());
        }
    }
};

QTEST_MAIN(PlayerFolderTest)
#include "player_folder_test.moc"
