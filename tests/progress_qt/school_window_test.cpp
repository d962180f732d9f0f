// A school in the progress window, offscreen: the table of classes, a class
// opened from it and a child from that, the ways back, the period, the
// exports; and players' folders named after logins shown under the
// logins' full names. Every wait has a limit and fails.
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "journal/journal.h"
#include "progress/people.h"
#include "progress/qt/folder_reading.h"
#include "progress/qt/progress_window.h"
#include "progress/qt/qt_environment.h"
#include "progress/qt/school_table_model.h"
#include "progress/reading.h"
#include "progress/school.h"
#include "tests/progress_qt/dialog_answer.h"
#include "tests/progress_qt/window_support.h"

using namespace tivirim::progress;
namespace journal = tivirim::journal;
using tivirim::progress::qt::FolderReading;
using tivirim::progress::qt::ProgressWindow;
using Showing = ProgressWindow::Showing;

using namespace tivirim::progress::testing;

namespace {

QStringList column(const QTableView* table, int c)
{
    QStringList shown;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        shown << cell(table, row, c);
    return shown;
}

QStringList row(const QTableView* table, int r)
{
    QStringList shown;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        shown << cell(table, r, c);
    return shown;
}

QString heading(const ProgressWindow& window)
{
    return child<QLabel>(window, "heading")->text();
}

// Enter on a row, as a teacher opens it from the keyboard.
void enterOn(QTableView* table, int r)
{
    table->setFocus();
    table->setCurrentIndex(table->model()->index(r, 0));
    QTest::keyClick(table, Qt::Key_Return);
}

// A double click on a row: the second press comes as a double-click event.
void doubleClickOn(QTableView* table, int r)
{
    const QPoint middle = table->visualRect(table->model()->index(r, 0)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
    QMouseEvent twice(QEvent::MouseButtonDblClick, middle, table->viewport()->mapToGlobal(middle), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &twice);
}

void clickHeader(QTableView* table, int section)
{
    QHeaderView* header = table->horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
}

// Answers of «Нажми на поле» on a date, right of n right, one a second
// from hour:00 (UTC+3).
std::string answers(const std::string& id, int day, int hour, int n, int right)
{
    std::string lines;
    for (int i = 0; i < n; ++i)
        lines += id + "," + journal::formatTime(2026, 12, day, hour, 0, i, 0, 180) + ",click,1,20,0,1,answer,e4," +
                 (i < right ? "e4,e4,1" : "d5,d5,0") + ",900,,,\r\n";
    return lines;
}

bool put(const QString& path, const std::string& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// The school of the tests: 4а of Аня (3 of 4 right on 20.12) and Борис (1
// of 4 on 21.12); 4б of Вера (2 of 3 on 22.12) and Гоша, who has not
// played.
bool makeSchool(const QString& school)
{
    const std::string header = journal::headerLine();
    return put(school + "/4а/Аня/journal.csv", header + answers("00000000000000a1", 20, 10, 4, 3)) &&
           put(school + "/4а/Борис/journal.csv", header + answers("00000000000000b1", 21, 11, 4, 1)) &&
           put(school + "/4б/Вера/journal.csv", header + answers("00000000000000c1", 22, 12, 3, 2)) &&
           QDir().mkpath(school + "/4б/Гоша");
}

// A login of this machine whose full name differs from the login, read
// from /etc/passwd itself: the login and the name the program should show.
std::optional<std::pair<QString, QString>> loginWithFullName()
{
    std::ifstream in("/etc/passwd");
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ':');)
            fields.push_back(field);
        if (fields.size() < 5 || fields[0].empty())
            continue;
        std::string full = fields[4].substr(0, fields[4].find(','));
        const auto first = full.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        full = full.substr(first, full.find_last_not_of(' ') - first + 1);
        if (full != fields[0])
            return std::make_pair(QString::fromStdString(fields[0]), QString::fromStdString(full));
    }
    return std::nullopt;
}

}  // namespace

class SchoolWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void schoolClassChildAndBack();
    void sortByHeader_data();
    void sortByHeader();
    void periodCountsForTheSchoolBehind();
    void schoolExports();
    void classFolderIsNoSchool();
    void classOfSchoolIsAClass();
    void fullNames();

private:
    QTemporaryDir config_;
};

void SchoolWindowTest::initTestCase()
{
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    tivirim::progress::qt::speakRussian(*qApp);
}

// Every read of a test's window ends once the window has gone.
void SchoolWindowTest::cleanup()
{
    QVERIFY(FolderReading::waitForAll(limitMs));
}

// A school opens as its table of classes: each class's players, share of
// right answers of all of them, trend and last game. Enter or a double
// click opens a class's table, and a child's page from it; «К таблице
// класса» goes back to the class, «К таблице классов» to the school from
// the class and from a child's page alike.
void SchoolWindowTest::schoolClassChildAndBack()
{
    QTemporaryDir temp;
    const QString school = temp.filePath(QStringLiteral("школа"));
    QVERIFY(makeSchool(school));
    ProgressWindow window;
    window.show();
    window.openFolder(school);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::SchoolTable);
    QCOMPARE(heading(window), QStringLiteral("Школа: школа"));
    auto* classes = child<QTableView>(window, "schoolTable");
    QVERIFY(classes->isVisible());
    QStringList headers;
    for (int c = 0; c < classes->model()->columnCount(); ++c)
        headers << classes->model()->headerData(c, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    QCOMPARE(headers, (QStringList{"Класс", "Игроков", "Верно", "Тренд", "Последняя игра"}));
    QCOMPARE(row(classes, 0), (QStringList{"4а", "2", "50 %", "? мало данных", "21.12.2026 11:00"}));
    QCOMPARE(row(classes, 1), (QStringList{"4б", "2", "67 %", "? мало данных", "22.12.2026 12:00"}));
    QVERIFY(child<QLabel>(window, "report")->text().contains(QStringLiteral("Гоша (4б)")));
    auto* toSchool = child<QPushButton>(window, "backToSchool");
    auto* toClass = child<QPushButton>(window, "back");
    QVERIFY(toSchool->isVisible() && !toSchool->isEnabled());
    QVERIFY(!toClass->isVisible());

    enterOn(classes, 1);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::ClassTable);
    QCOMPARE(heading(window), QStringLiteral("Класс: 4б"));
    auto* players = child<QTableView>(window, "classTable");
    QCOMPARE(column(players, int(ClassColumn::Name)), (QStringList{"Вера", "Гоша"}));
    QVERIFY(toSchool->isVisible() && toSchool->isEnabled());

    enterOn(players, 0);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::PlayerPage);
    QCOMPARE(heading(window), QStringLiteral("Вера"));
    QVERIFY(toClass->isVisible() && toClass->isEnabled());
    QTest::mouseClick(toClass, Qt::LeftButton);
    QCOMPARE(window.showing(), Showing::ClassTable);
    QCOMPARE(heading(window), QStringLiteral("Класс: 4б"));

    QTest::mouseClick(toSchool, Qt::LeftButton);
    QCOMPARE(window.showing(), Showing::SchoolTable);
    QCOMPARE(heading(window), QStringLiteral("Школа: школа"));
    QVERIFY(!toClass->isVisible() && !toSchool->isEnabled());
    // The class left is followed no more: its journals are watched no more.
    QCOMPARE(window.folderReading().watched(), QStringList());
    QCOMPARE(classes->currentIndex().row(), 1);  // the class come back from

    // Another class by a double click, a child of it, and straight back to
    // the school from the child's page.
    doubleClickOn(classes, 0);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::ClassTable);
    QCOMPARE(heading(window), QStringLiteral("Класс: 4а"));
    QCOMPARE(column(players, int(ClassColumn::Name)), (QStringList{"Аня", "Борис"}));
    enterOn(players, 1);
    QVERIFY(readingEnds(window));
    QCOMPARE(heading(window), QStringLiteral("Борис"));
    QTest::mouseClick(toSchool, Qt::LeftButton);
    QCOMPARE(window.showing(), Showing::SchoolTable);
    QVERIFY(!window.folderReading().busy() && !window.pageReading().busy());
    QCOMPARE(row(classes, 0).value(0), QStringLiteral("4а"));
}

// A header click sorts the table of classes by its column, a second click
// the other way; a class with no value goes last both ways.
void SchoolWindowTest::sortByHeader_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QStringList>("up");
    QTest::addColumn<QStringList>("down");
    QTest::newRow("share") << int(SchoolColumn::Share) << QStringList{"4а", "4б", "4в"} << QStringList{"4б", "4а", "4в"};
    QTest::newRow("last game") << int(SchoolColumn::LastPlayed) << QStringList{"4а", "4б", "4в"}
                               << QStringList{"4б", "4а", "4в"};
    QTest::newRow("players") << int(SchoolColumn::Players) << QStringList{"4в", "4а", "4б"}
                             << QStringList{"4а", "4б", "4в"};
}

void SchoolWindowTest::sortByHeader()
{
    QFETCH(int, section);
    QFETCH(QStringList, up);
    QFETCH(QStringList, down);
    QTemporaryDir temp;
    const QString school = temp.filePath(QStringLiteral("школа"));
    QVERIFY(makeSchool(school));
    QVERIFY(QDir().mkpath(school + QStringLiteral("/4в")));  // a class no child is in yet
    ProgressWindow window;
    window.show();
    window.openFolder(school);
    QVERIFY(readingEnds(window));
    auto* classes = child<QTableView>(window, "schoolTable");
    QCOMPARE(column(classes, 0), (QStringList{"4а", "4б", "4в"}));
    QCOMPARE(row(classes, 2), (QStringList{"4в", "0", "—", "—", "—"}));
    clickHeader(classes, section);
    if (column(classes, 0) != up)  // the first click may sort either way, as the view sets its indicator
        clickHeader(classes, section);
    QCOMPARE(column(classes, 0), up);
    clickHeader(classes, section);
    QCOMPARE(column(classes, 0), down);
}

// The period counts for the school as for a class: changed while a class
// is shown, the table of classes behind it is read again for it.
void SchoolWindowTest::periodCountsForTheSchoolBehind()
{
    QTemporaryDir temp;
    const QString school = temp.filePath(QStringLiteral("школа"));
    QVERIFY(makeSchool(school));
    // Дима's long journal of 1 December keeps the school's read the longer.
    QVERIFY(put(school + "/4б/Дима/journal.csv", journal::headerLine() + answers("00000000000000d1", 1, 8, 40000, 1)));
    ProgressWindow window;
    window.show();
    window.openFolder(school);
    QVERIFY(readingEnds(window));
    auto* classes = child<QTableView>(window, "schoolTable");
    enterOn(classes, 0);
    QVERIFY(readingEnds(window));
    QCOMPARE(heading(window), QStringLiteral("Класс: 4а"));

    child<QComboBox>(window, "period")->setCurrentText(QStringLiteral("С … по …"));
    child<QDateEdit>(window, "periodFrom")->setDate(QDate(2026, 12, 21));
    child<QDateEdit>(window, "periodTo")->setDate(QDate(2026, 12, 21));
    QVERIFY(readingEnds(window));
    // The class stays shown, whichever read ends first.
    QCOMPARE(window.showing(), Showing::ClassTable);
    QCOMPARE(heading(window), QStringLiteral("Класс: 4а"));
    auto* players = child<QTableView>(window, "classTable");
    QCOMPARE(cell(players, 0, int(ClassColumn::Games)), QStringLiteral("0"));  // Аня played on 20.12
    QTest::mouseClick(child<QPushButton>(window, "backToSchool"), Qt::LeftButton);
    QCOMPARE(window.showing(), Showing::SchoolTable);
    QCOMPARE(column(classes, int(SchoolColumn::Share)), (QStringList{"25 %", "—"}));

    // And changed while the school is shown.
    child<QDateEdit>(window, "periodFrom")->setDate(QDate(2026, 12, 20));
    child<QDateEdit>(window, "periodTo")->setDate(QDate(2026, 12, 22));
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::SchoolTable);
    QCOMPARE(column(classes, int(SchoolColumn::Share)), (QStringList{"50 %", "67 %"}));
}

// The table of classes is saved as CSV (with its byte order mark, the rows
// as sorted on screen) and as PDF, each under the school's name.
void SchoolWindowTest::schoolExports()
{
    QTemporaryDir temp;
    const QString school = temp.filePath(QStringLiteral("школа"));
    QVERIFY(makeSchool(school));
    ProgressWindow window;
    window.show();
    window.openFolder(school);
    QVERIFY(readingEnds(window));
    auto* classes = child<QTableView>(window, "schoolTable");
    clickHeader(classes, int(SchoolColumn::Share));
    if (column(classes, 0).value(0) != QStringLiteral("4б"))
        clickHeader(classes, int(SchoolColumn::Share));
    QCOMPARE(column(classes, 0), (QStringList{"4б", "4а"}));

    const QString csv = temp.filePath(QStringLiteral("школа.csv"));
    {
        DialogAnswer answer(csv);
        QTest::mouseClick(child<QPushButton>(window, "csv"), Qt::LeftButton);
        QVERIFY(answer.answered());
        QCOMPARE(answer.suggested(), QStringLiteral("Школа — школа, всё время.csv"));
        QCOMPARE(answer.messages(), QStringList());
    }
    QCOMPARE(contents(csv), QByteArray("\xEF\xBB\xBF"
                                       "Класс,Игроков,\"Верно, %\",Тренд,Последняя игра\r\n"
                                       "4б,2,67,мало данных,2026-12-22 12:00\r\n"
                                       "4а,2,50,мало данных,2026-12-21 11:00\r\n"));

    const QString pdf = temp.filePath(QStringLiteral("школа.pdf"));
    {
        DialogAnswer answer(pdf);
        QTest::mouseClick(child<QPushButton>(window, "pdf"), Qt::LeftButton);
        QVERIFY(answer.answered());
        QCOMPARE(answer.suggested(), QStringLiteral("Школа — школа, всё время.pdf"));
        QCOMPARE(answer.messages(), QStringList());
    }
    QVERIFY(contents(pdf).startsWith("%PDF"));

    // Within a class, the exports are the class's again.
    enterOn(classes, 0);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::ClassTable);
    const QString classCsv = temp.filePath(QStringLiteral("класс.csv"));
    {
        DialogAnswer answer(classCsv);
        QTest::mouseClick(child<QPushButton>(window, "csv"), Qt::LeftButton);
        QVERIFY(answer.answered());
        QCOMPARE(answer.suggested(), QStringLiteral("Класс — 4б, всё время.csv"));
    }
    QVERIFY(contents(classCsv).startsWith("\xEF\xBB\xBFИмя,Игры,"));
}

// A class folder, whose children's folders hold journals, opens as a
// class even when one child's folder holds a folder of its own; a school
// whose classes are empty is still a school.
void SchoolWindowTest::classFolderIsNoSchool()
{
    QTemporaryDir temp;
    const QString klass = temp.filePath(QStringLiteral("класс"));
    const std::string header = journal::headerLine();
    QVERIFY(put(klass + "/Аня/journal.csv", header + answers("00000000000000a1", 20, 10, 4, 3)));
    QVERIFY(QDir().mkpath(klass + "/Борис/снимки"));
    ProgressWindow window;
    window.show();
    window.openFolder(klass);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::ClassTable);
    QCOMPARE(heading(window), QStringLiteral("Класс: класс"));
    QVERIFY(!child<QPushButton>(window, "backToSchool")->isVisible());
}

// A class opened from a school is a class whatever its children's folders
// hold: here none has played, and one holds a folder of its own, so that
// on its own it would read as a school.
void SchoolWindowTest::classOfSchoolIsAClass()
{
    QTemporaryDir temp;
    const QString school = temp.filePath(QStringLiteral("школа"));
    QVERIFY(makeSchool(school));
    QVERIFY(QDir().mkpath(school + QStringLiteral("/4в/Ира")));
    QVERIFY(QDir().mkpath(school + QStringLiteral("/4в/Коля/снимки")));
    ProgressWindow window;
    window.show();
    window.openFolder(school);
    QVERIFY(readingEnds(window));
    auto* classes = child<QTableView>(window, "schoolTable");
    QCOMPARE(column(classes, 0), (QStringList{"4а", "4б", "4в"}));
    enterOn(classes, 2);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::ClassTable);
    QCOMPARE(heading(window), QStringLiteral("Класс: 4в"));
    QCOMPARE(column(child<QTableView>(window, "classTable"), int(ClassColumn::Name)), (QStringList{"Ира", "Коля"}));
}

// A player's folder named after a login shows the login's full name: in
// the class table, the page's heading and the CSV; one that names no login
// shows its own name. Two rows of one name go by their folders' names.
void SchoolWindowTest::fullNames()
{
    const auto login = loginWithFullName();
    if (!login)
        QSKIP("no login of this machine has a full name of its own");
    const auto& [name, full] = *login;
    QTemporaryDir temp;
    const QString klass = temp.filePath(QStringLiteral("4а"));
    const std::string header = journal::headerLine();
    // A folder named as the full name, that is no login: shown by the same
    // name, it sorts after the login's folder, whose name comes first.
    QVERIFY(put(klass + "/" + name + "/journal.csv", header + answers("00000000000000a1", 20, 10, 4, 3)));
    QVERIFY(put(klass + "/" + full + "/journal.csv", header + answers("00000000000000b1", 21, 10, 4, 1)));
    QVERIFY(put(klass + "/Аня/journal.csv", header + answers("00000000000000c1", 22, 10, 4, 2)));
    const bool loginFirst = nameBefore(temp.filePath("4а/" + name).toStdString(), temp.filePath("4а/" + full).toStdString());

    ProgressWindow window;
    window.show();
    window.openFolder(klass);
    QVERIFY(readingEnds(window));
    auto* players = child<QTableView>(window, "classTable");
    const QStringList names = column(players, int(ClassColumn::Name));
    QVERIFY2(names.count(full) == 2 && names.contains(QStringLiteral("Аня")) && !names.contains(name),
             qPrintable(names.join(", ")));
    // The two of one name by their folders, in the direction of the sort.
    const auto sharesOfFull = [&] {
        QStringList rightShares;
        for (int r = 0; r < players->model()->rowCount(); ++r)
            if (cell(players, r, 0) == full)
                rightShares << cell(players, r, int(ClassColumn::ClickShare));
        return rightShares;
    };
    const QStringList loginThenOther{QStringLiteral("75 %"), QStringLiteral("25 %")};
    const QStringList otherThenLogin{QStringLiteral("25 %"), QStringLiteral("75 %")};
    clickHeader(players, int(ClassColumn::Games));
    clickHeader(players, int(ClassColumn::Name));
    const bool ascending = players->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
    QCOMPARE(sharesOfFull(), ascending == loginFirst ? loginThenOther : otherThenLogin);
    clickHeader(players, int(ClassColumn::Name));
    QCOMPARE(sharesOfFull(), ascending == loginFirst ? otherThenLogin : loginThenOther);

    const QString csv = temp.filePath(QStringLiteral("класс.csv"));
    {
        DialogAnswer answer(csv);
        QTest::mouseClick(child<QPushButton>(window, "csv"), Qt::LeftButton);
        QVERIFY(answer.answered());
    }
    QVERIFY(contents(csv).contains(("\r\n" + full + ",").toUtf8()));
    QVERIFY(!contents(csv).contains(("\r\n" + name + ",").toUtf8()));

    // The login's page, opened from its row and on its own.
    int loginRow = -1;
    for (int r = 0; r < players->model()->rowCount(); ++r)
        if (cell(players, r, int(ClassColumn::ClickShare)) == QStringLiteral("75 %"))
            loginRow = r;
    QVERIFY(loginRow >= 0);
    enterOn(players, loginRow);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::PlayerPage);
    QCOMPARE(heading(window), full);
    window.openFolder(klass + "/" + name);
    QVERIFY(readingEnds(window));
    QCOMPARE(heading(window), full);
    window.openFolder(klass + QStringLiteral("/Аня"));
    QVERIFY(readingEnds(window));
    QCOMPARE(heading(window), QStringLiteral("Аня"));
}

QTEST_MAIN(SchoolWindowTest)
#include "school_window_test.moc"
