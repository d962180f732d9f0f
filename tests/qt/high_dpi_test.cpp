// The window on a screen of a higher pixel ratio, offscreen at 200 %: the
// race pictures, the knight on a square and the background show from their
// images at twice the size; at 100 % the window stays the same, pixel for
// pixel, as package/screenshot.png. And the installed game's rule for the
// knight's picture in the player's folder: only a copy of the first one
// shipped is made new.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "shell/qt/player_folder.h"
#include "shell/qt/qt_game.h"
#include "shell/qt/qt_picture.h"
#include "shell/qt/qt_toolkit.h"
#include "tests/qt/qt_test_support.h"

using tivirim::qt::testing::part;
using tivirim::qt::testing::contents;
using tivirim::qt::testing::put;
using tivirim::qt::testing::waitLimitMs;

namespace {

// Set in the environment of this test started again to show the window at
// 100 %: the file the window's picture is saved to.
const char* const windowAt100 = "TIVIRIM_TEST_WINDOW_AT_100";

// The game as it opens for a new player, at 100 %, grabbed from its screen
// as make screenshot grabs it.
int saveWindowAt100(const QString& file)
{
    static char name[] = "high_dpi_test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    QApplication application(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 2;
    tivirim::qt::QtGame game;
    game.form.raiseLoad();
    QWidget* window = game.form.widget();
    window->show();
    if (!QTest::qWaitForWindowExposed(window, waitLimitMs))
        return 3;
    return window->screen()->grabWindow(window->winId()).save(file) ? 0 : 4;
}

// The image of the file that is that many pixels wide (any, for 0).
QImage read(const QString& file, int width = 0)
{
    QImageReader reader(file);
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        if (width == 0 || reader.size().width() == width)
            return reader.read().convertToFormat(QImage::Format_ARGB32);
    }
    return {};
}

QImage asArgb(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Of the pixels where the picture is opaque, the share the grab shows off
// by more than 2 in some colour.
double offShare(const QImage& grab, const QImage& picture)
{
    long opaque = 0;
    long off = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qAlpha(p) != 255)
                continue;
            const QRgb g = grab.pixel(x, y);
            ++opaque;
            off += qAbs(qRed(g) - qRed(p)) > 2 || qAbs(qGreen(g) - qGreen(p)) > 2 || qAbs(qBlue(g) - qBlue(p)) > 2;
        }
    return opaque == 0 ? 1.0 : double(off) / double(opaque);
}

}  // namespace

class HighDpiTest : public QObject {
    Q_OBJECT

public:
    // At 200 %, unless started again to show the window at 100 %.
    static void initMain()
    {
        if (qEnvironmentVariableIsSet(windowAt100))
            std::exit(saveWindowAt100(qEnvironmentVariable(windowAt100)));
        qputenv("QT_SCALE_FACTOR", "2");
    }

private slots:
    // At 200 % each picture shows from its image at twice the size: where
    // that image is opaque, the window shows its colours, and not those of
    // today's picture scaled up (the race pictures from 32 px, the knight
    // from its 48 px image, the background doubled).
    void picturesShowFromTheirSharperImages_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("picture");
        QTest::newRow("dog") << "imgdog" << "dog";
        QTest::newRow("shark") << "imgakula" << "shark";
        QTest::newRow("banana") << "imgbanan" << "banana";
        QTest::newRow("knight on a square") << "cmd45" << "Night.ico";
        QTest::newRow("background") << "Form1" << "background";
    }
    void picturesShowFromTheirSharperImages()
    {
        QFETCH(QString, shown);
        QFETCH(QString, picture);
        QCOMPARE(QApplication::primaryScreen()->devicePixelRatio(), 2.0);
        tivirim::qt::QtForm form;
        form.widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.widget(), waitLimitMs));

        QImage grab;
        QImage sharp;
        QImage today;
        if (shown == "Form1") {
            // The form alone, without its controls.
            QPixmap drawn(form.widget()->size() * 2);
            drawn.setDevicePixelRatio(2);
            form.widget()->render(&drawn, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            grab = asArgb(drawn);
            sharp = read(TIVIRIM_ASSETS "/" + picture + "@2x.jpg").copy(grab.rect());
            today = read(TIVIRIM_ASSETS "/" + picture + ".jpg").copy(QRect(QPoint(), form.widget()->size()));
            today = today.scaled(grab.size());
        } else if (shown == "cmd45") {
            // Today's is the square with the first knight shipped.
            auto* square = part<QPushButton>(form, "cmd45");
            const QRect icon =
                QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, square->iconSize(), square->rect());
            const auto knightFrom = [&](const QString& file) {
                form.commandButton("cmd45").setPicture(tivirim::qt::QtPicture::read(file));
                return asArgb(square->grab()).copy(QRect(icon.topLeft() * 2, icon.size() * 2));
            };
            form.commandButton("cmd45").setCaption("");
            today = knightFrom(TIVIRIM_ASSETS "/src/" + picture);
            grab = knightFrom(TIVIRIM_ASSETS "/" + picture);
            sharp = read(TIVIRIM_ASSETS "/" + picture, 64);
        } else {
            auto* image = part<QLabel>(form, shown.toLatin1().constData());
            grab = asArgb(image->grab());
            sharp = read(TIVIRIM_ASSETS "/" + picture + "@2x.png");
            today = read(TIVIRIM_ASSETS "/" + picture + ".png")
                        .scaled(grab.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        QCOMPARE(grab.size(), sharp.size());
        QCOMPARE(today.size(), sharp.size());
        const double offSharp = offShare(grab, sharp);
        const double offToday = offShare(grab, today);
        QVERIFY2(offSharp == 0.0, qPrintable(QStringLiteral("%1 of the pixels off the sharper image").arg(offSharp)));
        QVERIFY2(offToday > 0.1, qPrintable(QStringLiteral("only %1 of the pixels off today's").arg(offToday)));
    }

    // At 100 % the window opens the same, pixel for pixel, as the README's
    // picture of it: this test started again without the scale shows it.
    void windowAt100IsTheScreenshot()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("window.png"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
        environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QString::fromLatin1(windowAt100), file);
        const auto game = tivirim::qt::testing::runThisProgramAgain(environment, QString(), 2 * waitLimitMs);
        QVERIFY2(game.ended, "the window at 100 % was not grabbed in time");
        QVERIFY2(game.exitedWell, game.errors.constData());
        const QImage now = QImage(file).convertToFormat(QImage::Format_RGB32);
        const QImage before = QImage(TIVIRIM_ASSETS "/../package/screenshot.png").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(now.size(), before.size());
        long differ = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                differ += now.pixel(x, y) != before.pixel(x, y);
        QCOMPARE(differ, 0L);
    }

    // The installed game puts the knight's picture in the player's folder
    // when none is there, and replaces a copy of the first one it shipped,
    // byte for byte, with today's. Anything else under that name stays as
    // it is: the player's own picture (even the first knight changed by one
    // byte), today's knight, and a link, which is never followed.
    void knightOfThePlayersFolder_data()
    {
        const QByteArray first = contents(TIVIRIM_ASSETS "/src/Night.ico");
        const QByteArray today = contents(TIVIRIM_ASSETS "/Night.ico");
        QByteArray changed = first;
        changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("none") << QByteArray() << false << today;
        QTest::newRow("the first knight shipped") << first << false << today;
        QTest::newRow("the player's own picture") << contents(TIVIRIM_ASSETS "/dog.png") << false
                                                  << contents(TIVIRIM_ASSETS "/dog.png");
        QTest::newRow("the first knight changed") << changed << false << changed;
        QTest::newRow("today's knight") << today << false << today;
        QTest::newRow("a link to the first knight") << first << true << first;
    }
    void knightOfThePlayersFolder()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, link);
        QFETCH(QByteArray, after);
        QVERIFY(contents(TIVIRIM_ASSETS "/src/Night.ico") != contents(TIVIRIM_ASSETS "/Night.ico"));
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString home = root.filePath(QStringLiteral("home"));
        const QString folder = home + QStringLiteral("/.local/share/tivirim");
        const QString knight = folder + QStringLiteral("/Night.ico");
        const QString elsewhere = root.filePath(QStringLiteral("elsewhere.ico"));
        QVERIFY(QDir().mkpath(folder));
        if (link) {
            put(elsewhere, before);
            QVERIFY(QFile::link(elsewhere, knight));
        } else if (!before.isNull()) {
            put(knight, before);
        }
        qputenv("HOME", home.toLocal8Bit());
        qunsetenv("XDG_DATA_HOME");
        {
            const tivirim::qt::PlayerFolder chosen(QStringLiteral(TIVIRIM_ASSETS));
            QDir::setCurrent(QDir::rootPath());
            QCOMPARE(chosen.path(), folder);
        }
        QCOMPARE(QFileInfo(knight).isSymLink(), link);
        QCOMPARE(contents(link ? elsewhere : knight), after);
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("Night.ico")});
    }
};

QTEST_MAIN(HighDpiTest)
#include "high_dpi_test.moc"
