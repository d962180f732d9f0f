// A dialog and the input it interrupts, in the real window: what the player
// was pressing, dragging or holding when a dialog opened, and a gesture that
// closed one dialog, never reach the logic out of turn; what is typed into
// the name box straight away is kept.
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <unistd.h>

#include "grid/square_table.h"
#include "shell/qt/qt_game.h"
#include "tests/qt/qt_test_support.h"

namespace tivirim::testing {

using qt::testing::part;
using qt::testing::scrollBarPart;
using qt::testing::sendMouse;
using qt::testing::typeText;
using qt::testing::whenModalOpens;

namespace {

// With the seconds at "00" every square drawn is h8; each reading is
// counted, so that the tour starts can be told apart.
class CountingClock : public Clock {
public:
    std::string minutesText() override
    {
        ++readings;
        return "00";
    }
    std::string secondsText() override { return "00"; }
    int readings = 0;
};

struct Game {
    CountingClock clock;
    qt::QtGame game{clock};
    Game()
    {
        game.form.raiseLoad();
        game.form.widget()->show();
    }
    QString caption(const char* label) { return part<QLabel>(game.form, label)->text(); }
    QTimer* timer(const char* name) { return part<QTimer>(game.form, name); }
};

void click(QWidget* button)
{
    const QPoint at = button->rect().center();
    sendMouse(button, QEvent::MouseButtonPress, at);
    sendMouse(button, QEvent::MouseButtonRelease, at);
}

void doubleClick(QWidget* button)
{
    const QPoint at = button->rect().center();
    click(button);
    sendMouse(button, QEvent::MouseButtonDblClick, at);
    sendMouse(button, QEvent::MouseButtonRelease, at);
}

// A key pressed, auto-repeated or let go, sent straight to the widget.
void sendKey(QWidget* widget, QEvent::Type type, Qt::Key key, const QString& text = {},
             bool autoRepeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(widget, &event);
}

// The system's double-click interval: so long that all a test does at once
// falls well inside it, or nothing, which stands for the time being up (the
// interval is read as each press comes).
constexpr int aLongTime = 60000;
void setDoubleClickInterval(int ms)
{
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(ms);
}

QLineEdit* lineOf(QWidget* box)
{
    return box->findChild<QLineEdit*>();
}

QPushButton* buttonOf(QWidget* box, const QString& text)
{
    for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    qFatal("the dialog has no button %s", qPrintable(text));
    return nullptr;
}

// Plays the quickest tour, the dog running from the start to h8 ten times;
// the tenth move, made by a click on the square returned, wins it.
QPushButton* playAllButTheLastMove(Game& g)
{
    QTest::keyClick(part<QScrollBar>(g.game.form, "hsbDist"), Qt::Key_Home);
    click(part<QPushButton>(g.game.form, "cmdStart"));
    auto* h8 = part<QPushButton>(g.game.form, squareNamed("h8")->control.c_str());
    for (int k = 1; k < 10; ++k)
        click(h8);
    return h8;
}

const QString nameBoxPrompt = QStringLiteral("Новый король игры, введите Ваше имя");
const QString nameBoxTitle = QStringLiteral("Ура новому королю игры!!!");

using Gesture = std::function<void(QWidget* box)>;

// The shark runs fast and catches the dog; the loss message opens.
void letTheSharkCatchUp(Game& g)
{
    g.timer("tmrMyTimer2")->setInterval(1);
}

// Runs the event loop itself, timers and all, until done holds or the
// time is up (a guard against a hang, not a measure).
bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

}  // namespace

}  // namespace tivirim::testing

Q_DECLARE_METATYPE(tivirim::testing::Gesture)

namespace tivirim::testing {

class DialogInputTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // A dialog a failing test leaves open is closed when the time is up, so
    // that the test ends, and fails, instead of hanging.
    QTimer deadline_;
    bool timeWasUp_ = false;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QFile::copy(QFINDTESTDATA("../../assets/Night.ico"), dir_.filePath("Night.ico")));
        QVERIFY(chdir(dir_.path().toLocal8Bit().constData()) == 0);
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] {
            timeWasUp_ = true;
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
            deadline_.start(100);  // and the next one, if it opens
        });
    }

    void init()
    {
        QFile::remove("record.dat");
        QFile::remove("name.dat");
        setDoubleClickInterval(0);
        timeWasUp_ = false;
        deadline_.start(20000);
    }

    void cleanup()
    {
        deadline_.stop();
        QVERIFY2(!timeWasUp_, "a dialog was left open");
    }

    // A dialog opening in the middle of a drag of the level's thumb ends the
    // drag and runs no Change while it is open; once the handler that opened
    // it has returned, the level, its label, the race and the thumb agree,
    // after the tour restarted twice: once for the loss, once for the level.
    void dragThenDialog()
    {
        Game g;
        click(part<QPushButton>(g.game.form, "cmdEiler"));
        auto* bar = part<QScrollBar>(g.game.form, "hsbLavel");
        const QRect thumb = scrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        sendMouse(bar, QEvent::MouseButtonPress, thumb.center());
        sendMouse(bar, QEvent::MouseMove, QPoint(-200, thumb.center().y()));
        QCOMPARE(bar->value(), 1);
        QVERIFY(bar->isSliderDown());
        QCOMPARE(g.caption("lblLavel"), QStringLiteral("УРОВЕНЬ 10"));

        const int startsBefore = g.clock.readings;
        bool dragEnded = false;
        QString labelWhileOpen;
        int startsWhileOpen = -1;
        whenModalOpens(g.game.form.widget(), [&](QWidget* dialog) {
            dragEnded = !bar->isSliderDown();
            QTest::qWait(100);
            labelWhileOpen = g.caption("lblLavel");
            startsWhileOpen = g.clock.readings - startsBefore;
            static_cast<QMessageBox*>(dialog)->button(QMessageBox::Ok)->click();
        });
        letTheSharkCatchUp(g);
        QVERIFY(runUntil([&] { return startsWhileOpen >= 0; }));
        QVERIFY(dragEnded);
        QCOMPARE(labelWhileOpen, QStringLiteral("УРОВЕНЬ 10"));
        QCOMPARE(startsWhileOpen, 0);
        g.timer("tmrMyTimer2")->setInterval(100000);
        QCOMPARE(g.caption("lblLavel"), QStringLiteral("УРОВЕНЬ  1"));
        QCOMPARE(g.game.logic.state().level, 1);
        QCOMPARE(bar->value(), 1);
        QCOMPARE(g.clock.readings - startsBefore, 2);
        // The shark runs at level 1 now.
        const float shark = g.game.form.image("imgakula").left();
        g.game.logic.tmrMyTimer2_Timer();
        QCOMPARE(shark - g.game.form.image("imgakula").left(), 1.0f);
    }

    // A held arrow of a scroll bar stops repeating when a dialog opens:
    // the value stands still while the dialog is open and after it.
    void heldArrowThenDialog()
    {
        Game g;
        click(part<QPushButton>(g.game.form, "cmdEiler"));
        auto* bar = part<QScrollBar>(g.game.form, "hsbDist");
        const QRect arrow = scrollBarPart(bar, QStyle::SC_ScrollBarSubLine);
        sendMouse(bar, QEvent::MouseButtonPress, arrow.center());
        QCOMPARE(bar->value(), 110);
        QCOMPARE(g.caption("lblDist"), QStringLiteral("ДИСТАНЦИЯ 64"));

        int valueWhenOpened = -1;
        int valueBeforeClosing = -1;
        int startsWhileOpen = -1;
        whenModalOpens(g.game.form.widget(), [&](QWidget* dialog) {
            const int starts = g.clock.readings;
            valueWhenOpened = bar->value();
            QTest::qWait(900);  // past the time after which a held arrow repeats
            valueBeforeClosing = bar->value();
            startsWhileOpen = g.clock.readings - starts;
            static_cast<QMessageBox*>(dialog)->button(QMessageBox::Ok)->click();
        });
        letTheSharkCatchUp(g);
        QVERIFY(runUntil([&] { return startsWhileOpen >= 0; }));
        g.timer("tmrMyTimer2")->setInterval(100000);
        QCOMPARE(valueBeforeClosing, valueWhenOpened);
        QCOMPARE(startsWhileOpen, 0);
        const int after = bar->value();
        QTest::qWait(700);
        QCOMPARE(bar->value(), after);
        QCOMPARE(g.game.logic.state().distance, 64);
        QCOMPARE(g.caption("lblDist"), QStringLiteral("ДИСТАНЦИЯ 64"));
    }

    // While a dialog is open no handler of the window runs: the seconds and
    // the shark of a running tour stand still, however fast their timers.
    void noTickWhileADialogIsOpen()
    {
        Game g;
        click(part<QPushButton>(g.game.form, "cmdEiler"));
        g.timer("tmrMyTimer")->setInterval(1);
        g.timer("tmrMyTimer2")->setInterval(50);
        QString secondsWhenOpened;
        QString secondsBeforeClosing;
        float sharkWhenOpened = 0;
        float sharkBeforeClosing = 0;
        whenModalOpens(g.game.form.widget(), [&](QWidget* dialog) {
            secondsWhenOpened = QString::fromStdString(g.game.form.textBox("txtTimer").text());
            sharkWhenOpened = g.game.form.image("imgakula").left();
            QTest::qWait(200);
            secondsBeforeClosing = QString::fromStdString(g.game.form.textBox("txtTimer").text());
            sharkBeforeClosing = g.game.form.image("imgakula").left();
            dialog->close();
        });
        g.game.dialogs.messageBox("Текст", 48, "Сообщение");
        g.timer("tmrMyTimer")->setInterval(100000);
        g.timer("tmrMyTimer2")->setInterval(100000);
        QCOMPARE(secondsBeforeClosing, secondsWhenOpened);
        QCOMPARE(sharkBeforeClosing, sharkWhenOpened);
    }

    // A button held down when a dialog opens is let go: releasing the mouse
    // on it after the dialog has closed clicks nothing.
    void heldButtonThenDialog()
    {
        Game g;
        click(part<QPushButton>(g.game.form, "cmdEiler"));
        auto* start = part<QPushButton>(g.game.form, "cmdStart");
        sendMouse(start, QEvent::MouseButtonPress, start->rect().center());
        QVERIFY(start->isDown());
        bool closed = false;
        whenModalOpens(g.game.form.widget(), [&](QWidget* dialog) {
            static_cast<QMessageBox*>(dialog)->button(QMessageBox::Ok)->click();
            closed = true;
        });
        letTheSharkCatchUp(g);
        QVERIFY(runUntil([&] { return closed; }));
        g.timer("tmrMyTimer2")->setInterval(100000);
        QVERIFY(!start->isDown());
        sendMouse(start, QEvent::MouseButtonRelease, start->rect().center());
        QCOMPARE(g.game.logic.state().tourMode, 1);
        QCOMPARE(g.game.form.textBox("txtPole").text(), std::string("Э"));
    }

    // Return pressed twice, or a double click on the win message's OK, closes
    // the message only: the name box that opens under it takes neither the
    // second press nor the second click, so the child sees it and the record
    // gets the child's name. A Return held down answers the message once:
    // its repeats press nothing in the name box, at once or later; nor do
    // the repeats of the second Return, which the name box held back.
    void oneGestureReachesOneDialog_data()
    {
        QTest::addColumn<Gesture>("onMessage");
        QTest::addColumn<Gesture>("onNameBox");
        QTest::addColumn<bool>("returnHeld");
        QTest::newRow("Return pressed twice")
            << Gesture([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); })
            << Gesture([](QWidget* box) { sendKey(lineOf(box), QEvent::KeyPress, Qt::Key_Return); }) << true;
        QTest::newRow("double click on OK")
            << Gesture([](QWidget* box) { click(static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)); })
            << Gesture([](QWidget* box) {
                   QPushButton* cancel = buttonOf(box, QStringLiteral("Отмена"));
                   sendMouse(cancel, QEvent::MouseButtonDblClick, cancel->rect().center());
                   sendMouse(cancel, QEvent::MouseButtonRelease, cancel->rect().center());
               })
            << false;
        QTest::newRow("Return held down")
            << Gesture([](QWidget* box) { sendKey(box, QEvent::KeyPress, Qt::Key_Return); })
            << Gesture([](QWidget* box) { sendKey(lineOf(box), QEvent::KeyPress, Qt::Key_Return, {}, true); })
            << true;
    }
    void oneGestureReachesOneDialog()
    {
        QFETCH(Gesture, onMessage);
        QFETCH(Gesture, onNameBox);
        QFETCH(bool, returnHeld);
        setDoubleClickInterval(aLongTime);
        Game g;
        QPushButton* lastMove = playAllButTheLastMove(g);

        bool messageSeen = false;
        bool boxStayedOpen = false;
        bool repeatIgnored = false;
        whenModalOpens(g.game.form.widget(), [&](QWidget* dialog) {
            messageSeen = qobject_cast<QMessageBox*>(dialog) != nullptr;
            // The second half of the gesture lands on the name box as soon
            // as it opens.
            whenModalOpens(g.game.form.widget(), [&](QWidget* input) {
                onNameBox(input);
                boxStayedOpen = input->isVisible();
                setDoubleClickInterval(0);  // later
                // Return still held down: its repeats press nothing.
                if (returnHeld)
                    sendKey(lineOf(input), QEvent::KeyPress, Qt::Key_Return, {}, true);
                repeatIgnored = input->isVisible();
                sendKey(lineOf(input), QEvent::KeyRelease, Qt::Key_Return);
                QTest::keyClicks(lineOf(input), QStringLiteral("Anya"));
                QTest::keyClick(lineOf(input), Qt::Key_Return);
            });
            setDoubleClickInterval(0);  // the child reads the message
            onMessage(dialog);
            setDoubleClickInterval(aLongTime);
        });
        click(lastMove);
        QVERIFY(messageSeen);
        QVERIFY(boxStayedOpen);
        QVERIFY(repeatIgnored);
        QCOMPARE(g.game.logic.state().recordName, std::string("Anya"));
        QCOMPARE(g.game.form.widget()->windowTitle(), QStringLiteral("Тивирим. Король игры Anya- 90 очков"));
    }

    // A name typed the moment the name box opens is kept whole: letters,
    // a space, a letter held down and repeating, Backspace held down. Only
    // the repeats of a key held down from before the box opened are lost.
    void nameTypedAtOnceIsKept()
    {
        setDoubleClickInterval(aLongTime);
        const QString name = QStringLiteral("Вася Пупкин");
        {
            Game g;
            QPushButton* lastMove = playAllButTheLastMove(g);
            QString typed;
            whenModalOpens(g.game.form.widget(), [&](QWidget* message) {
                whenModalOpens(g.game.form.widget(), [&](QWidget* input) {
                    QLineEdit* line = lineOf(input);
                    const QString ya = QStringLiteral("я");
                    const QString yu = QStringLiteral("ю");
                    typeText(line, QStringLiteral("Вас"));
                    sendKey(line, QEvent::KeyPress, Qt::Key_unknown, ya);
                    sendKey(line, QEvent::KeyPress, Qt::Key_unknown, ya, true);
                    sendKey(line, QEvent::KeyPress, Qt::Key_unknown, ya, true);
                    sendKey(line, QEvent::KeyRelease, Qt::Key_unknown, ya);
                    sendKey(line, QEvent::KeyPress, Qt::Key_unknown, yu, true);
                    sendKey(line, QEvent::KeyPress, Qt::Key_unknown, yu, true);
                    sendKey(line, QEvent::KeyRelease, Qt::Key_unknown, yu);
                    sendKey(line, QEvent::KeyPress, Qt::Key_Backspace);
                    sendKey(line, QEvent::KeyPress, Qt::Key_Backspace, {}, true);
                    sendKey(line, QEvent::KeyRelease, Qt::Key_Backspace);
                    QTest::keyClick(line, Qt::Key_Space);
                    typeText(line, QStringLiteral("Пупкин"));
                    typed = line->text();
                    static_cast<QDialog*>(input)->accept();
                });
                // A key pressed on the message and held while the name box opens.
                sendKey(message, QEvent::KeyPress, Qt::Key_unknown, QStringLiteral("ю"));
                static_cast<QDialog*>(message)->accept();
            });
            click(lastMove);
            QCOMPARE(typed, name);
            QCOMPARE(QString::fromStdString(g.game.logic.state().recordName), name);
        }
        Game again;  // reads the record saved
        QCOMPARE(QString::fromStdString(again.game.logic.state().recordName), name);
    }

    // What would answer the name box waits for the double-click interval
    // after it opens, and answers it once the time is up; a letter typed
    // meanwhile arrives at once.
    void answersWaitForTheInterval_data()
    {
        QTest::addColumn<Gesture>("answer");
        QTest::addColumn<QString>("returned");
        const QString typed = QStringLiteral("x");
        auto key = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            return Gesture([=](QWidget* box) { QTest::keyClick(lineOf(box), key, modifiers); });
        };
        auto onOk = [](void (*act)(QWidget*)) {
            return Gesture([=](QWidget* box) { act(buttonOf(box, QString::fromUtf16(u"\u041E\u041A"))); });
        };
        QTest::newRow("Return") << key(Qt::Key_Return) << typed;
        QTest::newRow("Enter") << key(Qt::Key_Enter, Qt::KeypadModifier) << typed;
        QTest::newRow("Escape") << key(Qt::Key_Escape) << QString();
        QTest::newRow("Space on OK") << onOk([](QWidget* ok) { QTest::keyClick(ok, Qt::Key_Space); }) << typed;
        QTest::newRow("Select on OK") << onOk([](QWidget* ok) { QTest::keyClick(ok, Qt::Key_Select); }) << typed;
        QTest::newRow("click on OK") << onOk(click) << typed;
        QTest::newRow("double click on OK") << onOk(doubleClick) << typed;
    }
    void answersWaitForTheInterval()
    {
        QFETCH(Gesture, answer);
        QFETCH(QString, returned);
        setDoubleClickInterval(aLongTime);
        Game g;
        QString typedAtOnce;
        bool heldBack = false;
        bool answered = false;
        whenModalOpens(g.game.form.widget(), [&](QWidget* input) {
            QTest::keyClick(lineOf(input), Qt::Key_X);
            answer(input);
            typedAtOnce = lineOf(input)->text();
            heldBack = input->isVisible();
            setDoubleClickInterval(0);
            answer(input);
            answered = !input->isVisible();
        });
        const std::string name = g.game.dialogs.inputBox(nameBoxPrompt.toStdString(), nameBoxTitle.toStdString());
        QCOMPARE(typedAtOnce, QStringLiteral("x"));
        QVERIFY(heldBack);
        QVERIFY(answered);
        QCOMPARE(QString::fromStdString(name), returned);
    }

    // After a dialog closes, the window beneath takes no press for the
    // double-click interval, F2 (which only reads the game out) excepted;
    // after it, presses reach it again.
    void windowIsQuietRightAfterADialog()
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(500);
        Game g;
        whenModalOpens(g.game.form.widget(), [](QWidget* dialog) {
            QTest::qWait(600);
            dialog->close();
        });
        g.game.dialogs.messageBox("Текст", 48, "Сообщение");
        auto* start = part<QPushButton>(g.game.form, "cmdStart");
        click(start);
        QCOMPARE(g.game.form.textBox("txtPole").text(), std::string());
        QTest::keyClick(start, Qt::Key_F2);
        const QString said = start->hasFocus() ? start->accessibleDescription()
                                               : g.game.form.widget()->accessibleDescription();
        QVERIFY2(said.startsWith(QStringLiteral("Игра не идёт. Очки ")), qPrintable(said));
        QTest::qWait(600);
        click(start);
        QCOMPARE(g.game.form.textBox("txtPole").text(), std::string("h8"));
    }

    // The name box is wide enough for its title bar to show the whole
    // title, buttons beside it.
    void nameBoxShowsItsWholeTitle()
    {
        Game g;
        int width = 0;
        int titleWidth = 0;
        whenModalOpens(g.game.form.widget(), [&](QWidget* dialog) {
            width = dialog->width();
            QFont font = QApplication::font("QMdiSubWindowTitleBar");
            font.setBold(true);
            titleWidth = QFontMetrics(font).horizontalAdvance(dialog->windowTitle());
            static_cast<QInputDialog*>(dialog)->reject();
        });
        g.game.dialogs.inputBox(nameBoxPrompt.toStdString(), nameBoxTitle.toStdString());
        QVERIFY(titleWidth > 0);
        QVERIFY2(width >= titleWidth + 120, qPrintable(QStringLiteral("%1 for a title of %2").arg(width).arg(titleWidth)));
    }
};

}  // namespace tivirim::testing

QTEST_MAIN(tivirim::testing::DialogInputTest)
#include "dialog_input_test.moc"
