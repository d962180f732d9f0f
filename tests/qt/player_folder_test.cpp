// The game as the desktop meets it: its name, icon and menu entry; and the
// installed game's folder, the player's own data folder made with the
// knight's picture in it, or a temporary one, and the player told, when it
// cannot be made or written.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "shell/qt/application.h"
#include "shell/qt/player_folder.h"

using tivirim::qt::PlayerFolder;
using tivirim::qt::playerFolderPath;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class PlayerFolderTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QString data_;
    QString home_;

private slots:
    // The windows show the dog at every size the icon theme has, and the
    // desktop matches them to the menu entry tivirim.desktop.
    void applicationIconAndEntry()
    {
        tivirim::qt::nameTheApplication();
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("tivirim"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tivirim"));
        const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
        for (int size : {48, 64, 128, 256}) {
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
            QCOMPARE(QApplication::windowIcon().pixmap(size).size(), QSize(size, size));
        }
    }

    void init()
    {
        QVERIFY(root_.isValid());
        data_ = root_.filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(data_));
        put(data_ + QStringLiteral("/Night.ico"), "knight");
        home_ = root_.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home_));
        qputenv("HOME", home_.toLocal8Bit());
        qunsetenv("XDG_DATA_HOME");
        QVERIFY(QDir::setCurrent(root_.path()));
    }

    void cleanup()
    {
        QDir::setCurrent(QDir::rootPath());
        QDir(home_).removeRecursively();
        QFile::remove(root_.filePath(QStringLiteral("blocked")));
    }

    // The folder is $XDG_DATA_HOME/tivirim for an absolute data home, and
    // ~/.local/share/tivirim for none or a relative one.
    void whereThePlayersFolderIs_data()
    {
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QString>("folder");
        QTest::newRow("none") << QByteArray() << QStringLiteral("/.local/share/tivirim");
        QTest::newRow("absolute") << QByteArray("/somewhere/data") << QStringLiteral("/somewhere/data/tivirim");
        QTest::newRow("relative") << QByteArray("data") << QStringLiteral("/.local/share/tivirim");
    }
    void whereThePlayersFolderIs()
    {
        QFETCH(QByteArray, dataHome);
        QFETCH(QString, folder);
        if (!dataHome.isEmpty())
            qputenv("XDG_DATA_HOME", dataHome);
        const QString expected = folder.startsWith(QStringLiteral("/.local")) ? home_ + folder : folder;
        QCOMPARE(playerFolderPath(), expected);
    }

    // A fresh player's folder is made and played in, with the knight's
    // picture; a picture of the player's own already there is kept.
    void playsInThePlayersFolder()
    {
        const QString folder = home_ + QStringLiteral("/.local/share/tivirim");
        {
            const PlayerFolder chosen(data_);
            QCOMPARE(chosen.path(), folder);
            QCOMPARE(QDir::currentPath(), folder);
            QVERIFY(chosen.warning().isEmpty());
            QCOMPARE(contents(folder + QStringLiteral("/Night.ico")), QByteArray("knight"));
            QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                     QStringList{QStringLiteral("Night.ico")});
        }
        QVERIFY(QDir(folder).exists());  // kept, with the record to come
        put(folder + QStringLiteral("/Night.ico"), "my own knight");
        const PlayerFolder again(data_);
        QCOMPARE(contents(folder + QStringLiteral("/Night.ico")), QByteArray("my own knight"));
    }

    // A data folder that cannot be made: the game plays in a temporary
    // folder with the knight's picture, removed at the end, and the player
    // is told where the record could not be kept.
    void temporaryFolderWhenTheOwnCannotBeMade()
    {
        put(root_.filePath(QStringLiteral("blocked")), "a file, not a folder");
        qputenv("XDG_DATA_HOME", root_.filePath(QStringLiteral("blocked")).toLocal8Bit());
        QString temporary;
        {
            const PlayerFolder chosen(data_);
            temporary = chosen.path();
            QVERIFY(!temporary.startsWith(root_.path()));
            QCOMPARE(QDir::currentPath(), temporary);
            QCOMPARE(contents(temporary + QStringLiteral("/Night.ico")), QByteArray("knight"));
            QVERIFY(chosen.warning().contains(root_.filePath(QStringLiteral("blocked/tivirim"))));
            QVERIFY(chosen.warning().contains(QStringLiteral("рекорд в этот раз не сохранится")));
            QDir::setCurrent(root_.path());
        }
        QVERIFY(!QDir(temporary).exists());
    }
};

QTEST_MAIN(PlayerFolderTest)
#include "player_folder_test.moc"
