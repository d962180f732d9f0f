// The real window as a screen reader meets it through Qt's accessibility:
// the roles and names of its controls, and the news of play said as the
// description of the control that has the focus.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "shell/qt/accessibility.h"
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
            {"txtPole", QAccessible::EditableText, "Поле: нет"},
            {"txtResult", QAccessible::EditableText, "Очки: нет"},
            {"txtKod", QAccessible::EditableText, "Путь: нет"},
            {"txtTimer", QAccessible::EditableText, "Время: нет"},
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

    // The value boxes are heard with their values in the words a child
    // hears: the square as Russian players say it, numbers without their
    // leading blank, the seconds with the word Russian puts after the
    // number, «нет» for an empty box or a square shown as "--"; what a
    // child types, as it is. The box stays an editable text, but its text
    // interface shows none of its Latin or blank-padded text.
    void valueBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        const struct {
            const char* box;
            const char* text;
            const char* name;
        } cases[] = {
            {"txtPole", "", "Поле: нет"},           {"txtPole", "c6", "Поле: цэ 6"},
            {"txtPole", "g3", "Поле: жэ 3"},        {"txtPole", "h8", "Поле: аш 8"},
            {"txtPole", "--", "Поле: нет"},         {"txtPole", "Э", "Поле: Э"},
            {"txtPole", " ", "Поле: нет"},          {"txtPole", "g33", "Поле: g33"},
            {"txtResult", " 20", "Очки: 20"},       {"txtResult", "0", "Очки: 0"},
            {"txtResult", "-10", "Очки: -10"},      {"txtResult", "", "Очки: нет"},
            {"txtKod", " 4", "Путь: 4"},            {"txtKod", " 64", "Путь: 64"},
            {"txtTimer", " 0", "Время: 0 секунд"},  {"txtTimer", " 1", "Время: 1 секунда"},
            {"txtTimer", " 2", "Время: 2 секунды"}, {"txtTimer", " 4", "Время: 4 секунды"},
            {"txtTimer", " 5", "Время: 5 секунд"},  {"txtTimer", " 11", "Время: 11 секунд"},
            {"txtTimer", " 12", "Время: 12 секунд"}, {"txtTimer", " 14", "Время: 14 секунд"},
            {"txtTimer", " 21", "Время: 21 секунда"}, {"txtTimer", " 22", "Время: 22 секунды"},
            {"txtTimer", " 25", "Время: 25 секунд"}, {"txtTimer", " 101", "Время: 101 секунда"},
            {"txtTimer", " 111", "Время: 111 секунд"}, {"txtTimer", " 112", "Время: 112 секунд"},
            {"txtTimer", " 1000", "Время: 1000 секунд"}, {"txtTimer", "", "Время: нет"},
            {"txtTimer", "+3", "Время: +3"},        {"txtTimer", "12a", "Время: 12a"},
        };
        for (const auto& c : cases)
            QTest::addRow("%s «%s»", c.box, c.text) << c.box << QString::fromUtf8(c.text) << QString::fromUtf8(c.name);
    }
    void valueBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, name);
        Shown shown;
        auto* edit = part<QLineEdit>(shown.game.form, box.toLatin1().constData());
        edit->setText(text);
        QAccessibleInterface* control = of(edit);
        QCOMPARE(control->text(QAccessible::Name), name);
        QCOMPARE(control->role(), QAccessible::EditableText);
        QVERIFY(control->state().editable);
        QAccessibleTextInterface* shownText = control->textInterface();
        QVERIFY(shownText != nullptr);
        QCOMPARE(shownText->characterCount(), 0);
        QCOMPARE(shownText->text(0, edit->text().size()), QString());
    }

    // The value boxes' own text, caret and selection events go to no
    // screen reader (the seconds ticking in «Время» would be spoken every
    // second), while their name changes, their focus and the text events
    // of any other line do.
    void noTextEventOfAValueBoxIsTold()
    {
        Shown shown;
        QLineEdit elsewhere;
        const QString from = QStringLiteral(" 1");
        const QString to = QStringLiteral(" 2");
        for (const char* name : {"txtPole", "txtResult", "txtKod", "txtTimer"}) {
            auto* box = part<QLineEdit>(shown.game.form, name);
            for (QLineEdit* line : {box, &elsewhere}) {
                const bool told = line == &elsewhere;
                QAccessibleTextUpdateEvent updated(line, 0, from, to);
                QAccessibleTextInsertEvent inserted(line, 0, to);
                QAccessibleTextRemoveEvent removed(line, 0, from);
                QAccessibleTextCursorEvent caret(line, 1);
                QAccessibleTextSelectionEvent selected(line, 0, 2);
                for (QAccessibleEvent* event :
                     std::initializer_list<QAccessibleEvent*>{&updated, &inserted, &removed, &caret, &selected})
                    QVERIFY2(tivirim::qt::toScreenReaders(event) == told,
                             qPrintable(QStringLiteral("event %1 of %2").arg(event->type()).arg(line->objectName())));
            }
            QAccessibleEvent renamed(box, QAccessible::NameChanged);
            QVERIFY(tivirim::qt::toScreenReaders(&renamed));
            QAccessibleEvent focused(box, QAccessible::Focus);
            QVERIFY(tivirim::qt::toScreenReaders(&focused));
        }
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

    // News told while no control of the window has the focus (a message box
    // is open, or just closed) is told about the window, and again on the
    // control the focus comes back to, so that it is the last thing heard
    // (the knight's new square after the shark's catch); once told there,
    // or replaced by newer news, it is not told again.
    void newsWhileTheFocusIsAway()
    {
        Shown shown;
        tivirim::qt::QtGame& game = shown.game;
        QVERIFY(QTest::qWaitForWindowActive(shown.window));
        QWidget* h8 = part(game.form, "cmd88");
        h8->setFocus();
        QWidget away;
        QLineEdit line(&away);
        away.show();
        away.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&away));
        line.setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), &line);

        game.announcer.announce("Ход 1: конь на бэ 8");
        QCOMPARE(shown.window->accessibleDescription(), QStringLiteral("Ход 1: конь на бэ 8"));
        QCOMPARE(h8->accessibleDescription(), QString());
        away.hide();
        shown.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown.window));
        h8->setFocus();
        QTRY_COMPARE(h8->accessibleDescription(), QStringLiteral("Ход 1: конь на бэ 8"));

        QWidget* a1 = part(game.form, "cmdPole11");
        a1->setFocus();
        QCOMPARE(a1->accessibleDescription(), QString());
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
