// «Кто играет?»: the dialog by keys alone and by the mouse, its buttons as
// a screen reader meets them; and the real start-up in a game's folder with
// a class list, where a child's answers go to that child's journal alone.
#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QElapsedTimer>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "grid/square_table.h"
#include "roster/class_list.h"
#include "shell/qt/who_plays.h"
#include "tests/qt/qt_test_support.h"
#include "tests/window_driver.h"

// The game's own main(), as theGame(), played in the working directory.
#define main theGame
#include "shell/qt/main.cpp"
#undef main

using tivirim::qt::WhoPlaysDialog;
using tivirim::qt::testing::contents;
using tivirim::qt::testing::put;
using tivirim::qt::testing::waitLimitMs;
using tivirim::qt::testing::whenModalOpens;

namespace {

// A list that stands at its name as no regular file.
tivirim::roster::ClassList notAFile()
{
    tivirim::roster::ClassList list;
    list.state = tivirim::roster::ListState::NotAFile;
    return list;
}

const std::vector<std::string> fiveNames{"Аня", "Борис", "Вера", "Гриша", "Дима"};

std::vector<std::string> thirtyNames()
{
    std::vector<std::string> names;
    for (int i = 1; i <= 30; ++i)
        names.push_back("Ученик " + std::to_string(i));
    return names;
}

QString spokenName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Name) : QStringLiteral("(none)");
}

// Started again with this set, the test is the game: the player answers
// «Кто играет?» with the keys it names ("Right Right Return", "Escape"),
// closes every message box with OK, and once the game window is open
// (after a dialog, past the moment the window holds presses back) starts
// «Нажми на поле» and clicks e4. What the player saw is printed as
// JSON: "asked" (the dialog's buttons as spoken, when it opened), "boxes"
// (each message box's text) and "gameWindow".
const char* const asTheGame = "TIVIRIM_TEST_AS_THE_GAME";
const char* const keysToPress = "TIVIRIM_TEST_WHO_PLAYS_KEYS";

QJsonArray asked;
QJsonArray boxesSeen;
bool askedOnce = false;
bool reported = false;

void report(bool gameWindow)
{
    if (reported)
        return;
    reported = true;
    const QJsonObject seen{{"asked", asked}, {"boxes", boxesSeen}, {"gameWindow", gameWindow}};
    std::fputs(QJsonDocument(seen).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fflush(stdout);
}

void playAsTheChild()
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxesSeen.append(box->text());
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (auto* who = qobject_cast<WhoPlaysDialog*>(modal)) {
            // The keys go to the first name once it has the focus.
            if (askedOnce || !who->isVisible() || !who->choices().first()->hasFocus())
                return;
            askedOnce = true;
            for (QPushButton* button : who->choices())
                asked.append(spokenName(button));
            for (const QString& key : qEnvironmentVariable(keysToPress).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QKeyCombination combination = QKeySequence::fromString(key)[0];
                QTest::keyClick(QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());
            }
            return;
        }
        if (modal != nullptr)
            return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || qobject_cast<QDialog*>(window) != nullptr)
                continue;
            // After a dialog, the second click of a double click that
            // answered it lands on «Выход» at once: held back, it ends
            // nothing. The player then waits out the moment.
            if (askedOnce || !boxesSeen.isEmpty()) {
                static QElapsedTimer shown;
                if (!shown.isValid()) {
                    shown.start();
                    tivirim::driver::click(window->findChild<QPushButton*>(QStringLiteral("cmdExit")));
                    return;
                }
                if (shown.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50)
                    return;
            }
            poll->stop();
            const QString e4 = QString::fromStdString(tivirim::squareNamed("e4")->control);
            tivirim::driver::click(window->findChild<QPushButton*>(QStringLiteral("cmdStart")));
            tivirim::driver::click(window->findChild<QPushButton*>(e4));
            report(true);
            QCoreApplication::exit(0);
            return;
        }
    });
    poll->start(5);
}

int playAsTheGame()
{
    static char name[] = "tivirim";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    qAddPreRoutine([] {
        playAsTheChild();
        QTimer::singleShot(waitLimitMs, qApp, [] {
            report(false);
            std::_Exit(3);
        });
    });
    const int status = theGame(argc, argv);
    // Closed without a choice, the game ends before its window.
    report(false);
    return status;
}

// Every name under the folder, with a / after a folder's, in order; a
// link as "name -> target".
QStringList everything(const QString& folder)
{
    QStringList names;
    QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        if (info.isSymLink())
            names << info.fileName() + QStringLiteral(" -> ") + info.symLinkTarget();
        else if (info.isDir()) {
            names << info.fileName() + QLatin1Char('/');
            for (const QString& inner : everything(info.filePath()))
                names << info.fileName() + QLatin1Char('/') + inner;
        } else
            names << info.fileName();
    }
    return names;
}

}  // namespace

class WhoPlaysTest : public QObject {
    Q_OBJECT

public:
    static void initMain()
    {
        if (qEnvironmentVariableIsSet(asTheGame))
            std::exit(playAsTheGame());
    }

private:
    // The dialog shown, waited for until its first name has the focus.
    static void show(WhoPlaysDialog& dialog)
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, waitLimitMs));
        QTRY_VERIFY_WITH_TIMEOUT(dialog.choices().first()->hasFocus(), waitLimitMs);
    }

private slots:
    // The names as buttons in the list's order, each spoken as written,
    // «Гость» last; the dialog and its heading ask «Кто играет?», and the
    // focus starts on the first name. An ampersand shows and is spoken as
    // written, and gives no button a key of its own.
    void namesInTheListsOrderAndTheGuestLast()
    {
        const std::vector<std::string> names{"Аня", "Том & Джерри", "Вера"};
        WhoPlaysDialog dialog(names);
        show(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Кто играет?"));
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        QCOMPARE(labels, QStringList{QStringLiteral("Кто играет?")});
        QStringList spoken;
        for (QPushButton* button : dialog.choices()) {
            spoken << spokenName(button);
            QVERIFY2(QKeySequence::mnemonic(button->text()).isEmpty(), qPrintable(button->text()));
            QVERIFY(button->font().pointSize() >= 20);
        }
        QCOMPARE(spoken, (QStringList{"Аня", "Том & Джерри", "Вера", "Гость"}));
        QCOMPARE(dialog.findChildren<QPushButton*>().size(), 4);
        QVERIFY(dialog.choices().first()->hasFocus());
    }

    // By keys alone: Right and Down move on in reading order, Left and Up
    // back (Up and Down by a row), never past the first or the last, Tab
    // and Shift+Tab too; Return, Enter or Space picks the focused button.
    // Escape picks nothing.
    void byKeysAlone_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("picked");  // -1: none
        QTest::newRow("Return on the first") << 5 << "Return" << 0;
        QTest::newRow("Right twice") << 5 << "Right Right Return" << 2;
        QTest::newRow("Right then Left") << 5 << "Right Right Left Enter" << 1;
        QTest::newRow("Tab and Shift+Tab") << 5 << "Tab Tab Tab Shift+Tab Space" << 2;
        QTest::newRow("Left at the first") << 5 << "Left Up Return" << 0;
        QTest::newRow("to the guest") << 5 << "Right Right Right Right Right Return" << 5;
        QTest::newRow("past the guest") << 5 << "Right Right Right Right Right Right Down Return" << 5;
        QTest::newRow("Escape") << 5 << "Right Escape" << -1;
        QTest::newRow("30: Down by a row") << 30 << "Down Return" << -2;  // the one below the first
        QTest::newRow("30: Down and Up") << 30 << "Down Down Up Right Return" << -3;
    }
    void byKeysAlone()
    {
        QFETCH(int, count);
        QFETCH(QString, keys);
        QFETCH(int, picked);
        const std::vector<std::string> names = count == 5 ? fiveNames : thirtyNames();
        WhoPlaysDialog dialog(names);
        show(dialog);
        const int columns = dialog.columns();
        if (count == 30) {
            // Up and Down move by a row of the grid as it stands.
            QCOMPARE(dialog.choices().at(columns)->x(), dialog.choices().first()->x());
            QVERIFY(dialog.choices().at(columns)->y() > dialog.choices().first()->y());
        }
        const int expected = picked == -2 ? columns : picked == -3 ? columns + 1 : picked;
        for (const QString& key : keys.split(QLatin1Char(' '))) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY2(focused != nullptr, qPrintable(key));
            const QKeyCombination combination = QKeySequence::fromString(key)[0];
            QTest::keyClick(focused, combination.key(), combination.keyboardModifiers());
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), expected >= 0 ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(dialog.picked().value_or(-1), expected);
    }

    // A click on a name picks it.
    void byTheMouse()
    {
        WhoPlaysDialog dialog(fiveNames);
        show(dialog);
        QTest::mouseClick(dialog.choices().at(3), Qt::LeftButton);
        QCOMPARE(dialog.picked().value_or(-1), 3);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // With 30 names at the screen's size, the dialog fits the screen, and
    // each name, the last focused, is scrolled into sight.
    void thirtyNamesFitTheScreen()
    {
        WhoPlaysDialog dialog(thirtyNames());
        show(dialog);
        const QRect screen = dialog.screen()->availableGeometry();
        QVERIFY2(dialog.frameGeometry().width() <= screen.width() && dialog.frameGeometry().height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(dialog.frameGeometry().width())
                                .arg(dialog.frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
        auto* scroll = dialog.findChild<QScrollArea*>();
        QVERIFY(scroll != nullptr);
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QPushButton* guest = dialog.choices().last();
        QVERIFY(guest->hasFocus());
        const QRect seen(guest->mapTo(scroll->viewport(), QPoint(0, 0)), guest->size());
        QVERIFY2(scroll->viewport()->rect().contains(seen), "the focused name is out of sight");
    }

    // The real start-up in a game's folder. With a list the child is asked
    // before the game window, and the answer goes to <name>/journal.csv
    // alone: no journal.csv at the top, nothing else new; the guest writes
    // no journal at all; a link planted at the child's name is said once
    // and nothing goes through it; a list that can't be used is said once
    // and the game plays as without one; Escape ends the game before it
    // writes a thing. Without a list nothing is asked or said.
    void startUpInTheGamesFolder_data()
    {
        QTest::addColumn<QString>("list");       // "": none; "(folder)": a folder in its place
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("linkPlanted");   // Борис -> a folder outside
        QTest::addColumn<QStringList>("asked");  // the buttons spoken; empty: not asked
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("journal");    // where the answer's line is; "": nowhere
        QTest::addColumn<QStringList>("files");  // the folder afterwards
        const QStringList record{"name.dat", "record.dat", "record.dat.lock"};
        const QStringList choices{"Аня", "Борис", "Гость"};
        const QString list = QStringLiteral("Аня\r\nБорис\r\n");
        QTest::newRow("a child") << list << "Right Return" << false << choices << QStringList()
                                 << "Борис/journal.csv"
                                 << QStringList{"name.dat", "record.dat", "record.dat.lock", "Борис/", "Борис/journal.csv",
                                                "ученики.txt"};
        QTest::newRow("the guest") << list << "Right Right Return" << false << choices << QStringList() << ""
                                   << record + QStringList{"ученики.txt"};
        QTest::newRow("a link at the child's name")
            << list << "Right Return" << true << choices
            << QStringList{"Папка «Борис» в папке игры — не папка, а ссылка или файл: ответы этого игрока не записываются."}
            << ""
            << QStringList{"name.dat", "record.dat", "record.dat.lock", "Борис -> {outside}", "ученики.txt"};
        QTest::newRow("closed without a choice") << list << "Escape" << false << choices << QStringList() << ""
                                                 << QStringList{"ученики.txt"};
        QTest::newRow("a folder for a list")
            << "(folder)" << "" << false << QStringList()
            << QStringList{QString::fromStdString(tivirim::roster::listProblemText(notAFile()))}
            << "journal.csv" << QStringList{"journal.csv", "name.dat", "record.dat", "record.dat.lock", "ученики.txt/"};
        QTest::newRow("no list") << "" << "" << false << QStringList() << QStringList() << "journal.csv"
                                 << QStringList{"journal.csv", "name.dat", "record.dat", "record.dat.lock"};
    }
    void startUpInTheGamesFolder()
    {
        QFETCH(QString, list);
        QFETCH(QString, keys);
        QFETCH(bool, linkPlanted);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, boxes);
        QFETCH(QString, journal);
        QFETCH(QStringList, files);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.filePath(QStringLiteral("game"));
        const QString outside = root.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(outside));
        if (list == QLatin1String("(folder)"))
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/ученики.txt")));
        else if (!list.isEmpty())
            put(folder + QStringLiteral("/ученики.txt"), list.toUtf8());
        if (linkPlanted)
            QVERIFY(QFile::link(outside, folder + QStringLiteral("/Борис")));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(asTheGame), QStringLiteral("1"));
        environment.insert(QString::fromLatin1(keysToPress), keys);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const auto game = tivirim::qt::testing::runThisProgramAgain(environment, folder, 2 * waitLimitMs);
        QVERIFY2(game.ended, "the game did not end");
        QVERIFY2(game.exitedWell, qPrintable(game.output + '\n' + game.errors));
        const QJsonObject seen = QJsonDocument::fromJson(game.output).object();
        QCOMPARE(seen.value("asked").toVariant().toStringList(), asked);
        QCOMPARE(seen.value("boxes").toVariant().toStringList(), boxes);
        QCOMPARE(seen.value("gameWindow").toBool(), keys != QLatin1String("Escape"));

        QStringList expected;
        for (const QString& name : files)
            expected << QString(name).replace(QStringLiteral("{outside}"), outside);
        QCOMPARE(everything(folder), expected);
        QCOMPARE(everything(outside), QStringList());
        if (!journal.isEmpty()) {
            const QList<QByteArray> lines = contents(folder + QLatin1Char('/') + journal).split('\n');
            // game_id,time,game,level,distance,turned,labels,event,target,answer,...
            const QList<QByteArray> answer = lines.size() >= 2 ? lines.at(1).split(',') : QList<QByteArray>();
            QVERIFY2(answer.size() > 9 && answer.at(2) == "click" && answer.at(7) == "answer" && answer.at(9) == "e4",
                     contents(folder + QLatin1Char('/') + journal).constData());
        }
    }
};

QTEST_MAIN(WhoPlaysTest)
#include "who_plays_test.moc"
