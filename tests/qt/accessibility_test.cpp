// The real window as a screen reader meets it through Qt's accessibility:
// the roles and names of its controls, and the news of play said as the
// description of the control that has the focus.
#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "shell/qt/qt_game.h"
#include "tests/qt/qt_test_support.h"

using tivirim::qt::testing::part;

namespace {

// With the seconds at "00" every square drawn is h8.
class StillClock : public tivirim::Clock {
public:
    std::string minutesText() override { return "00"; }
    std::string secondsText() override { return "00"; }
};

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    QAccessibleInterface* of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

    // The game's window, loaded, shown and active.
    struct Shown {
        StillClock clock;
        tivirim::qt::QtGame game{clock};
        QWidget* window = game.form.widget();
        Shown()
        {
            game.form.raiseLoad();
            window->show();
            window->activateWindow();
        }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        QVERIFY(chdir(folder_.path().toLocal8Bit().constData()) == 0);
    }

    // The window is a frame named by its title; every control is named by
    // what it shows or by the label beside it, the squares as the board
    // shows them; the two options form a group named by their label, and
    // the keyboard's focus mark is no part of what a screen reader sees.
    void rolesAndNames()
    {
        Shown shown;
        tivirim::qt::QtGame& game = shown.game;
        QWidget* window = shown.window;
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(of(window)->role(), QAccessible::Window);
        QCOMPARE(of(window)->text(QAccessible::Name), window->windowTitle());

        const struct {
            const char* control;
            QAccessible::Role role;
            const char* name;
        } cases[] = {
            {"cmdStart", QAccessible::Button, "Игра \"Нажми на поле\""},
            {"cmdBlack", QAccessible::Button, "Чёрное"},
            {"cmdWhite", QAccessible::Button, "Белое"},
            {"cmdExit", QAccessible::Button, "Выход"},
            {"cmdPole11", QAccessible::Button, "а 1, чёрное"},
            {"cmd54", QAccessible::Button, "е 4, белое"},
            {"txtPole", QAccessible::EditableText, "Поле"},
            {"txtResult", QAccessible::EditableText, "Очки"},
            {"txtKod", QAccessible::EditableText, "Путь"},
            {"txtTimer", QAccessible::EditableText, "Время"},
            {"hsbLavel", QAccessible::ScrollBar, "УРОВЕНЬ 10"},
            {"hsbDist", QAccessible::ScrollBar, "ДИСТАНЦИЯ 120"},
            {"chkRotate", QAccessible::CheckBox, "Перевернуть доску"},
            {"optVkl", QAccessible::RadioButton, "Вкл."},
            {"optVykl", QAccessible::RadioButton, "Выкл."},
            {"imgdog", QAccessible::Graphic, "собака"},
            {"imgakula", QAccessible::Graphic, "акула"},
            {"imgbanan", QAccessible::Graphic, "банан"},
        };
        for (const auto& c : cases) {
            QAccessibleInterface* control = of(part(game.form, c.control));
            QVERIFY2(control != nullptr, c.control);
            QCOMPARE(control->role(), c.role);
            QCOMPARE(control->text(QAccessible::Name), QString::fromUtf8(c.name));
        }
        // The exit button says what it does; nothing else has a description
        // before any news.
        for (const auto& c : cases) {
            const QString description = of(part(game.form, c.control))->text(QAccessible::Description);
            QCOMPARE(description, QString::compare(c.control, "cmdExit") == 0 ? QStringLiteral("закрыть игру")
                                                                                : QString());
        }

        QAccessibleInterface* group = of(part(game.form, "optVkl"))->parent();
        QCOMPARE(group->role(), QAccessible::Grouping);
        QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Координаты"));
        QCOMPARE(group->childCount(), 2);

        // Hidden, the answer buttons are no focusable controls; shown, they are.
        QVERIFY(!of(part(game.form, "cmdWhite"))->state().focusable);
        QVERIFY(of(part(game.form, "cmdStart"))->state().focusable);

        QWidget* mark = part(game.form, "focusMark");
        for (int i = 0; i < of(window)->childCount(); ++i)
            QVERIFY(of(window)->child(i)->object() != mark);

        // The level's scroll bar is named by its label as the label changes.
        auto* level = part<QScrollBar>(game.form, "hsbLavel");
        level->setFocus();
        for (int k = 0; k < 3; ++k)
            QTest::keyClick(level, Qt::Key_Left);
        QCOMPARE(of(level)->text(QAccessible::Name), QStringLiteral("УРОВЕНЬ  7"));
    }

    // News is said as the description of the control that has the focus
    // (the events that tell a screen reader of it are seen by the screen
    // reader's own test); it is taken back when the focus moves on, and a
    // control that says what it does says it again. F2 says the game from
    // any control.
    void newsOnTheFocusedControl()
    {
        Shown shown;
        tivirim::qt::QtGame& game = shown.game;
        QVERIFY(QTest::qWaitForWindowActive(shown.window));
        QWidget* start = part(game.form, "cmdStart");
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Space);
        QCOMPARE(start->accessibleDescription(), QStringLiteral("Ход 1: аш 8"));

        QWidget* h8 = part(game.form, "cmd88");
        h8->setFocus();
        QCOMPARE(start->accessibleDescription(), QString());
        QTest::keyClick(h8, Qt::Key_Space);
        QCOMPARE(h8->accessibleDescription(), QStringLiteral("Ход 2: аш 8"));
        const QString status = QStringLiteral("Найди аш 8. Очки 10, путь 1, время 0. Король игры НЕИЗВЕСТНЫЙ, 0 очков");
        QTest::keyClick(h8, Qt::Key_F2);
        QCOMPARE(h8->accessibleDescription(), status);

        QWidget* result = part(game.form, "txtResult");
        result->setFocus();
        QCOMPARE(h8->accessibleDescription(), QString());
        QTest::keyClick(result, Qt::Key_F2);
        QCOMPARE(result->accessibleDescription(), status);
        QTest::keyClick(result, Qt::Key_A);
        QCOMPARE(result->accessibleDescription(), status);

        QWidget* exit = part(game.form, "cmdExit");
        exit->setFocus();
        QCOMPARE(result->accessibleDescription(), QString());
        QTest::keyClick(exit, Qt::Key_F2);
        QCOMPARE(exit->accessibleDescription(), status);
        QCOMPARE(of(exit)->text(QAccessible::Description), status);
        result->setFocus();
        QCOMPARE(exit->accessibleDescription(), QStringLiteral("закрыть игру"));
        QCOMPARE(of(exit)->text(QAccessible::Description), QStringLiteral("закрыть игру"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
