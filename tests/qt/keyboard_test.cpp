// Keyboard play on the real window: the Tab order, the board and the option
// buttons as one stop each, the arrow keys, Return on a focused button and
// the focus mark, which shows only while the focus came from the keyboard.
// A key that never brings the focus where a test wants it fails the test
// within a limit: no test waits for the window or the focus without one.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "grid/square_table.h"
#include "shell/qt/qt_game.h"
#include "tests/qt/qt_test_support.h"

namespace tivirim::testing {

using qt::testing::part;
using qt::testing::sendMouse;
using qt::testing::waitLimitMs;

namespace {

// Every square drawn is h8.
class StillClock : public Clock {
public:
    std::string minutesText() override { return "00"; }
    std::string secondsText() override { return "00"; }
};

struct Game {
    StillClock clock;
    qt::QtGame game{clock};
    Game() { game.form.raiseLoad(); }
    // Shows the window and waits, within the limit, for it to become active
    // and so to take the keys.
    bool open()
    {
        QWidget* window = game.form.widget();
        window->show();
        window->activateWindow();
        if (QTest::qWaitForWindowActive(window, waitLimitMs))
            return true;
        QTest::qFail(qPrintable(QStringLiteral("the window did not become active (waited up to %1 ms)").arg(waitLimitMs)),
                     __FILE__, __LINE__);
        return false;
    }
    QWidget* widget(const char* name) { return part(game.form, name); }
    QWidget* square(const char* name) { return widget(squareNamed(name)->control.c_str()); }
    QString focused() const
    {
        QWidget* w = QApplication::focusWidget();
        return w == nullptr ? QStringLiteral("(none)") : w->objectName();
    }
    QWidget* mark() { return game.form.widget()->findChild<QWidget*>(QStringLiteral("focusMark")); }
    bool markOn(QWidget* control) { return mark()->isVisible() && mark()->geometry() == control->geometry(); }
    std::string text(const char* box) { return game.form.textBox(box).text(); }
};

// A key pressed and let go on the focused control; false, and the test
// failed, when no control has the focus to take it.
bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    if (target != nullptr) {
        QTest::keyClick(target, key, modifiers);
        return true;
    }
    QTest::qFail(qPrintable(QStringLiteral("no control has the focus to take the key %1")
                                .arg(QKeySequence(key | modifiers).toString())),
                 __FILE__, __LINE__);
    return false;
}

void clickWithTheMouse(QWidget* widget)
{
    const QPoint at = widget->rect().center();
    sendMouse(widget, QEvent::MouseButtonPress, at);
    sendMouse(widget, QEvent::MouseButtonRelease, at);
}

// Tab until the named control has the focus. The focus coming back to a
// control it has already been on, whether Tab went round the window or
// moved nothing, fails the test, naming the controls it went through.
bool tabTo(Game& g, const QString& name)
{
    QStringList seen{g.focused()};
    while (seen.back() != name) {
        if (!press(Qt::Key_Tab))
            return false;
        const bool again = seen.contains(g.focused());
        seen << g.focused();
        if (again) {
            QTest::qFail(qPrintable(QStringLiteral("Tab never brought the focus to %1: %2")
                                        .arg(name, seen.join(QStringLiteral(" > ")))),
                         __FILE__, __LINE__);
            return false;
        }
    }
    return true;
}

QStringList tabThrough(Game& g, int count, bool back = false)
{
    QStringList seen;
    for (int k = 0; k < count; ++k) {
        if (!press(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier))
            break;
        seen << g.focused();
    }
    return seen;
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QFile::copy(QFINDTESTDATA("../../assets/Night.ico"), dir_.filePath("Night.ico")));
        QVERIFY(chdir(dir_.path().toLocal8Bit().constData()) == 0);
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    }

    // The window opens with the focus on the first game button, unmarked;
    // Tab goes through the panel (the game buttons as they stand on the
    // screen), the board as one stop entered bottom-left, then the text
    // boxes with the exit button among them, and round again from the last
    // box to the first game button; Shift+Tab goes back the same way, from
    // the first game button round to the last box. Hidden answer buttons
    // are skipped, and so is the hidden board.
    void tabOrder()
    {
        Game g;
        QVERIFY(g.open());
        QCOMPARE(g.focused(), QStringLiteral("cmdStart"));
        QVERIFY(!g.mark()->isVisible());
        const QStringList forward{"cmdEiler", "cmdBlackWhite", "chkRotate", "optVkl",  "hsbLavel",
                                  "hsbDist",  "cmdPole11",     "txtPole",   "txtResult", "cmdExit",
                                  "txtKod",   "txtTimer",      "cmdStart"};
        QCOMPARE(tabThrough(g, forward.size()), forward);
        QStringList back = forward;
        std::reverse(back.begin(), back.end());
        back.removeFirst();
        back << "cmdStart";
        QCOMPARE(tabThrough(g, back.size(), true), back);

        // The white-black game: its answer buttons are stops, the board is
        // not; the option stop is entered on the option that is set.
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        QCOMPARE(g.focused(), QStringLiteral("cmdBlackWhite"));
        press(Qt::Key_Space);
        QVERIFY(g.widget("cmdBlack")->isVisible());
        static_cast<QRadioButton*>(g.widget("optVykl"))->setChecked(true);
        const QStringList whiteBlack{"cmdBlack", "cmdWhite",  "chkRotate", "optVykl", "hsbLavel", "hsbDist",
                                     "txtPole",  "txtResult", "cmdExit",   "txtKod",  "txtTimer", "cmdStart"};
        QCOMPARE(tabThrough(g, whiteBlack.size()), whiteBlack);
    }

    // No single slip closes the game: from a game button, an answer button
    // or any square, one Tab or one Shift+Tab never lands on the exit
    // button, before a game and in each game. The exit button stays a stop,
    // and Space on either of its neighbours ends nothing.
    void exitIsNeverOneSlipAway_data()
    {
        QTest::addColumn<QString>("game");
        QTest::newRow("before any game") << QString();
        QTest::newRow("«Нажми на поле»") << "cmdStart";
        QTest::newRow("«Задача Эйлера»") << "cmdEiler";
        QTest::newRow("«Белое-Чёрное», answer buttons shown") << "cmdBlackWhite";
    }
    void exitIsNeverOneSlipAway()
    {
        QFETCH(QString, game);
        Game g;
        QVERIFY(g.open());
        if (!game.isEmpty())
            static_cast<QPushButton*>(g.widget(game.toLatin1().constData()))->click();
        QStringList from{"cmdStart", "cmdEiler", "cmdBlackWhite", "cmdBlack", "cmdWhite"};
        for (const Square& s : squareTable())
            from << QString::fromStdString(s.control);
        int tried = 0;
        for (const QString& name : from) {
            QWidget* control = g.widget(name.toLatin1().constData());
            if (!control->isVisible())
                continue;
            ++tried;
            for (const bool back : {false, true}) {
                control->setFocus(Qt::TabFocusReason);
                QCOMPARE(g.focused(), name);
                press(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
                QVERIFY2(g.focused() != QStringLiteral("cmdExit"),
                         qPrintable(QStringLiteral("%1 from %2 lands on the exit button")
                                        .arg(back ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab"), name)));
            }
        }
        QCOMPARE(tried, game == QStringLiteral("cmdBlackWhite") ? 5 : 3 + 64);

        QVERIFY(tabTo(g, QStringLiteral("cmdExit")));
        const auto state = g.game.logic.state();
        for (const bool back : {true, false}) {
            QVERIFY(tabTo(g, QStringLiteral("cmdExit")));
            press(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QCOMPARE(g.focused(), back ? QStringLiteral("txtResult") : QStringLiteral("txtKod"));
            press(Qt::Key_Space);
        }
        QVERIFY(g.game.form.widget()->isVisible());
        QCOMPARE(g.game.logic.state().tourMode, state.tourMode);
        QCOMPARE(g.game.logic.state().stepCount, state.stepCount);
    }

    // On the board the arrow keys move to the neighbouring square on the
    // screen and stop at the edge, the board turned or not; between the
    // option buttons they move and set the option; on a lone button or the
    // check box they leave the focus where it is.
    void arrowKeys_data()
    {
        QTest::addColumn<bool>("turned");
        QTest::newRow("board as it opens") << false;
        QTest::newRow("board turned") << true;
    }
    void arrowKeys()
    {
        QFETCH(bool, turned);
        Game g;
        QVERIFY(g.open());
        static_cast<QCheckBox*>(g.widget("chkRotate"))->setChecked(turned);
        QVERIFY(tabTo(g, QStringLiteral("cmdPole11")));
        const QWidget* a1 = g.widget("cmdPole11");
        // The square entered is the one shown bottom-left.
        for (const Square& s : squareTable()) {
            const QWidget* other = g.widget(s.control.c_str());
            QVERIFY(other->y() <= a1->y() && other->x() >= a1->x());
        }
        const struct {
            Qt::Key key;
            int times;
            const char* lands;
        } walk[] = {{Qt::Key_Left, 1, "cmdPole11"}, {Qt::Key_Down, 1, "cmdPole11"}, {Qt::Key_Right, 1, "cmd21"},
                    {Qt::Key_Up, 2, "cmd23"},       {Qt::Key_Up, 9, "cmd28"},       {Qt::Key_Right, 9, "cmd88"},
                    {Qt::Key_Down, 1, "cmd87"},     {Qt::Key_Left, 7, "cmdPole17"}};
        for (const auto& step : walk) {
            for (int k = 0; k < step.times; ++k)
                press(step.key);
            QCOMPARE(g.focused(), QString::fromLatin1(step.lands));
            QVERIFY(g.markOn(g.widget(step.lands)));
        }
        QCOMPARE(g.text("txtPole"), std::string());  // moving clicks nothing

        QVERIFY(tabTo(g, QStringLiteral("optVkl")));
        press(Qt::Key_Right);
        QCOMPARE(g.focused(), QStringLiteral("optVykl"));
        QVERIFY(static_cast<QRadioButton*>(g.widget("optVykl"))->isChecked());
        for (const char* lone : {"cmdExit", "chkRotate"}) {
            QVERIFY(tabTo(g, QString::fromLatin1(lone)));
            for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
                press(key);
            QCOMPARE(g.focused(), QString::fromLatin1(lone));
        }
        QVERIFY(g.game.form.widget()->isVisible());  // the exit button was not pressed
    }

    // An arrow that finds no square further on tells «край доски» on the
    // square, which keeps the focus; an arrow held at the edge tells it
    // once, a new press again; a move off the edge takes the news back.
    // With the board turned the edge is the screen's edge all the same.
    void boardEdgeIsTold_data()
    {
        QTest::addColumn<bool>("turned");
        QTest::newRow("board as it opens") << false;
        QTest::newRow("board turned") << true;
    }
    void boardEdgeIsTold()
    {
        QFETCH(bool, turned);
        Game g;
        QVERIFY(g.open());
        static_cast<QCheckBox*>(g.widget("chkRotate"))->setChecked(turned);
        QVERIFY(tabTo(g, QStringLiteral("cmdPole11")));
        QWidget* corner = g.widget("cmdPole11");
        const QString edge = QStringLiteral("край доски");
        press(Qt::Key_Right);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next != corner);
        QCOMPARE(next->accessibleDescription(), QString());  // a move is no edge
        press(Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), corner);
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Down}) {
            corner->setAccessibleDescription(QStringLiteral("(heard)"));
            press(key);
            QCOMPARE(QApplication::focusWidget(), corner);
            QCOMPARE(corner->accessibleDescription(), edge);
            corner->setAccessibleDescription(QStringLiteral("(heard)"));
            for (int k = 0; k < 3; ++k) {
                QKeyEvent held(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(corner, &held);
            }
            QCOMPARE(QApplication::focusWidget(), corner);
            QCOMPARE(corner->accessibleDescription(), QStringLiteral("(heard)"));
        }
        // Held from the next square, the arrow reaches the edge and tells it.
        press(Qt::Key_Right);
        for (int k = 0; k < 3; ++k) {
            QKeyEvent held(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(QApplication::focusWidget(), &held);
        }
        QCOMPARE(QApplication::focusWidget(), corner);
        QCOMPARE(corner->accessibleDescription(), edge);
        press(Qt::Key_Up);
        QVERIFY(QApplication::focusWidget() != corner);
        QCOMPARE(corner->accessibleDescription(), QString());
        QCOMPARE(QApplication::focusWidget()->accessibleDescription(), QString());
        QCOMPARE(g.text("txtPole"), std::string());  // the edge clicks nothing
    }

    // Return and Enter press the focused button only while its mark shows;
    // a held Return presses nothing more; a mouse press takes the mark away.
    // The whole tour can be played from the keyboard.
    void returnPressesTheMarkedButton()
    {
        Game g;
        QVERIFY(g.open());
        press(Qt::Key_Return);  // the focus on cmdStart is not the keyboard's
        QCOMPARE(g.text("txtPole"), std::string());
        press(Qt::Key_Tab);
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(g.markOn(g.widget("cmdStart")));
        press(Qt::Key_Return);
        QCOMPARE(g.text("txtPole"), std::string("h8"));

        press(Qt::Key_Tab);
        QCOMPARE(g.focused(), QStringLiteral("cmdEiler"));
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(g.widget("cmdEiler"), &held);
        QCOMPARE(g.game.logic.state().tourMode, 0);
        QTest::keyClick(g.widget("cmdEiler"), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(g.game.logic.state().tourMode, 1);
        QCOMPARE(g.text("txtPole"), std::string("Э"));

        // The knight from h8 to g6, all from the keyboard.
        QVERIFY(tabTo(g, QStringLiteral("cmdPole11")));
        for (int k = 0; k < 6; ++k)
            press(Qt::Key_Right);
        for (int k = 0; k < 5; ++k)
            press(Qt::Key_Up);
        QCOMPARE(g.focused(), QString::fromStdString(squareNamed("g6")->control));
        press(Qt::Key_Return);
        QCOMPARE(g.text("txtKod"), std::string(" 2"));
        QCOMPARE(static_cast<QPushButton*>(g.square("h8"))->text(), QStringLiteral(" 1"));

        // A mouse press on a square takes the mark away, and with it Return.
        QTest::mousePress(g.square("e5"), Qt::LeftButton);
        QVERIFY(!g.mark()->isVisible());
        QTest::mouseRelease(g.square("e5"), Qt::LeftButton);
        QCOMPARE(g.text("txtKod"), std::string(" 3"));
        press(Qt::Key_Up);  // an arrow brings the mark back
        press(Qt::Key_Up);
        QCOMPARE(g.focused(), QString::fromStdString(squareNamed("e7")->control));
        clickWithTheMouse(g.widget("lblKoord"));
        press(Qt::Key_Return);
        QCOMPARE(g.text("txtKod"), std::string(" 3"));
    }

    // The mark is drawn over the control, whose own colour stays exact
    // around it; without a mark the window is the same pixel for pixel as
    // before any key was pressed.
    void markLeavesTheLookAlone()
    {
        Game g;
        QVERIFY(g.open());
        const QImage before = g.game.form.widget()->grab().toImage();
        QWidget* eiler = g.widget("cmdEiler");
        press(Qt::Key_Tab);
        QVERIFY(g.markOn(eiler));
        const QImage marked = g.game.form.widget()->grab().toImage();
        const QPoint corner = eiler->geometry().topLeft();
        QCOMPARE(marked.pixelColor(corner + QPoint(3, 3)), QColor(Qt::black));
        QCOMPARE(marked.pixelColor(corner + QPoint(1, 1)), QColor(Qt::white));
        const QPoint inside = eiler->geometry().center() + QPoint(eiler->width() / 2 - 8, 0);
        QCOMPARE(marked.pixelColor(inside), QColor(255, 192, 128));
        for (int y = 0; y < before.height(); y += 3)
            for (int x = 0; x < before.width(); x += 3)
                if (!eiler->geometry().contains(x, y) && marked.pixel(x, y) != before.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("the mark changed %1,%2").arg(x).arg(y)));

        clickWithTheMouse(g.widget("lblKoord"));
        QVERIFY(!g.mark()->isVisible());
        QCOMPARE(g.focused(), QStringLiteral("cmdEiler"));
        QCOMPARE(g.game.form.widget()->grab().toImage(), before);
    }
};

}  // namespace tivirim::testing

QTEST_MAIN(tivirim::testing::KeyboardTest)
#include "keyboard_test.moc"
