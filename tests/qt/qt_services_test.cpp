// The services of the Qt window: dialogs, pictures, clock and the end of
// the program, run on the offscreen platform.
#include <memory>
#include <optional>
#include <string>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMenu>
#include <QStyleHints>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimer>

#include "shell/qt/application.h"
#include "shell/qt/qt_picture.h"
#include "shell/qt/qt_services.h"
#include "shell/qt/qt_toolkit.h"
#include "tests/qt/qt_test_support.h"

using tivirim::qt::QtForm;
using tivirim::qt::testing::part;
using tivirim::qt::testing::whenModalOpens;

class QtServicesTest : public QObject {
    Q_OBJECT

private:
    // «ОК», the Cyrillic letters О and К.
    const QString cyrillicOk = QString::fromUtf16(u"\u041E\u041A");

    // Qt's Russian translations loaded as the game loads them at its start;
    // false where they are not installed.
    static bool loadQtRussian()
    {
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm")))
            return false;
        static const bool loaded = [] {
            tivirim::qt::speakRussian();
            // The windows made before take the new language now, as the
            // game's, made after it, have it from the start.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            return true;
        }();
        return loaded;
    }
#define LOAD_QT_RUSSIAN()                                                                       \
    do {                                                                                        \
        if (!loadQtRussian())                                                                   \
            QSKIP("Qt's Russian translations (qt6-translations-l10n) are not installed here"); \
    } while (false)

    std::unique_ptr<QtForm> form;
    std::unique_ptr<tivirim::qt::QtDialogs> dialogs;
    std::unique_ptr<QTemporaryDir> folder;
    QString startFolder;

    // Makes the temporary folder the working directory.
    void workInFolder()
    {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        startFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder->path()));
    }

    static void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    static QByteArray bytesOf(const QString& name)
    {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            return "(unreadable)";
        return file.readAll();
    }

private slots:
    void init()
    {
        // Dialogs are answered at once here; the tests of the double-click
        // guard set the interval they need.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
        form = std::make_unique<QtForm>();
        dialogs = std::make_unique<tivirim::qt::QtDialogs>(*form);
        form->widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form->widget()));
    }

    void cleanup()
    {
        if (!startFolder.isEmpty())
            QDir::setCurrent(startFolder);
        startFolder.clear();
        folder.reset();
        dialogs.reset();
        form.reset();
    }

    // Style 48 shows a modal box over the window with the warning
    // (exclamation) icon and one OK button, which says «ОК» in Cyrillic
    // letters whether Qt's Russian translation is loaded or not.
    void messageBoxStyle48IsAWarningWithOneOk_data()
    {
        QTest::addColumn<bool>("translated");
        QTest::newRow("Qt's own words in English") << false;
        QTest::newRow("Qt's Russian translation loaded") << true;
    }
    void messageBoxStyle48IsAWarningWithOneOk()
    {
        QFETCH(bool, translated);
        if (translated)
            LOAD_QT_RUSSIAN();
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QAbstractButton*> buttons;
        QMessageBox::StandardButton only = QMessageBox::NoButton;
        QString okSays;
        QString title;
        QString text;
        QWidget* parent = nullptr;
        bool modal = false;
        whenModalOpens(form->widget(), [&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box != nullptr);
            icon = box->icon();
            buttons = box->buttons();
            only = box->standardButton(buttons.value(0));
            okSays = buttons.value(0)->text();
            title = box->windowTitle();
            text = box->text();
            parent = box->parentWidget();
            modal = box->isModal();
            box->button(QMessageBox::Ok)->click();
        });
        dialogs->messageBox("Не получилось! Попробуем ещё раз!", 48, "Сообщение");
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(only, QMessageBox::Ok);
        QCOMPARE(okSays, cyrillicOk);
        QCOMPARE(title, QStringLiteral("Сообщение"));
        QCOMPARE(text, QStringLiteral("Не получилось! Попробуем ещё раз!"));
        QCOMPARE(parent, form->widget());
        QVERIFY(modal);
    }

    // The input box shows its prompt and title and its buttons «ОК» (in
    // Cyrillic letters) and «Отмена», and gives back the typed text in
    // composed form, or an empty text when it is cancelled.
    void inputBoxGivesTheTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("answer");
        QTest::newRow("typed and accepted") << "Vasya" << true << "Vasya";
        QTest::newRow("Cyrillic name") << "Игрок" << true << "Игрок";
        QTest::newRow("nothing typed") << "" << true << "";
        QTest::newRow("typed and cancelled") << "Vasya" << false << "";
        QTest::newRow("base letters and combining marks")
            << QString::fromUtf8("Чи\u0306 Е\u0308жик") << true << QString::fromUtf8("Чй Ёжик");
    }
    void inputBoxGivesTheTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, answer);
        QString prompt;
        QString title;
        QStringList buttons;
        QString offered = "(none)";
        whenModalOpens(form->widget(), [&](QWidget* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            QVERIFY(input != nullptr);
            prompt = input->labelText();
            title = input->windowTitle();
            for (const QPushButton* button : input->findChildren<QPushButton*>())
                buttons << button->text();
            auto* edit = input->findChild<QLineEdit*>();
            QVERIFY(edit != nullptr);
            offered = edit->text();
            tivirim::qt::testing::typeText(edit, typed);
            if (accepted)
                input->accept();
            else
                input->reject();
        });
        const std::string result
            = dialogs->inputBox("Новый король игры, введите Ваше имя", "Ура новому королю игры!!!");
        QCOMPARE(QString::fromStdString(result), answer);
        QCOMPARE(prompt, QStringLiteral("Новый король игры, введите Ваше имя"));
        QCOMPARE(title, QStringLiteral("Ура новому королю игры!!!"));
        buttons.sort();
        QCOMPARE(buttons, QStringList({cyrillicOk, QStringLiteral("Отмена")}));
        QCOMPARE(offered, QString());
    }

    // The input box may open holding a name, shown in its line and chosen
    // whole, so that Return keeps it and typing replaces it; End and typing
    // adds to it. An ampersand in it is a letter like any other.
    void inputBoxOffersAName_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("keys");  // "E": End before typing
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::newRow("kept") << "Аня" << "" << "" << "Аня";
        QTest::newRow("typed over") << "Аня" << "" << "Боря" << "Боря";
        QTest::newRow("added to") << "Аня" << "E" << " П." << "Аня П.";
        QTest::newRow("an ampersand") << "Том & Джерри" << "" << "" << "Том & Джерри";
    }
    void inputBoxOffersAName()
    {
        QFETCH(QString, offered);
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QString shown = "(none)";
        whenModalOpens(form->widget(), [&](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>();
            QVERIFY(edit != nullptr);
            shown = edit->text();
            if (keys == QLatin1String("E"))
                QTest::keyClick(edit, Qt::Key_End);
            tivirim::qt::testing::typeText(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        const std::string result = dialogs->inputBox("Новый король игры, введите Ваше имя",
                                                     "Ура новому королю игры!!!", offered.toStdString());
        QCOMPARE(shown, offered);
        QCOMPARE(QString::fromStdString(result), answer);
    }

    // With Qt's Russian translations installed, Qt's own words are Russian:
    // the cancel button of a dialog, a line's context menu.
    void qtSpeaksRussian()
    {
        LOAD_QT_RUSSIAN();
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
        QLineEdit line;
        std::unique_ptr<QMenu> menu(line.createStandardContextMenu());
        QStringList words;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                words << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(words.contains(QStringLiteral("Копировать")), qPrintable(words.join(QStringLiteral(", "))));
    }

    // No timer tick reaches the logic while a dialog is open, whether the
    // logic opened it from a click or from another timer's tick, and the
    // ticks that fell in that time are dropped, not delivered afterwards.
    void timersAreSilentWhileADialogIsOpen_data()
    {
        QTest::addColumn<bool>("fromTick");
        QTest::addColumn<bool>("inputBox");
        QTest::newRow("message box") << false << false;
        QTest::newRow("input box") << false << true;
        QTest::newRow("message box from a tick") << true << false;
    }
    void timersAreSilentWhileADialogIsOpen()
    {
        QFETCH(bool, fromTick);
        QFETCH(bool, inputBox);
        int ticks = 0;
        form->timer("tmrMyTimer2").setTimerHandler([&] { ++ticks; });
        // A plain timer of the same interval shows that time did pass.
        QTimer witness;
        witness.setInterval(part<QTimer>(*form, "tmrMyTimer2")->interval());
        int witnessed = 0;
        QObject::connect(&witness, &QTimer::timeout, &witness, [&] { ++witnessed; });

        int before = -1;
        int after = -1;
        int afterEvents = -1;
        auto openDialog = [&] {
            before = ticks;
            witness.start();
            whenModalOpens(form->widget(), [&](QWidget* dialog) {
                auto* closer = new QTimer(dialog);
                QObject::connect(closer, &QTimer::timeout, dialog, [&witnessed, dialog] {
                    if (witnessed >= 3)
                        qobject_cast<QDialog*>(dialog)->accept();
                });
                closer->start(5);
            });
            if (inputBox)
                dialogs->inputBox("Имя", "Рекорд");
            else
                dialogs->messageBox("Время вышло", 48, "Сообщение");
            after = ticks;
            witness.stop();
            QCoreApplication::processEvents();
            afterEvents = ticks;
        };

        form->timer("tmrMyTimer2").setEnabled(true);
        if (fromTick) {
            form->timer("tmrMyTimer").setTimerHandler([&] {
                if (before < 0)
                    openDialog();
            });
            form->timer("tmrMyTimer").setEnabled(true);
            QTRY_VERIFY(after >= 0);
            form->timer("tmrMyTimer").setEnabled(false);
        } else {
            openDialog();
        }
        QVERIFY(witnessed >= 3);
        QCOMPARE(after, before);
        // At most one tick may fall due at once; the dropped ones never come.
        QVERIFY(afterEvents <= before + 1);
        // Afterwards the timer ticks again.
        QTRY_VERIFY(ticks > afterEvents);
    }

    // Ending the program, by the logic or by the window's close button,
    // quits the event loop, hides the window and stops every timer; no event
    // reaches a handler afterwards.
    void endStopsEverything_data()
    {
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("Program::end") << false;
        QTest::newRow("close button") << true;
    }
    void endStopsEverything()
    {
        QFETCH(bool, closeButton);
        tivirim::qt::QtProgram program(*form);
        int handled = 0;
        auto count = [&] { ++handled; };
        form->commandButton("cmdStart").setClickHandler(count);
        form->textBox("txtPole").setChangeHandler(count);
        form->scrollBar("hsbLavel").setChangeHandler(count);
        form->checkBox("chkRotate").setClickHandler(count);
        form->optionButton("optVykl").setClickHandler(count);
        form->timer("tmrMyTimer").setTimerHandler(count);
        form->timer("tmrMyTimer2").setTimerHandler(count);
        form->timer("tmrMyTimer").setEnabled(true);
        form->timer("tmrMyTimer2").setEnabled(true);

        QTimer::singleShot(0, form->widget(), [&] {
            if (closeButton)
                form->widget()->close();
            else
                program.end();
        });
        QCOMPARE(QCoreApplication::exec(), 0);

        QVERIFY(form->ended());
        QVERIFY(!form->widget()->isVisible());
        QVERIFY(!part<QTimer>(*form, "tmrMyTimer")->isActive());
        QVERIFY(!part<QTimer>(*form, "tmrMyTimer2")->isActive());
        form->timer("tmrMyTimer2").setEnabled(true);
        QVERIFY(!form->timer("tmrMyTimer2").enabled());

        part<QPushButton>(*form, "cmdStart")->click();
        form->textBox("txtPole").setText("e4");
        part<QScrollBar>(*form, "hsbLavel")->triggerAction(QAbstractSlider::SliderSingleStepSub);
        part<QAbstractButton>(*form, "chkRotate")->click();
        part<QAbstractButton>(*form, "optVykl")->click();
        bool opened = false;
        whenModalOpens(form->widget(), [&](QWidget* dialog) {
            opened = true;
            dialog->close();
        });
        dialogs->messageBox("Выход", 48, "Сообщение");
        QVERIFY(!opened);
        QCOMPARE(handled, 0);
    }

    // Pictures load from the working directory; an empty name, a missing
    // file, a folder or a file that is no picture give none.
    void pictureLoaderGivesNoneForNonPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("the knight") << "Night.ico" << true;
        QTest::newRow("empty name") << "" << false;
        QTest::newRow("missing file") << "Missing.ico" << false;
        QTest::newRow("text named .ico") << "Text.ico" << false;
        QTest::newRow("text file") << "notes.txt" << false;
        QTest::newRow("folder") << "pictures" << false;
        QTest::newRow("a pipe, never waited on") << "Pipe.ico" << false;
        QTest::newRow("a link to the knight") << "Link.ico" << true;
    }
    void pictureLoaderGivesNoneForNonPictures()
    {
        QFETCH(QString, name);
        QFETCH(bool, loaded);
        workInFolder();
        QVERIFY(QFile::copy(QStringLiteral(TIVIRIM_ASSETS "/Night.ico"), "Night.ico"));
        writeBytes("Text.ico", "not a picture\r\n");
        writeBytes("notes.txt", "0\r\n");
        QVERIFY(QDir().mkdir("pictures"));
        QCOMPARE(::mkfifo("Pipe.ico", 0644), 0);
        QVERIFY(QFile::link("Night.ico", "Link.ico"));

        tivirim::qt::QtPictureLoader loader;
        const tivirim::PicturePtr picture = loader.loadPicture(name.toStdString());
        QCOMPARE(picture != nullptr, loaded);
        if (loaded) {
            const auto* shown = dynamic_cast<const tivirim::qt::QtPicture*>(picture.get());
            QVERIFY(shown != nullptr);
            QVERIFY(!shown->icon().isNull());
            QVERIFY(shown->pixmap().hasAlphaChannel());
            // It shows on a square.
            form->commandButton("cmd45").setPicture(picture);
            QVERIFY(!part<QPushButton>(*form, "cmd45")->icon().isNull());
        }
    }

    // The knight, read at every move, is one picture while its file stays
    // as it is, so a long game holds one copy of it; a file changed, or
    // gone, or turned into a folder, is read afresh.
    void pictureReadAgainUnlessChanged()
    {
        workInFolder();
        QVERIFY(QFile::copy(QStringLiteral(TIVIRIM_ASSETS "/Night.ico"), "Night.ico"));
        tivirim::qt::QtPictureLoader loader;
        const tivirim::PicturePtr first = loader.loadPicture("Night.ico");
        QVERIFY(first != nullptr);
        QCOMPARE(loader.loadPicture("Night.ico"), first);

        // Another picture put in its place, by copy and rename.
        QVERIFY(QFile::copy(QStringLiteral(TIVIRIM_ASSETS "/dog.png"), "new.png"));
        QVERIFY(QFile::remove("Night.ico"));
        QVERIFY(QFile::rename("new.png", "Night.ico"));
        const tivirim::PicturePtr second = loader.loadPicture("Night.ico");
        QVERIFY(second != nullptr && second != first);
        QCOMPARE(dynamic_cast<const tivirim::qt::QtPicture*>(second.get())->pixmap().size(), QSize(32, 32));
        QCOMPARE(loader.loadPicture("Night.ico"), second);

        QVERIFY(QFile::remove("Night.ico"));
        QCOMPARE(loader.loadPicture("Night.ico"), tivirim::PicturePtr());
        QVERIFY(QDir().mkdir("Night.ico"));
        QCOMPARE(loader.loadPicture("Night.ico"), tivirim::PicturePtr());
    }

    // The clock gives the minutes and the seconds of the local time, two
    // digits each.
    void clockGivesTwoDigitReadings()
    {
        tivirim::qt::QtClock clock;
        const int before = QTime::currentTime().minute();
        const QString minutes = QString::fromStdString(clock.minutesText());
        const QString seconds = QString::fromStdString(clock.secondsText());
        const int after = QTime::currentTime().minute();
        const QRegularExpression twoDigits("^[0-5][0-9]$");
        QVERIFY(twoDigits.match(minutes).hasMatch());
        QVERIFY(twoDigits.match(seconds).hasMatch());
        QVERIFY(minutes.toInt() == before || minutes.toInt() == after);
    }
};

QTEST_MAIN(QtServicesTest)
#include "qt_services_test.moc"
