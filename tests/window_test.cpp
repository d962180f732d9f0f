// The real window, offscreen: whole games played with real clicks on its
// buttons, the clock set by the test and the dialogs answered by it.
#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

#include "grid/square_table.h"
#include "shell/qt/qt_game.h"
#include "tests/knight_path.h"

namespace tivirim::testing {

// A clock that stands where the test puts it.
class StillClock : public Clock {
public:
    std::string minutesText() override { return two(minutes); }
    std::string secondsText() override { return two(seconds); }
    int minutes = 0;
    int seconds = 0;

private:
    static std::string two(int n) { return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }
};

class WindowTest : public QObject {
    Q_OBJECT

private:
    // The clock comes first, so that it is there before the game takes it.
    struct HasStillClock {
        StillClock clock;
    };
    struct Game : HasStillClock, qt::QtGame {
        Game() : qt::QtGame(HasStillClock::clock)
        {
            form.raiseLoad();
            form.widget()->show();
        }
    };

    template <class T>
    T* control(Game& game, const char* name)
    {
        T* widget = game.form.widget()->findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    void click(Game& game, const std::string& name)
    {
        QTest::mouseClick(control<QPushButton>(game, name.c_str()), Qt::LeftButton);
    }
    void clickSquare(Game& game, const std::string& square)
    {
        click(game, squareNamed(square)->control);
    }
    // A double click as the window system delivers it: press, release,
    // then a press with its double-click event, and the last release.
    static void doubleClick(QWidget* widget)
    {
        const QPointF at(widget->rect().center());
        const QPointF global(widget->mapToGlobal(at.toPoint()));
        const struct {
            QEvent::Type type;
            Qt::MouseButtons held;
        } steps[] = {
            {QEvent::MouseButtonPress, Qt::LeftButton}, {QEvent::MouseButtonRelease, Qt::NoButton},
            {QEvent::MouseButtonPress, Qt::LeftButton}, {QEvent::MouseButtonDblClick, Qt::LeftButton},
            {QEvent::MouseButtonRelease, Qt::NoButton},
        };
        for (const auto& step : steps) {
            QMouseEvent event(step.type, at, global, Qt::LeftButton, step.held, Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
    }
    QString text(Game& game, const char* box) { return control<QLineEdit>(game, box)->text(); }
    QString caption(Game& game, const char* label) { return control<QLabel>(game, label)->text(); }
    bool running(Game& game, const char* timer) { return game.form.timer(timer).enabled(); }
    // A race picture's Left in twips; -1 when its widget does not stand at
    // the nearest pixel to it.
    float left(Game& game, const char* image)
    {
        const float twips = game.form.image(image).left();
        return control<QLabel>(game, image)->x() == qRound(twips / 15) ? twips : -1;
    }
    // Waits for the race's first shark step, made by the timer itself.
    void waitForTheShark(Game& game)
    {
        QTRY_VERIFY_WITH_TIMEOUT(game.form.image("imgakula").left() < 11160, 5000);
    }

    // Answers every dialog that opens: OK for a message, the next name (or
    // Cancel for an empty one) for an input box.
    void answerDialogs(QStringList names)
    {
        names_ = std::move(names);
        messages_.clear();
        asked_ = 0;
        auto* watcher = new QTimer(this);
        connect(watcher, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                messages_ << box->text();
                box->button(QMessageBox::Ok)->click();
            } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
                ++asked_;
                const QString name = names_.isEmpty() ? QString() : names_.takeFirst();
                if (name.isEmpty()) {
                    input->reject();
                } else {
                    input->setTextValue(name);
                    input->accept();
                }
            }
        });
        watcher->start(5);
    }
    static QByteArray bytes(const char* name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir_;
    QStringList names_;
    QStringList messages_;
    int asked_ = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QFile::copy(QFINDTESTDATA("../assets/Night.ico"), dir_.filePath("Night.ico")));
        QVERIFY(chdir(dir_.path().toLocal8Bit().constData()) == 0);
        // The players of these games make their next move after a dialog
        // more than a double click's time after closing it.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    }

    void init()
    {
        QFile::remove("record.dat");
        QFile::remove("name.dat");
    }

    // A first start makes the default record files; the window keeps its
    // design title until the next start, which shows the record.
    void startUpTitles()
    {
        {
            Game first;
            QCOMPARE(first.form.widget()->windowTitle(), QStringLiteral("Тивирим"));
            QCOMPARE(first.form.widget()->size(), QSize(792, 566));
        }
        QCOMPARE(bytes("record.dat"), QByteArray("0\r\n"));
        Game next;
        QCOMPARE(next.form.widget()->windowTitle(), QStringLiteral("Тивирим. Король игры НЕИЗВЕСТНЫЙ-0 очков"));
    }

    // "Нажми на поле" played to a win with real clicks: the win message,
    // the name asked and the record on disk and in the title.
    void clickSquareGameToAWin()
    {
        Game game;
        QTest::keyClick(control<QScrollBar>(game, "hsbDist"), Qt::Key_Home);  // distance 10
        QCOMPARE(game.logic.state().distance, 10);
        answerDialogs({QStringLiteral("Игрок")});
        click(game, "cmdStart");
        QCOMPARE(text(game, "txtPole"), QStringLiteral("h8"));
        for (int k = 1; k <= 10; ++k)
            clickSquare(game, "h8");
        QCOMPARE(messages_, QStringList{QStringLiteral("Поздравляем! Вы победили!")});
        QCOMPARE(asked_, 1);
        QCOMPARE(text(game, "txtKod"), QStringLiteral(" 10"));
        QCOMPARE(text(game, "txtResult"), QStringLiteral(" 90"));
        QCOMPARE(bytes("record.dat"), QByteArray("90\r\n"));
        QCOMPARE(bytes("name.dat"), QByteArray("\"\xC8\xE3\xF0\xEE\xEA\"\r\n"));
        QCOMPARE(game.form.widget()->windowTitle(), QStringLiteral("Тивирим. Король игры Игрок- 90 очков"));
        QVERIFY(!game.form.timer("tmrMyTimer2").enabled());

        // A click after the win loses silently.
        clickSquare(game, "h8");
        QCOMPARE(text(game, "txtPole"), QStringLiteral("--"));
        QCOMPARE(messages_.size(), 1);
    }

    // "Белое-Чёрное" with the real answer buttons: a wrong answer loses, a
    // new start then plays to a win.
    void whiteBlackGameToALossAndAWin()
    {
        Game game;
        QTest::keyClick(control<QScrollBar>(game, "hsbDist"), Qt::Key_Home);
        answerDialogs({QStringLiteral("Маша")});
        click(game, "cmdBlackWhite");
        QVERIFY(!control<QPushButton>(game, "cmd88")->isVisible());
        QVERIFY(control<QPushButton>(game, "cmdBlack")->isVisible());
        click(game, "cmdWhite");  // h8 is dark
        QCOMPARE(text(game, "txtPole"), QStringLiteral("--"));
        QVERIFY(messages_.isEmpty());

        click(game, "cmdBlackWhite");
        for (int k = 1; k <= 10; ++k)
            click(game, "cmdBlack");
        QCOMPARE(messages_, QStringList{QStringLiteral("Поздравляем! Вы победили!")});
        QCOMPARE(bytes("record.dat"), QByteArray("90\r\n"));
        QCOMPARE(bytes("name.dat"), QByteArray("\"\xCC\xE0\xF8\xE0\"\r\n"));
    }

    // A double click, or clicks faster than the window repaints, counts
    // each click once and in order.
    void fastClicksCountEachOnce()
    {
        Game game;
        click(game, "cmdStart");  // every target is h8
        QPushButton* h8 = control<QPushButton>(game, "cmd88");
        doubleClick(h8);
        QCOMPARE(game.logic.state().stepCount, 3);
        for (int k = 0; k < 5; ++k)
            QTest::mouseClick(h8, Qt::LeftButton);  // no repaint in between
        QCOMPARE(game.logic.state().stepCount, 8);
        QCOMPARE(text(game, "txtKod"), QStringLiteral(" 7"));
        doubleClick(control<QPushButton>(game, "cmdPole11"));  // wrong, then wrong again
        QCOMPARE(text(game, "txtPole"), QStringLiteral("--"));
        QCOMPARE(game.logic.state().stepCount, 8);
    }

    // The shark's catch in a quiz game stops the race where it caught the
    // dog and shows "--", without a message and leaving the rest on screen.
    void sharkCatchEndsAQuizGame_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<float>("dog");
        QTest::addColumn<bool>("board");
        // The dog takes one step for the first target; at level 10 the shark
        // then needs 310 steps to come within 450 twips: 8060 - 7619 = 441.
        QTest::newRow("Нажми на поле") << "cmdStart" << 7619.0f << true;
        QTest::newRow("Белое-Чёрное") << "cmdBlackWhite" << 7620.0f << false;
    }
    void sharkCatchEndsAQuizGame()
    {
        QFETCH(QString, start);
        QFETCH(float, dog);
        QFETCH(bool, board);
        Game game;
        answerDialogs({});
        click(game, start.toStdString());
        QCOMPARE(text(game, "txtPole"), QStringLiteral("h8"));
        const QString path = text(game, "txtKod");
        const QString score = text(game, "txtResult");
        waitForTheShark(game);
        QVERIFY(running(game, "tmrMyTimer"));
        // The shark's timer driven as fast as the event loop goes.
        control<QTimer>(game, "tmrMyTimer2")->setInterval(0);
        QTRY_VERIFY_WITH_TIMEOUT(!running(game, "tmrMyTimer2"), 20000);

        QCOMPARE(text(game, "txtPole"), QStringLiteral("--"));
        QVERIFY(messages_.isEmpty());
        QVERIFY(!running(game, "tmrMyTimer"));
        QCOMPARE(left(game, "imgakula"), 8060.0f);
        QCOMPARE(left(game, "imgdog"), dog);
        QCOMPARE(game.logic.state().targetSquare, std::string());
        QCOMPARE(int(game.logic.state().elapsedSeconds), 0);
        QCOMPARE(int(game.logic.state().stepCount), 1);
        QCOMPARE(text(game, "txtKod"), path);
        QCOMPARE(text(game, "txtResult"), score);
        QCOMPARE(control<QPushButton>(game, "cmd88")->isVisible(), board);
        QCOMPARE(control<QPushButton>(game, "cmdBlack")->isVisible(), !board);
    }

    // A level or distance change in a quiz game, running or won, shows the
    // new value in its label and resets the race: path and seconds " 0",
    // timers off, dog and shark at their start places; score and target
    // stay, and the next answer goes on without the race.
    void scrollBarResetsTheQuizRace_data()
    {
        QTest::addColumn<bool>("won");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("levelCaption");
        QTest::addColumn<QString>("distanceCaption");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("distance");
        QTest::addColumn<float>("banana");
        // Three right answers at distance 120, or a won game at distance 10.
        QTest::newRow("level, running") << false << "hsbLavel" << int(Qt::Key_Left) << "УРОВЕНЬ  9"
                                        << "ДИСТАНЦИЯ  120" << 9 << 120 << 120.0f;
        QTest::newRow("distance, running") << false << "hsbDist" << int(Qt::Key_Left) << "УРОВЕНЬ 10"
                                           << "ДИСТАНЦИЯ  110" << 10 << 110 << 720.0f;
        QTest::newRow("level, after a win") << true << "hsbLavel" << int(Qt::Key_Home) << "УРОВЕНЬ  1"
                                            << "ДИСТАНЦИЯ  10" << 1 << 10 << 6720.0f;
        QTest::newRow("distance, after a win") << true << "hsbDist" << int(Qt::Key_Right) << "УРОВЕНЬ 10"
                                               << "ДИСТАНЦИЯ  20" << 10 << 20 << 6120.0f;
    }
    void scrollBarResetsTheQuizRace()
    {
        QFETCH(bool, won);
        QFETCH(QString, bar);
        QFETCH(int, key);
        QFETCH(QString, levelCaption);
        QFETCH(QString, distanceCaption);
        QFETCH(int, level);
        QFETCH(int, distance);
        QFETCH(float, banana);
        Game game;
        if (won)
            QTest::keyClick(control<QScrollBar>(game, "hsbDist"), Qt::Key_Home);
        answerDialogs({QStringLiteral("Игрок")});
        click(game, "cmdStart");
        waitForTheShark(game);
        const int answers = won ? 10 : 3;
        for (int k = 1; k <= answers; ++k)
            clickSquare(game, "h8");
        QCOMPARE(messages_.size(), won ? 1 : 0);
        QCOMPARE(running(game, "tmrMyTimer2"), !won);
        const QString score = text(game, "txtResult");
        QCOMPARE(score, won ? QStringLiteral(" 90") : QStringLiteral(" 30"));

        QTest::keyClick(control<QScrollBar>(game, bar.toLatin1().constData()), Qt::Key(key));
        QCOMPARE(caption(game, "lblLavel"), levelCaption);
        QCOMPARE(caption(game, "lblDist"), distanceCaption);
        const GameState& state = game.logic.state();
        QCOMPARE(int(state.level), level);
        QCOMPARE(int(state.distance), distance);
        QCOMPARE(left(game, "imgbanan"), banana);
        QCOMPARE(int(state.stepCount), 0);
        QCOMPARE(int(state.elapsedSeconds), 0);
        QCOMPARE(text(game, "txtTimer"), QStringLiteral(" 0"));
        QCOMPARE(text(game, "txtKod"), QStringLiteral(" 0"));
        QVERIFY(!running(game, "tmrMyTimer"));
        QVERIFY(!running(game, "tmrMyTimer2"));
        QCOMPARE(left(game, "imgdog"), 7680.0f);
        QCOMPARE(left(game, "imgakula"), 11160.0f);
        QCOMPARE(text(game, "txtResult"), score);
        QCOMPARE(text(game, "txtPole"), QStringLiteral("h8"));
        QCOMPARE(state.targetSquare, won ? std::string() : std::string("h8"));
        QCOMPARE(int(state.tourMode), 0);
        QCOMPARE(messages_.size(), won ? 1 : 0);

        // The running game answers on with the race standing still; the
        // won one has no target left, and the click loses it.
        clickSquare(game, "h8");
        QCOMPARE(text(game, "txtPole"), won ? QStringLiteral("--") : QStringLiteral("h8"));
        QCOMPARE(int(state.stepCount), won ? 0 : 1);
        QCOMPARE(left(game, "imgdog"), won ? 7680.0f : 7619.0f);
        QVERIFY(!running(game, "tmrMyTimer"));
        QVERIFY(!running(game, "tmrMyTimer2"));
        QCOMPARE(messages_.size(), won ? 1 : 0);
    }

    // A level or distance change during the tour resets the race and starts
    // the tour afresh on h8, at the new level but always at distance 64.
    void scrollBarRestartsTheTour_data()
    {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("levelCaption");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("score");
        QTest::newRow("level") << "hsbLavel" << int(Qt::Key_Left) << "УРОВЕНЬ  9" << 9 << "-18";
        QTest::newRow("distance") << "hsbDist" << int(Qt::Key_Home) << "УРОВЕНЬ 10" << 10 << "-20";
    }
    void scrollBarRestartsTheTour()
    {
        QFETCH(QString, bar);
        QFETCH(int, key);
        QFETCH(QString, levelCaption);
        QFETCH(int, level);
        QFETCH(QString, score);
        Game game;
        answerDialogs({});
        click(game, "cmdEiler");
        waitForTheShark(game);
        clickSquare(game, "g6");
        QCOMPARE(control<QPushButton>(game, "cmd88")->text(), QStringLiteral(" 1"));
        QCOMPARE(text(game, "txtKod"), QStringLiteral(" 2"));

        QTest::keyClick(control<QScrollBar>(game, bar.toLatin1().constData()), Qt::Key(key));
        QCOMPARE(caption(game, "lblLavel"), levelCaption);
        QCOMPARE(caption(game, "lblDist"), QStringLiteral("ДИСТАНЦИЯ 64"));
        const GameState& state = game.logic.state();
        QCOMPARE(int(state.level), level);
        QCOMPARE(int(state.distance), 64);
        QCOMPARE(int(state.tourMode), 1);
        QCOMPARE(int(state.stepCount), 1);
        QCOMPARE(int(state.elapsedSeconds), 0);
        QCOMPARE(text(game, "txtTimer"), QStringLiteral(" 0"));
        QCOMPARE(text(game, "txtKod"), QStringLiteral(" 0"));
        QCOMPARE(text(game, "txtResult"), score);
        QCOMPARE(text(game, "txtPole"), QStringLiteral("Э"));
        QVERIFY(running(game, "tmrMyTimer"));
        QVERIFY(running(game, "tmrMyTimer2"));
        QCOMPARE(left(game, "imgdog"), 7680.0f);
        QCOMPARE(left(game, "imgakula"), 11160.0f);
        QCOMPARE(left(game, "imgbanan"), 3480.0f);
        QCOMPARE(control<QPushButton>(game, "cmd88")->text(), QString());
        QVERIFY(!control<QPushButton>(game, "cmd88")->icon().isNull());
        QVERIFY(control<QPushButton>(game, "cmd76")->icon().isNull());
        QCOMPARE(int(state.curCol), 8);
        QCOMPARE(int(state.curRow), 8);
        QVERIFY(messages_.isEmpty());
    }

    // Without a readable knight picture the window opens and the tour is
    // played on, the squares showing no picture.
    void tourWithoutAKnightPicture_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a picture") << QByteArray("not a picture\r\n");
        QTest::newRow("cut short") << bytes("Night.ico").left(100);
    }
    void tourWithoutAKnightPicture()
    {
        QFETCH(QByteArray, picture);
        const QByteArray knight = bytes("Night.ico");
        QFile::remove("Night.ico");
        if (!picture.isEmpty()) {
            QFile f("Night.ico");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(picture);
        }
        {
            Game game;
            click(game, "cmdEiler");
            QVERIFY(control<QPushButton>(game, "cmd88")->icon().isNull());
            clickSquare(game, "g6");
            QCOMPARE(game.logic.state().stepCount, 2);
            QCOMPARE(control<QPushButton>(game, "cmd88")->text(), QStringLiteral(" 1"));
            QVERIFY(control<QPushButton>(game, "cmd76")->icon().isNull());
            QCOMPARE(text(game, "txtKod"), QStringLiteral(" 2"));
        }
        QFile::remove("Night.ico");
        QFile f("Night.ico");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(knight);
    }

    // "Задача Эйлера": a whole tour of 63 real clicks from h8, the record
    // written byte for byte and shown in the title.
    void knightsTourToAWin()
    {
        Game game;
        answerDialogs({QStringLiteral("Конь")});
        click(game, "cmdEiler");
        QVERIFY(control<QPushButton>(game, "cmd88")->icon().isNull() == false);
        const std::vector<std::string> path = knightsTourFrom("h8");
        QCOMPARE(path.size(), std::size_t(64));
        for (std::size_t i = 1; i < path.size(); ++i)
            clickSquare(game, path[i]);
        QCOMPARE(messages_, QStringList{QStringLiteral("Поздравляем! Вы победили!")});
        QCOMPARE(text(game, "txtKod"), QStringLiteral(" 64"));
        QCOMPARE(text(game, "txtResult"), QStringLiteral(" 1260"));
        QCOMPARE(control<QPushButton>(game, squareNamed(path[0])->control.c_str())->text(), QStringLiteral(" 1"));
        QCOMPARE(control<QPushButton>(game, squareNamed(path[62])->control.c_str())->text(), QStringLiteral(" 63"));
        QVERIFY(!control<QPushButton>(game, squareNamed(path[63])->control.c_str())->icon().isNull());
        QCOMPARE(bytes("record.dat"), QByteArray("1260\r\n"));
        QCOMPARE(bytes("name.dat"), QByteArray("\"\xCA\xEE\xED\xFC\"\r\n"));
        QCOMPARE(game.form.widget()->windowTitle(), QStringLiteral("Тивирим. Король игры Конь- 1260 очков"));
    }

    // The journal in the window's folder: the game in play when the window's
    // close box is clicked ends there, with a line that says so, after the
    // lines of its answers. Last of all, since the program ends with it.
    void closingTheWindowEndsTheGameInTheJournal()
    {
        QFile::remove("journal.csv");
        {
            Game game;
            click(game, "cmdStart");
            clickSquare(game, "h8");
            QVERIFY(game.form.widget()->close());
            QVERIFY(game.form.ended());
        }
        const QList<QByteArray> lines = bytes("journal.csv").split('\n');
        QCOMPARE(lines.size(), 4);  // the header, the answer, the end and nothing after
        QVERIFY(lines[0].startsWith("game_id,time,"));
        QVERIFY(lines[1].contains(",click,10,120,0,1,answer,h8,h8,h8,1,"));
        QVERIFY(lines[2].contains(",end,,,,,,closed,10,2\r"));
        QCOMPARE(lines[1].left(17), lines[2].left(17));  // one game's id
        QVERIFY(lines[3].isEmpty());
    }
};

}  // namespace tivirim::testing

QTEST_MAIN(tivirim::testing::WindowTest)
#include "window_test.moc"
