// The Qt window and its controls, run on the offscreen platform.
#include <memory>
#include <stdexcept>
#include <string>

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "shell/qt/qt_services.h"
#include "shell/qt/qt_picture.h"
#include "shell/qt/qt_toolkit.h"
#include "tests/qt/qt_test_support.h"

using tivirim::qt::QtForm;
using tivirim::qt::testing::part;
using tivirim::qt::testing::scrollBarPart;
using tivirim::qt::testing::sendMouse;
using tivirim::qt::testing::typeText;

class QtControlsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QtForm> form;

    void showForm()
    {
        form->widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form->widget()));
    }

    QColor pixelOf(QWidget* widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }

private slots:
    void init() { form = std::make_unique<QtForm>(); }
    void cleanup() { form.reset(); }

    // The client area is 792 x 566 pixels, cannot be resized and is titled
    // with the window's caption.
    void windowHasFixedClientSizeAndTitle()
    {
        QWidget* window = form->widget();
        QCOMPARE(window->size(), QSize(792, 566));
        QCOMPARE(window->minimumSize(), QSize(792, 566));
        QCOMPARE(window->maximumSize(), QSize(792, 566));
        QCOMPARE(window->windowTitle(), QStringLiteral("Тивирим"));
        QCOMPARE(form->window().caption(), std::string("Тивирим"));
        form->window().setCaption("Тивирим. Король игры Игрок- 12 очков");
        QCOMPARE(window->windowTitle(), QStringLiteral("Тивирим. Король игры Игрок- 12 очков"));
    }

    // Every control stands at its place and size in twips divided by 15,
    // the images partly above the client area.
    void controlsStandAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::newRow("cmdPole11") << "cmdPole11" << QRect(32, 424, 65, 57);
        QTest::newRow("cmd88") << "cmd88" << QRect(480, 32, 65, 57);
        QTest::newRow("txtPole") << "txtPole" << QRect(552, 32, 81, 64);
        QTest::newRow("hsbDist") << "hsbDist" << QRect(552, 120, 185, 17);
        QTest::newRow("lblVert") << "lblVert" << QRect(0, 32, 33, 449);
        QTest::newRow("lblGor") << "lblGor" << QRect(0, 480, 545, 65);
        QTest::newRow("cmdExit") << "cmdExit" << QRect(712, 464, 65, 57);
        QTest::newRow("imgdog") << "imgdog" << QRect(512, -8, 47, 47);
        QTest::newRow("imgbanan") << "imgbanan" << QRect(8, -8, 40, 40);
    }
    void controlsStandAtTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QCOMPARE(part(*form, name.toLatin1().constData())->geometry(), place);
    }

    // Fonts are bold sans-serif faces with Cyrillic letters, sized in pixels
    // at 20/15 of their points.
    void fontsAreBoldAndSizedInPixels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixels");
        QTest::newRow("36 pt text box") << "txtPole" << 48;
        QTest::newRow("36 pt label") << "lblVert" << 48;
        QTest::newRow("18 pt square") << "cmdPole11" << 24;
        QTest::newRow("13.5 pt label") << "lblLavel" << 18;
        QTest::newRow("13.5 pt check box") << "chkRotate" << 18;
        QTest::newRow("12 pt game button") << "cmdStart" << 16;
        QTest::newRow("9.75 pt exit button") << "cmdExit" << 13;
    }
    void fontsAreBoldAndSizedInPixels()
    {
        QFETCH(QString, name);
        QFETCH(int, pixels);
        const QFont font = part(*form, name.toLatin1().constData())->font();
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(font.styleHint(), QFont::SansSerif);
        const QFontInfo shown(font);
        QVERIFY(shown.bold());
        QCOMPARE(shown.pixelSize(), pixels);
        QVERIFY(QFontMetrics(font).inFont(QChar(0x0416)));  // Ж
    }

    // Back colours are the table's exact RGB, drawn flat: the same value at
    // a corner and, for the empty squares, in the middle.
    void backColoursAreExact_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("middle");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("dark square, corner") << "cmdPole11" << false << QColor(192, 64, 0);
        QTest::newRow("dark square, middle") << "cmdPole11" << true << QColor(192, 64, 0);
        QTest::newRow("light square, corner") << "cmd21" << false << QColor(255, 255, 0);
        QTest::newRow("light square, middle") << "cmd21" << true << QColor(255, 255, 0);
        QTest::newRow("cmdStart") << "cmdStart" << false << QColor(0, 255, 255);
        QTest::newRow("cmdEiler") << "cmdEiler" << false << QColor(255, 192, 128);
        QTest::newRow("cmdExit") << "cmdExit" << false << QColor(255, 255, 128);
        QTest::newRow("cmdBlack, hidden") << "cmdBlack" << true << QColor(0, 0, 0);
        QTest::newRow("cmdWhite, hidden") << "cmdWhite" << true << QColor(255, 255, 255);
        QTest::newRow("lblLavel") << "lblLavel" << false << QColor(0, 255, 255);
        QTest::newRow("lblResult") << "lblResult" << false << QColor(255, 224, 192);
        QTest::newRow("optVkl") << "optVkl" << false << QColor(255, 224, 192);
        QTest::newRow("chkRotate") << "chkRotate" << false << QColor(255, 224, 192);
    }
    void backColoursAreExact()
    {
        QFETCH(QString, name);
        QFETCH(bool, middle);
        QFETCH(QColor, colour);
        QWidget* widget = part(*form, name.toLatin1().constData());
        // The bottom-right corner, inside the border and away from the caption.
        const QPoint at = middle ? widget->rect().center()
                                 : QPoint(widget->width() - 3, widget->height() - 3);
        QCOMPARE(pixelOf(widget, at), colour);
    }

    // The coordinate labels are opaque in the system's button colour; the
    // standard button keeps the system's colours.
    void systemColoursStay()
    {
        const QColor buttonFace = QApplication::palette().color(QPalette::Button);
        for (const char* name : {"lblGor", "lblVert"}) {
            auto* label = part<QLabel>(*form, name);
            QVERIFY(label->autoFillBackground());
            QCOMPARE(pixelOf(label, QPoint(label->width() - 3, label->height() - 3)), buttonFace);
        }
        auto* standard = part<QPushButton>(*form, "cmdBlackWhite");
        QVERIFY(standard->styleSheet().isEmpty());
        QCOMPARE(standard->palette().color(QPalette::Button), buttonFace);
    }

    // The window shows the background picture from its top-left corner
    // wherever no control covers it.
    void windowShowsTheBackgroundPicture_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::newRow("above the board") << QPoint(300, 20);
        QTest::newRow("below the files") << QPoint(600, 555);
        QTest::newRow("right edge") << QPoint(785, 300);
    }
    void windowShowsTheBackgroundPicture()
    {
        QFETCH(QPoint, at);
        const QImage picture(QStringLiteral(":/pictures/background"));
        QCOMPARE(picture.size(), QSize(800, 600));
        QCOMPARE(pixelOf(form->widget(), at), picture.pixelColor(at));
    }

    // The race images show their pictures stretched to their size, with
    // transparency.
    void imagesShowTheirPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("imgbanan") << "imgbanan";
        QTest::newRow("imgdog") << "imgdog";
        QTest::newRow("imgakula") << "imgakula";
    }
    void imagesShowTheirPictures()
    {
        QFETCH(QString, name);
        auto* image = part<QLabel>(*form, name.toLatin1().constData());
        QVERIFY(image->hasScaledContents());
        const QPixmap pixmap = image->pixmap();
        QVERIFY(!pixmap.isNull());
        QVERIFY(pixmap.hasAlphaChannel());
        QVERIFY(!image->autoFillBackground());
        // Later controls stack above the images: the images come first.
        QVERIFY(form->widget()->children().indexOf(image) <
                form->widget()->children().indexOf(part(*form, "cmdPole11")));
    }

    // The column of row numbers shows one number a line from the top; the
    // row of file letters keeps its blanks on one line.
    void coordinateLabelsLayOutTheirCaptions()
    {
        auto* vert = part<QLabel>(*form, "lblVert");
        QCOMPARE(vert->text(), QStringLiteral("8 7 6 5 4 3 2 1"));
        QVERIFY(vert->wordWrap());
        QVERIFY(vert->alignment() & Qt::AlignTop);
        const QFontMetrics metrics(vert->font());
        const QRect lines = metrics.boundingRect(vert->contentsRect(), Qt::TextWordWrap | Qt::AlignTop,
                                                 vert->text());
        QCOMPARE(lines.height() / metrics.lineSpacing(), 8);
        QVERIFY(lines.height() <= vert->height());

        auto* gor = part<QLabel>(*form, "lblGor");
        QCOMPARE(gor->text(), QStringLiteral("    a   b   c  d   e   f   g   h"));
        QCOMPARE(gor->textFormat(), Qt::PlainText);
        QVERIFY(!gor->wordWrap());
        QVERIFY(gor->alignment() & Qt::AlignLeft);
        QVERIFY(part<QLabel>(*form, "lblKoord")->alignment() & Qt::AlignHCenter);
        QVERIFY(part<QLineEdit>(*form, "txtPole")->alignment() & Qt::AlignHCenter);
    }

    // Captions and texts pass between the logic's UTF-8 and the widgets
    // unchanged.
    void captionsKeepTheirLetters()
    {
        form->label("lblDist").setCaption("ДИСТАНЦИЯ  64");
        QCOMPARE(part<QLabel>(*form, "lblDist")->text(), QStringLiteral("ДИСТАНЦИЯ  64"));
        QCOMPARE(form->label("lblDist").caption(), std::string("ДИСТАНЦИЯ  64"));
        form->commandButton("cmdPole11").setCaption("ж1");
        QCOMPARE(part<QPushButton>(*form, "cmdPole11")->text(), QStringLiteral("ж1"));
        QCOMPARE(form->commandButton("cmdStart").caption(), std::string("Игра \"Нажми на поле\""));
        form->textBox("txtPole").setText("Ёё");
        QCOMPARE(part<QLineEdit>(*form, "txtPole")->text(), QStringLiteral("Ёё"));
        QCOMPARE(form->textBox("txtPole").text(), std::string("Ёё"));
    }

    // A control's visibility is its own flag, known before the window is
    // first shown.
    void visibilityIsKnownBeforeShow()
    {
        QVERIFY(!form->widget()->isVisible());
        QVERIFY(form->commandButton("cmdStart").visible());
        QVERIFY(!form->commandButton("cmdBlack").visible());
        form->commandButton("cmdBlack").setVisible(true);
        QVERIFY(form->commandButton("cmdBlack").visible());
        form->label("lblKoord").setVisible(false);
        QVERIFY(!form->label("lblKoord").visible());
        showForm();
        QVERIFY(part(*form, "cmdBlack")->isVisible());
        QVERIFY(!part(*form, "lblKoord")->isVisible());
        QVERIFY(!part(*form, "cmdWhite")->isVisible());
    }

    // A command button's Click handler runs for the player's click.
    void buttonClickRunsItsHandler()
    {
        showForm();
        int clicks = 0;
        form->commandButton("cmd55").setClickHandler([&] { ++clicks; });
        QTest::mouseClick(part(*form, "cmd55"), Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    // A button shows a picture beside its caption and can drop it again.
    void buttonShowsAndDropsAPicture()
    {
        auto picture = tivirim::qt::QtPicture::read(QStringLiteral(TIVIRIM_ASSETS "/Night.ico"));
        QVERIFY(picture != nullptr);
        auto* button = part<QPushButton>(*form, "cmd34");
        form->commandButton("cmd34").setCaption("c4");
        form->commandButton("cmd34").setPicture(picture);
        QVERIFY(form->commandButton("cmd34").hasPicture());
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->text(), QStringLiteral("c4"));
        QVERIFY(button->iconSize().width() <= 32 && button->iconSize().height() <= 32);
        form->commandButton("cmd34").setPicture(nullptr);
        QVERIFY(!form->commandButton("cmd34").hasPicture());
        QVERIFY(button->icon().isNull());
    }

    // Setting a text box's text raises Change inside the call, once, and only
    // when the text differs.
    void textBoxRaisesChangeOnlyForANewText_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("changes");
        QTest::newRow("same text twice") << "e4" << "e4" << 1;
        QTest::newRow("two texts") << "e4" << "d5" << 2;
        QTest::newRow("empty box set empty") << "" << "" << 0;
        QTest::newRow("Cyrillic, same") << "Ход" << "Ход" << 1;
    }
    void textBoxRaisesChangeOnlyForANewText()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, changes);
        tivirim::TextBox& box = form->textBox("txtKod");
        int raised = 0;
        std::string seen;
        box.setChangeHandler([&] {
            ++raised;
            seen = box.text();
        });
        box.setText(first.toStdString());
        if (!first.isEmpty()) {
            QCOMPARE(raised, 1);  // already inside the call
            QCOMPARE(seen, first.toStdString());
        }
        box.setText(second.toStdString());
        QCOMPARE(raised, changes);
        QCOMPARE(box.text(), second.toStdString());
    }

    // Each key the player types into a text box raises Change.
    void typingRaisesChange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("digits") << "12";
        QTest::newRow("Cyrillic") << "Жук";
    }
    void typingRaisesChange()
    {
        QFETCH(QString, typed);
        showForm();
        tivirim::TextBox& box = form->textBox("txtResult");
        int raised = 0;
        box.setChangeHandler([&] { ++raised; });
        auto* edit = part<QLineEdit>(*form, "txtResult");
        edit->setFocus();
        typeText(edit, typed);
        QCOMPARE(raised, typed.size());
        QCOMPARE(box.text(), typed.toStdString());
    }

    // A Change handler may set its own box's text; that raises Change again
    // from inside.
    void changeHandlerMaySetItsOwnBox()
    {
        tivirim::TextBox& box = form->textBox("txtPole");
        std::string order;
        box.setChangeHandler([&] {
            order += box.text() + ";";
            if (box.text() == "99")
                box.setText("--");
        });
        box.setText("99");
        QCOMPARE(order, std::string("99;--;"));
        QCOMPARE(box.text(), std::string("--"));
        QCOMPARE(part<QLineEdit>(*form, "txtPole")->text(), QStringLiteral("--"));
    }

    // Scroll bars keep the table's range and steps, SmallChange 10 and
    // LargeChange 1 of hsbDist included.
    void scrollBarsKeepTheirRangeAndSteps_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("small");
        QTest::addColumn<int>("large");
        QTest::addColumn<int>("value");
        QTest::newRow("hsbLavel") << "hsbLavel" << 1 << 10 << 1 << 1 << 10;
        QTest::newRow("hsbDist") << "hsbDist" << 10 << 120 << 10 << 1 << 120;
    }
    void scrollBarsKeepTheirRangeAndSteps()
    {
        QFETCH(QString, name);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, small);
        QFETCH(int, large);
        QFETCH(int, value);
        const QByteArray key = name.toLatin1();
        auto* bar = part<QScrollBar>(*form, key.constData());
        QCOMPARE(bar->orientation(), Qt::Horizontal);
        QCOMPARE(bar->minimum(), minimum);
        QCOMPARE(bar->maximum(), maximum);
        QCOMPARE(bar->singleStep(), small);
        QCOMPARE(bar->pageStep(), large);
        QCOMPARE(form->scrollBar(key.constData()).value(), value);
    }

    // An arrow click, a trough click or a key raises Change once, with the
    // new value already in place; a move that changes nothing raises none.
    void scrollBarRaisesChangeOncePerMove_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("changes");
        QTest::newRow("left arrow, level") << "hsbLavel" << "sub-line" << 0 << 9 << 1;
        QTest::newRow("left arrow, distance") << "hsbDist" << "sub-line" << 0 << 110 << 1;
        QTest::newRow("right arrow at the end") << "hsbDist" << "add-line" << 0 << 120 << 0;
        QTest::newRow("trough, distance") << "hsbDist" << "sub-page" << 0 << 119 << 1;
        QTest::newRow("key Left") << "hsbLavel" << "key" << int(Qt::Key_Left) << 9 << 1;
        QTest::newRow("key Home") << "hsbDist" << "key" << int(Qt::Key_Home) << 10 << 1;
        QTest::newRow("key Right at the end") << "hsbLavel" << "key" << int(Qt::Key_Right) << 10 << 0;
        QTest::newRow("key Up") << "hsbLavel" << "key" << int(Qt::Key_Up) << 9 << 1;
        QTest::newRow("key Page Up") << "hsbDist" << "key" << int(Qt::Key_PageUp) << 119 << 1;
        QTest::newRow("key End at the end") << "hsbDist" << "key" << int(Qt::Key_End) << 120 << 0;
    }
    void scrollBarRaisesChangeOncePerMove()
    {
        QFETCH(QString, name);
        QFETCH(QString, how);
        QFETCH(int, key);
        QFETCH(int, value);
        QFETCH(int, changes);
        showForm();
        const QByteArray control = name.toLatin1();
        tivirim::ScrollBar& bar = form->scrollBar(control.constData());
        auto* widget = part<QScrollBar>(*form, control.constData());
        int raised = 0;
        int seen = -1;
        bar.setChangeHandler([&] {
            ++raised;
            seen = bar.value();
        });
        if (how == "key") {
            QTest::keyClick(widget, Qt::Key(key));
        } else {
            const QStyle::SubControl subControl = how == "sub-line" ? QStyle::SC_ScrollBarSubLine
                                                : how == "add-line" ? QStyle::SC_ScrollBarAddLine
                                                                    : QStyle::SC_ScrollBarSubPage;
            const QRect where = scrollBarPart(widget, subControl);
            QVERIFY(!where.isEmpty());
            QTest::mouseClick(widget, Qt::LeftButton, {}, where.center());
        }
        QCOMPARE(raised, changes);
        QCOMPARE(int(bar.value()), value);
        if (changes > 0)
            QCOMPARE(seen, value);
    }

    // Dragging the thumb raises Change once, on release, and only when the
    // value ends up different.
    void scrollBarDragRaisesChangeOnRelease_data()
    {
        QTest::addColumn<QList<int>>("moves");
        QTest::addColumn<int>("changes");
        QTest::newRow("drag to the left") << QList<int>{-20, -40, -60, -80, -100} << 1;
        QTest::newRow("drag and back") << QList<int>{-30, -60, -30, 0} << 0;
    }
    void scrollBarDragRaisesChangeOnRelease()
    {
        QFETCH(QList<int>, moves);
        QFETCH(int, changes);
        showForm();
        tivirim::ScrollBar& bar = form->scrollBar("hsbDist");
        auto* widget = part<QScrollBar>(*form, "hsbDist");
        int raised = 0;
        bar.setChangeHandler([&] { ++raised; });
        const QPoint start = scrollBarPart(widget, QStyle::SC_ScrollBarSlider).center();
        sendMouse(widget, QEvent::MouseButtonPress, start);
        QVERIFY(widget->isSliderDown());
        QSet<int> passed;
        for (int dx : moves) {
            sendMouse(widget, QEvent::MouseMove, start + QPoint(dx, 0));
            passed.insert(widget->value());
        }
        QCOMPARE(raised, 0);
        QVERIFY(passed.size() > 1);  // the value followed the thumb
        sendMouse(widget, QEvent::MouseButtonRelease, start + QPoint(moves.last(), 0));
        QCOMPARE(raised, changes);
        QCOMPARE(bar.value() != 120, changes == 1);
    }

    // The check box reads 0 or 1, and its Click handler sees the value the
    // player's click has already set.
    void checkBoxClickSeesTheNewValue()
    {
        showForm();
        tivirim::CheckBox& box = form->checkBox("chkRotate");
        QCOMPARE(int(box.value()), 0);
        std::vector<int> seen;
        box.setClickHandler([&] { seen.push_back(box.value()); });
        QTest::mouseClick(part(*form, "chkRotate"), Qt::LeftButton);
        QTest::mouseClick(part(*form, "chkRotate"), Qt::LeftButton);
        QCOMPARE(seen, (std::vector<int>{1, 0}));
        QCOMPARE(int(box.value()), 0);
    }

    // The two option buttons are one group: the player's click selects one
    // and clears the other, and raises only the clicked one's Click.
    void optionClickSelectsOneOfTheGroup()
    {
        showForm();
        tivirim::OptionButton& on = form->optionButton("optVkl");
        tivirim::OptionButton& off = form->optionButton("optVykl");
        QVERIFY(on.value());
        QVERIFY(!off.value());
        int onClicks = 0;
        int offClicks = 0;
        on.setClickHandler([&] { ++onClicks; });
        off.setClickHandler([&] {
            ++offClicks;
            QVERIFY(!on.value());
        });
        QTest::mouseClick(part(*form, "optVykl"), Qt::LeftButton);
        QVERIFY(off.value());
        QVERIFY(!on.value());
        QCOMPARE(offClicks, 1);
        QCOMPARE(onClicks, 0);
    }

    // Setting an option from the logic selects or clears it without a Click;
    // selecting one clears the other, and both may be clear.
    void optionSetFromCodeRaisesNoClick_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("vkl");
        QTest::addColumn<bool>("vykl");
        QTest::newRow("select optVykl") << "optVykl" << true << false << true;
        QTest::newRow("select optVkl again") << "optVkl" << true << true << false;
        QTest::newRow("clear optVkl") << "optVkl" << false << false << false;
        QTest::newRow("clear optVykl, already clear") << "optVykl" << false << true << false;
    }
    void optionSetFromCodeRaisesNoClick()
    {
        QFETCH(QString, name);
        QFETCH(bool, selected);
        QFETCH(bool, vkl);
        QFETCH(bool, vykl);
        int clicks = 0;
        form->optionButton("optVkl").setClickHandler([&] { ++clicks; });
        form->optionButton("optVykl").setClickHandler([&] { ++clicks; });
        form->optionButton(name.toStdString()).setValue(selected);
        QCOMPARE(form->optionButton("optVkl").value(), vkl);
        QCOMPARE(form->optionButton("optVykl").value(), vykl);
        QCOMPARE(clicks, 0);
        // The group stays exclusive afterwards.
        form->optionButton("optVykl").setValue(true);
        form->optionButton("optVkl").setValue(true);
        QVERIFY(!form->optionButton("optVykl").value());
    }

    // An image's Left is kept in twips as set, and the picture moves to the
    // nearest pixel.
    void imageLeftIsKeptInTwips_data()
    {
        QTest::addColumn<float>("left");
        QTest::addColumn<int>("x");
        QTest::newRow("whole pixels") << 7680.0f << 512;
        QTest::newRow("fraction, down") << 7686.25f << 512;
        QTest::newRow("fraction, up") << 7688.5f << 513;
        QTest::newRow("left of the window") << -30.0f << -2;
    }
    void imageLeftIsKeptInTwips()
    {
        QFETCH(float, left);
        QFETCH(int, x);
        form->image("imgdog").setLeft(left);
        QCOMPARE(form->image("imgdog").left(), left);
        QCOMPARE(part(*form, "imgdog")->pos(), QPoint(x, -8));
    }

    // Timers have the table's interval, start and stop with Enabled and
    // tick into their handler.
    void timersFollowEnabled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("interval");
        QTest::newRow("tmrMyTimer") << "tmrMyTimer" << 1000;
        QTest::newRow("tmrMyTimer2") << "tmrMyTimer2" << 100;
    }
    void timersFollowEnabled()
    {
        QFETCH(QString, name);
        QFETCH(int, interval);
        const QByteArray control = name.toLatin1();
        auto* qtimer = part<QTimer>(*form, control.constData());
        tivirim::Timer& timer = form->timer(control.constData());
        QCOMPARE(qtimer->interval(), interval);
        QCOMPARE(qtimer->timerType(), Qt::PreciseTimer);
        QVERIFY(!timer.enabled());
        int ticks = 0;
        timer.setTimerHandler([&] { ++ticks; });
        timer.setEnabled(true);
        QVERIFY(timer.enabled());
        QVERIFY(qtimer->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(ticks > 0, interval * 10);
        timer.setEnabled(false);
        QVERIFY(!timer.enabled());
        QVERIFY(!qtimer->isActive());
    }

    // Looking up an unknown name, or a name of another kind, throws.
    void unknownControlsThrow()
    {
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, form->commandButton("cmdNone"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, form->label("cmdStart"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, form->timer("txtPole"));
    }

    // The Load handler runs once, however often it is raised.
    void loadRunsOnce()
    {
        int loads = 0;
        form->window().setLoadHandler([&] { ++loads; });
        form->raiseLoad();
        form->raiseLoad();
        QCOMPARE(loads, 1);
    }
};

QTEST_MAIN(QtControlsTest)
#include "qt_controls_test.moc"
