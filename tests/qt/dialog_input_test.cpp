// A dialog and the input it interrupts, in the real window: what the player
// was pressing, dragging or holding when a dialog opened, and a gesture that
// closed one dialog, never reach the logic out of turn.
#include <QApplication>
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

class DialogInputTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QFile::copy(QFINDTESTDATA("../../assets/Night.ico"), dir_.filePath("Night.ico")));
        QVERIFY(chdir(dir_.path().toLocal8Bit().constData()) == 0);
    }

    void init()
    {
        QFile::remove("record.dat");
        QFile::remove("name.dat");
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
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
    // the message only: the name box that opens under it takes no press for
    // the double-click interval, nor ever an auto-repeated key, so the child
    // sees it and the record gets the child's name.
    void oneGestureReachesOneDialog_data()
    {
        QTest::addColumn<bool>("mouse");
        QTest::newRow("Return pressed twice") << false;
        QTest::newRow("double click on OK") << true;
    }
    void oneGestureReachesOneDialog()
    {
        QFETCH(bool, mouse);
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(500);
        Game g;
        QTest::keyClick(part<QScrollBar>(g.game.form, "hsbDist"), Qt::Key_Home);
        click(part<QPushButton>(g.game.form, "cmdStart"));
        auto* h8 = part<QPushButton>(g.game.form, squareNamed("h8")->control.c_str());
        for (int k = 1; k < 10; ++k)
            click(h8);

        bool messageSeen = false;
        bool boxStayedOpen = false;
        bool repeatIgnored = false;
        whenModalOpens(g.game.form.widget(), [&](QWidget* dialog) {
            auto* message = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(message != nullptr);
            messageSeen = true;
            QTest::qWait(600);  // the child reads the message
            // The second half of the gesture lands on the name box as soon
            // as it opens.
            whenModalOpens(g.game.form.widget(), [&](QWidget* next) {
                auto* input = qobject_cast<QInputDialog*>(next);
                QVERIFY(input != nullptr);
                QPushButton* cancel = nullptr;
                for (QPushButton* b : input->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("Отмена"))
                        cancel = b;
                QVERIFY(cancel != nullptr);
                if (mouse) {
                    sendMouse(cancel, QEvent::MouseButtonDblClick, cancel->rect().center());
                    sendMouse(cancel, QEvent::MouseButtonRelease, cancel->rect().center());
                } else {
                    QTest::keyClick(input->findChild<QLineEdit*>(), Qt::Key_Return);
                }
                boxStayedOpen = input->isVisible();
                QTest::qWait(600);
                // Return held down from before: its repeats press nothing.
                QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(input->findChild<QLineEdit*>(), &repeated);
                repeatIgnored = input->isVisible();
                QTest::keyClicks(input->findChild<QLineEdit*>(), QStringLiteral("Anya"));
                QTest::keyClick(input->findChild<QLineEdit*>(), Qt::Key_Return);
            });
            QPushButton* ok = qobject_cast<QPushButton*>(message->button(QMessageBox::Ok));
            if (mouse)
                click(ok);
            else
                QTest::keyClick(message, Qt::Key_Return);
        });
        click(h8);
        QVERIFY(messageSeen);
        QVERIFY(boxStayedOpen);
        QVERIFY(repeatIgnored);
        QCOMPARE(g.game.logic.state().recordName, std::string("Anya"));
        QCOMPARE(g.game.form.widget()->windowTitle(), QStringLiteral("Тивирим. Король игры Anya- 90 очков"));
    }

    // After a dialog closes, the window beneath takes no press for the
    // double-click interval; after it, presses reach it again.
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
        g.game.dialogs.inputBox("Новый король игры, введите Ваше имя", "Ура новому королю игры!!!");
        QVERIFY(titleWidth > 0);
        QVERIFY2(width >= titleWidth + 120, qPrintable(QStringLiteral("%1 for a title of %2").arg(width).arg(titleWidth)));
    }
};

}  // namespace tivirim::testing

QTEST_MAIN(tivirim::testing::DialogInputTest)
#include "dialog_input_test.moc"
