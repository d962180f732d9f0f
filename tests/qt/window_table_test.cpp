// The real window as it opens, read back from its widgets and held against
// a table of every control written out by hand from the window's design:
// caption, place and size, font, back colour, alignment and visibility.
#include <memory>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include "shell/qt/qt_game.h"
#include "tests/qt/qt_test_support.h"

using tivirim::qt::testing::part;

namespace {

enum class Kind { Image, Label, TextBox, ScrollBar, CheckBox, Option, Button };

// Where a control's back colour comes from, and so how it is checked.
enum class Back {
    None,          // not checked: images, scroll bars
    Own,           // its own colour, drawn flat
    ButtonFace,    // the system's button face, drawn opaque
    SystemBox,     // a text box in the system's colours
    SystemButton,  // a standard button in the system's colours
};

enum class Align { None, Left, Centre };

// One control as the window's design gives it; places and sizes in twips,
// font sizes in points.
struct Control {
    QString name;
    Kind kind = Kind::Label;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString caption;
    QString face;  // empty: no font of its own
    double points = 0;
    Back back = Back::None;
    QColor colour;
    Align align = Align::None;
    bool shown = true;
};

const QString arial = QStringLiteral("Arial");
const QString msSans = QStringLiteral("MS Sans Serif");
const QColor cyan(0x00, 0xFF, 0xFF);
const QColor formColour(0xFF, 0xE0, 0xC0);
const QColor darkSquare(0xC0, 0x40, 0x00);
const QColor lightSquare(0xFF, 0xFF, 0x00);

// Every control but the square buttons, in the order of the design.
std::vector<Control> panelAndStrip()
{
    using K = Kind;
    using B = Back;
    using A = Align;
    const QColor none;
    return {
        // name, kind, left, top, width, height, caption, font face and points,
        // back colour, alignment, shown
        {"imgbanan", K::Image, 120, -120, 600, 600, "", "", 0, B::None, none, A::None, true},
        {"imgdog", K::Image, 7680, -120, 705, 705, "", "", 0, B::None, none, A::None, true},
        {"imgakula", K::Image, 11160, -120, 705, 705, "", "", 0, B::None, none, A::None, true},
        {"lblGor", K::Label, 0, 7200, 8175, 975, "    a   b   c  d   e   f   g   h", arial, 36,
         B::ButtonFace, none, A::Left, true},
        {"lblVert", K::Label, 0, 480, 495, 6735, "8 7 6 5 4 3 2 1", arial, 36, B::ButtonFace, none,
         A::Left, true},
        {"txtPole", K::TextBox, 8280, 480, 1215, 960, "", arial, 36, B::SystemBox, none, A::Centre, true},
        {"lblLavel", K::Label, 9600, 720, 2055, 375, "УРОВЕНЬ 10", msSans, 13.5, B::Own, cyan, A::Left,
         true},
        {"hsbLavel", K::ScrollBar, 9600, 1080, 2055, 255, "", "", 0, B::None, none, A::None, true},
        {"lblDist", K::Label, 8280, 1440, 2775, 375, "ДИСТАНЦИЯ 120", msSans, 13.5, B::Own, cyan,
         A::Left, true},
        {"hsbDist", K::ScrollBar, 8280, 1800, 2775, 255, "", "", 0, B::None, none, A::None, true},
        {"lblResult", K::Label, 8280, 2160, 1215, 495, "Очки", msSans, 13.5, B::Own, formColour, A::Left,
         true},
        {"txtResult", K::TextBox, 9600, 2160, 1215, 495, "", msSans, 13.5, B::SystemBox, none, A::Centre,
         true},
        {"lblScore", K::Label, 8280, 2760, 1215, 495, "Путь", msSans, 13.5, B::Own, formColour, A::Left,
         true},
        {"txtKod", K::TextBox, 9600, 2760, 1215, 480, "", msSans, 13.5, B::SystemBox, none, A::Centre,
         true},
        {"lblTime", K::Label, 8280, 3360, 1215, 495, "Время", msSans, 13.5, B::Own, formColour, A::Left,
         true},
        {"txtTimer", K::TextBox, 9600, 3360, 1215, 480, "", msSans, 13.5, B::SystemBox, none, A::Centre,
         true},
        {"lblKoord", K::Label, 8280, 3960, 2655, 375, "Координаты", msSans, 13.5, B::Own, formColour,
         A::Centre, true},
        {"optVkl", K::Option, 8280, 4320, 1215, 375, "Вкл.", msSans, 13.5, B::Own, formColour, A::None,
         true},
        {"optVykl", K::Option, 9480, 4320, 1455, 375, "Выкл.", msSans, 13.5, B::Own, formColour, A::None,
         true},
        {"chkRotate", K::CheckBox, 8280, 4800, 3375, 495, "Перевернуть доску", msSans, 13.5, B::Own,
         formColour, A::None, true},
        {"cmdStart", K::Button, 8280, 5280, 3375, 495, "Игра \"Нажми на поле\"", msSans, 12, B::Own, cyan,
         A::None, true},
        {"cmdEiler", K::Button, 8280, 5760, 3375, 495, "Игра \"Задача Эйлера\"", msSans, 12, B::Own,
         QColor(0xFF, 0xC0, 0x80), A::None, true},
        {"cmdBlackWhite", K::Button, 8280, 6240, 3375, 495, "Игра \"Белое-Чёрное\"", msSans, 12,
         B::SystemButton, none, A::None, true},
        {"cmdBlack", K::Button, 8280, 6960, 975, 855, "", "", 0, B::Own, QColor(0x00, 0x00, 0x00), A::None,
         false},
        {"cmdWhite", K::Button, 9360, 6960, 975, 855, "", "", 0, B::Own, QColor(0xFF, 0xFF, 0xFF), A::None,
         false},
        {"cmdExit", K::Button, 10680, 6960, 975, 855, "Выход", msSans, 9.75, B::Own,
         QColor(0xFF, 0xFF, 0x80), A::None, true},
    };
}

// The 64 square buttons: column 1 is a at the left, row 1 at the bottom.
std::vector<Control> squares()
{
    std::vector<Control> all;
    for (int column = 1; column <= 8; ++column) {
        for (int row = 1; row <= 8; ++row) {
            const QString code = QString::number(column * 10 + row);
            Control c;
            c.name = (column == 1 ? QStringLiteral("cmdPole") : QStringLiteral("cmd")) + code;
            c.kind = Kind::Button;
            c.left = 480 + (column - 1) * 960;
            c.top = 6360 - (row - 1) * 840;
            c.width = 975;
            c.height = 855;
            c.face = msSans;
            c.points = 18;
            c.back = Back::Own;
            c.colour = (column + row) % 2 == 0 ? darkSquare : lightSquare;
            all.push_back(c);
        }
    }
    return all;
}

std::vector<Control> everyControl()
{
    std::vector<Control> all = panelAndStrip();
    for (const Control& c : squares())
        all.push_back(c);
    return all;
}

int pixels(int twips)
{
    return qRound(twips / 15.0);
}

}  // namespace

Q_DECLARE_METATYPE(Control)

class WindowTableTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    std::unique_ptr<tivirim::qt::QtGame> game_;
    QImage shown_;  // the window as the player sees it

    // A control's back colour where neither its caption nor its frame is:
    // inside its bottom-right corner, or for a text box at the middle of
    // its right end, clear of the caret; from the window as shown, or from
    // the control itself when it is hidden.
    QColor backOf(QWidget* widget, Back back) const
    {
        const QPoint inside = back == Back::SystemBox ? QPoint(widget->width() - 6, widget->height() / 2)
                                                      : QPoint(widget->width() - 3, widget->height() - 3);
        if (!widget->isVisible())
            return widget->grab().toImage().pixelColor(inside);
        return shown_.pixelColor(widget->mapTo(widget->window(), QPoint(0, 0)) + inside);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        QVERIFY(chdir(folder_.path().toLocal8Bit().constData()) == 0);
        game_ = std::make_unique<tivirim::qt::QtGame>();
        game_->form.raiseLoad();
        game_->form.widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(game_->form.widget()));
        // The looks are read with no control holding the keyboard focus.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        shown_ = game_->form.widget()->grab().toImage();
        QCOMPARE(shown_.size(), QSize(792, 566));
    }

    void cleanupTestCase() { game_.reset(); }

    // Every control opens with the caption, place, size, font, back colour,
    // alignment and visibility of the window's design, 15 twips to a pixel
    // and 4 pixels to 3 points.
    void controlMatchesTheDesign_data()
    {
        QTest::addColumn<Control>("control");
        for (const Control& c : everyControl())
            QTest::newRow(c.name.toLatin1().constData()) << c;
    }
    void controlMatchesTheDesign()
    {
        QFETCH(Control, control);
        QWidget* widget = part(game_->form, control.name.toLatin1().constData());

        QString caption;
        switch (control.kind) {
        case Kind::Image: {
            auto* image = qobject_cast<QLabel*>(widget);
            QVERIFY(image != nullptr);
            QVERIFY(image->hasScaledContents());
            QVERIFY(!image->pixmap().isNull());
            caption = image->text();
            break;
        }
        case Kind::Label: {
            auto* label = qobject_cast<QLabel*>(widget);
            QVERIFY(label != nullptr);
            QVERIFY(label->pixmap().isNull());
            caption = label->text();
            break;
        }
        case Kind::TextBox: {
            auto* box = qobject_cast<QLineEdit*>(widget);
            QVERIFY(box != nullptr);
            QVERIFY(!box->isReadOnly());
            caption = box->text();
            break;
        }
        case Kind::ScrollBar: {
            auto* bar = qobject_cast<QScrollBar*>(widget);
            QVERIFY(bar != nullptr);
            QCOMPARE(bar->orientation(), Qt::Horizontal);
            break;
        }
        case Kind::CheckBox:
            QVERIFY(qobject_cast<QCheckBox*>(widget) != nullptr);
            caption = qobject_cast<QCheckBox*>(widget)->text();
            break;
        case Kind::Option:
            QVERIFY(qobject_cast<QRadioButton*>(widget) != nullptr);
            caption = qobject_cast<QRadioButton*>(widget)->text();
            break;
        case Kind::Button:
            QVERIFY(qobject_cast<QPushButton*>(widget) != nullptr);
            caption = qobject_cast<QPushButton*>(widget)->text();
            break;
        }
        QCOMPARE(caption, control.caption);

        // In the window's client area, though the two options stand in a
        // group of their own for screen readers.
        QCOMPARE(QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()),
                 QRect(pixels(control.left), pixels(control.top), pixels(control.width), pixels(control.height)));

        if (!control.face.isEmpty()) {
            const QFont font = widget->font();
            QCOMPARE(font.family(), control.face);
            QCOMPARE(font.pixelSize(), qRound(control.points * 4 / 3));
            QVERIFY(font.bold());
        }

        const QPalette system = QApplication::palette();
        switch (control.back) {
        case Back::None:
            break;
        case Back::Own:
            QCOMPARE(backOf(widget, control.back), control.colour);
            break;
        case Back::ButtonFace:
            QCOMPARE(backOf(widget, control.back), system.color(QPalette::Button));
            break;
        case Back::SystemBox:
            QCOMPARE(widget->palette().color(QPalette::Base), system.color(QPalette::Base));
            QCOMPARE(widget->palette().color(QPalette::Text), system.color(QPalette::Text));
            QCOMPARE(backOf(widget, control.back), system.color(QPalette::Base));
            break;
        case Back::SystemButton: {
            QCOMPARE(widget->palette().color(QPalette::Button), system.color(QPalette::Button));
            QCOMPARE(widget->palette().color(QPalette::ButtonText), system.color(QPalette::ButtonText));
            // Inside its rounded corners, drawn pixel for pixel as the style
            // draws a plain button.
            QPushButton plain(control.caption);
            plain.setFont(widget->font());
            plain.resize(widget->size());
            const QRect inside = widget->rect().adjusted(3, 3, -3, -3);
            QCOMPARE(shown_.copy(inside.translated(widget->pos())),
                     plain.grab().toImage().convertToFormat(shown_.format()).copy(inside));
            break;
        }
        }

        if (control.align != Align::None) {
            const Qt::Alignment across =
                (control.kind == Kind::TextBox ? qobject_cast<QLineEdit*>(widget)->alignment()
                                               : qobject_cast<QLabel*>(widget)->alignment())
                & Qt::AlignHorizontal_Mask;
            QCOMPARE(across, control.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft);
        }

        QCOMPARE(widget->isVisible(), control.shown);
    }

    // The window holds exactly the controls of its design, each once, and
    // its two timers, both off; besides them only the focus mark, hidden.
    void windowHoldsExactlyTheseControls()
    {
        QWidget* window = game_->form.widget();
        QSet<QString> designed;
        for (const Control& c : everyControl())
            designed.insert(c.name);
        QCOMPARE(designed.size(), 90);
        QSet<QString> found;
        QList<QWidget*> children = window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (int i = 0; i < children.size(); ++i) {
            QWidget* child = children[i];
            // The keyboard's focus mark is no control; it opens hidden.
            if (child->objectName() == QStringLiteral("focusMark")) {
                QVERIFY(!child->isVisible());
                continue;
            }
            // The group of the two options draws nothing: it holds them.
            if (child->objectName() == QStringLiteral("fraKoord")) {
                QVERIFY(!child->autoFillBackground());
                children += child->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
                continue;
            }
            QVERIFY2(!found.contains(child->objectName()), qPrintable("twice: " + child->objectName()));
            found.insert(child->objectName());
        }
        const QStringList extra = QSet<QString>(found).subtract(designed).values();
        const QStringList missing = QSet<QString>(designed).subtract(found).values();
        QVERIFY2(extra.isEmpty(), qPrintable("not in the design: " + extra.join(' ')));
        QVERIFY2(missing.isEmpty(), qPrintable("missing: " + missing.join(' ')));

        const struct {
            const char* name;
            int interval;
        } timers[] = {{"tmrMyTimer", 1000}, {"tmrMyTimer2", 100}};
        for (const auto& t : timers) {
            auto* timer = part<QTimer>(game_->form, t.name);
            QCOMPARE(timer->interval(), t.interval);
            QVERIFY(!timer->isActive());
        }
    }
};

QTEST_MAIN(WindowTableTest)
#include "window_table_test.moc"
