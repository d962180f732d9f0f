// The progress window as a teacher and a parent meet it, offscreen: the
// class table of the fixture class, a player's page and its heat maps, the
// states of folders that can't be shown, the exports, the keyboard, and
// reads that hang or are cut short. Every wait has a limit and fails.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <QAbstractItemModel>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QScrollBar>

#include "progress/qt/board_painter.h"
#include "progress/qt/board_pictures.h"
#include "progress/qt/board_view.h"
#include "progress/qt/class_table_model.h"
#include "progress/qt/folder_reading.h"
#include "progress/qt/own_folder.h"
#include "progress/qt/page_numbers.h"
#include "progress/qt/pdf_export.h"
#include "progress/qt/player_page_view.h"
#include "progress/qt/progress_charts.h"
#include "progress/qt/progress_window.h"
#include "progress/qt/qt_environment.h"
#include "progress/reading.h"
#include "tests/progress_qt/dialog_answer.h"
#include "tests/progress_qt/window_support.h"

using namespace tivirim::progress;
using tivirim::progress::qt::BoardView;
using tivirim::progress::qt::FolderReading;
using tivirim::progress::qt::ProgressWindow;
using Showing = ProgressWindow::Showing;

using namespace tivirim::progress::testing;

namespace {

const QString fixtures = QStringLiteral(FIXTURES);
const QString fixtureClass = fixtures + QStringLiteral("/class");
const QString fortnight = fixtures + QStringLiteral("/player/Маша");

QStringList names(const QTableView* table)
{
    QStringList shown;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        shown << cell(table, row, int(ClassColumn::Name));
    return shown;
}

int rowNamed(const QTableView* table, const QString& name)
{
    return int(names(table).indexOf(name));
}

void clickHeader(QTableView* table, ClassColumn column)
{
    QHeaderView* header = table->horizontalHeader();
    const int section = int(column);
    const QPoint middle(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
}

// Sees each event of an object before the object does.
class Interceptor : public QObject {
public:
    Interceptor(QObject* watched, std::function<void(QEvent*)> see) : see_(std::move(see))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        see_(event);
        return false;
    }

private:
    std::function<void(QEvent*)> see_;
};

// A copy of the fixture class in a folder of the test's own.
bool copyClass(const QString& to)
{
    for (const QString& name : {QStringLiteral("Аня"), QStringLiteral("Борис"), QStringLiteral("Вера")}) {
        if (!QDir().mkpath(to + QLatin1Char('/') + name))
            return false;
        QFile source(fixtureClass + QLatin1Char('/') + name + QStringLiteral("/journal.csv"));
        if (!source.copy(to + QLatin1Char('/') + name + QStringLiteral("/journal.csv")))
            return false;
    }
    return true;
}

// Whole lines added at a journal's end, as a game writes them.
bool append(const QString& path, const QByteArray& lines)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(lines) == lines.size();
}

// One more game of Борис's: b2 found, then g7 missed.
const QByteArray borisPlaysAgain =
    "b000000000000004,2026-12-18T17:00:01.000+03:00,click,2,3,0,1,answer,b2,b2,b2,1,900,,,\r\n"
    "b000000000000004,2026-12-18T17:00:03.000+03:00,click,2,3,0,1,answer,g7,g6,g6,0,2500,,,\r\n"
    "b000000000000004,2026-12-18T17:00:04.000+03:00,click,2,3,0,1,end,,,,,,wrong,1,0\r\n";

bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The colour drawn at a square of a board on the page, away from its
// coordinate (top left) and its number (middle).
QColor colourAt(const QImage& page, const QWidget* pageWidget, const BoardView* board, Cell cell)
{
    const QRectF square = board->squareRect(cell);
    const QPointF inside = square.topLeft() + QPointF(square.width() * 0.88, square.height() * 0.88);
    const QPoint onPage = board->mapTo(pageWidget, inside.toPoint());
    const qreal ratio = page.devicePixelRatio();
    return page.pixelColor(QPoint(int(onPage.x() * ratio), int(onPage.y() * ratio)));
}

QString text(const ReadReport& report)
{
    return QString::fromStdString(reportText(report));
}

}  // namespace

class ProgressWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void classTable_data();
    void classTable();
    void rowsOfChildrenNotRead();
    void sortByHeader();
    void openPlayerFromRow_data();
    void openPlayerFromRow();
    void heatMapColours_data();
    void heatMapColours();
    void boardsSayTheirWeakestSquares();
    void boardsNameWeakSquaresByTheirEvidence();
    void squaresShowTheirCounts_data();
    void squaresShowTheirCounts();
    void dayAxisLabels_data();
    void dayAxisLabels();
    void minutesInRussian();
    void scoreChartByLevel_data();
    void scoreChartByLevel();
    void scoreColumnsInOneForm_data();
    void scoreColumnsInOneForm();
    void newPageStartsAtTop();
    void summaryShowsNoCaret();
    void stateTexts_data();
    void stateTexts();
    void unwritableFolder();
    void pdfExport();
    void csvExport();
    void hangingJournal();
    void closeWhileReading();
    void tabReachesEveryControl();
    void quitByCtrlQ();
    void ownFolder_data();
    void ownFolder();
    void ownFolderOpened();
    void openFolderWritesNothing();
    void liveAppendToClass();
    void liveAppendToPage();
    void periodChosen();
    void wholeClassPage();
    void classTablePdf();
    void shareShownAsReckoned();

private:
    QTemporaryDir config_;
};

void ProgressWindowTest::initTestCase()
{
    // Qt keeps its settings under XDG_CONFIG_HOME: here, a folder of the
    // test's own that openFolderWritesNothing looks into.
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    // Russian numbers and Qt's own words, as the program's main sets them.
    tivirim::progress::qt::speakRussian(*qApp);
}

// The class table has one row per player of the class folder: games, and
// per game kind the share of right answers («67 %») and the median time of
// the right ones («1,4 с»), «—» for a kind not played; the trend as an
// arrow and a word; the weak squares (at least 3 answers, some wrong); the
// last game; and the row's note, empty for a journal read.
void ProgressWindowTest::classTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("cells");  // from «Игры» to «Замечание»
    // Аня: «Нажми на поле» 6 right of 9 (right in 1200, 900, 1500, 1000,
    // 2000 and 1800 ms); «Белое-Чёрное» 2 of 3 (1100, 1300); the tour 9
    // moves, all right (1600 to 2400 ms). e4 wrong twice: two answers are
    // too few for a weak square.
    QTest::newRow("Аня") << "Аня"
                         << QStringList{"5", "67 %", "1,4 с", "67 %", "1,2 с", "100 %", "2,0 с", "? мало данных", "—",
                                        "17.12.2026 11:00", ""};
    // Борис: 3 right of 6, in 800, 1500 and 2000 ms; b2 wrong 2 of 3.
    QTest::newRow("Борис") << "Борис"
                           << QStringList{"3", "50 %", "1,5 с", "—", "—", "—", "—", "? мало данных", "b2",
                                          "17.12.2026 17:00", ""};
    // Вера played only «Белое-Чёрное»: 2 of 2; her torn last line is no game.
    QTest::newRow("Вера") << "Вера"
                          << QStringList{"1", "—", "—", "100 %", "1,0 с", "—", "—", "? мало данных", "—",
                                         "18.12.2026 12:00", ""};
}

void ProgressWindowTest::classTable()
{
    QFETCH(QString, name);
    QFETCH(QStringList, cells);
    ProgressWindow window;
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Тивирим — успехи"));
    window.openFolder(fixtureClass);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::ClassTable);
    auto* table = child<QTableView>(window, "classTable");
    QCOMPARE(table->model()->columnCount(), classColumnCount);
    QCOMPARE(names(table), (QStringList{"Аня", "Борис", "Вера"}));
    const int row = rowNamed(table, name);
    QStringList shown;
    for (int column = int(ClassColumn::Games); column < classColumnCount; ++column)
        shown << cell(table, row, column);
    QCOMPARE(shown, cells);
}

// Every child's folder is a row: one with no journal yet says «ещё не
// играл», one whose journal can't be read says why; their figures are
// «—», and a screen reader hears each cell with its column's name, in
// words: no arrow, no dash.
void ProgressWindowTest::rowsOfChildrenNotRead()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString klass = temp.filePath(QStringLiteral("класс"));
    QVERIFY(QDir().mkpath(klass + QStringLiteral("/Борис")));
    QVERIFY(put(klass + QStringLiteral("/Борис/journal.csv"), contents(fixtureClass + QStringLiteral("/Борис/journal.csv"))));
    QVERIFY(QDir().mkpath(klass + QStringLiteral("/Тимур")));
    QVERIFY(QDir().mkpath(klass + QStringLiteral("/Юля/journal.csv")));
    ProgressWindow window;
    window.show();
    window.openFolder(klass);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::ClassTable);
    auto* table = child<QTableView>(window, "classTable");
    QCOMPARE(names(table), (QStringList{"Борис", "Тимур", "Юля"}));
    const struct {
        QString name;
        QString note;
    } cases[] = {
        {"Борис", ""},
        {"Тимур", "ещё не играл"},
        {"Юля", "журнал не прочитан: на месте журнала папка"},
    };
    for (const auto& c : cases) {
        const int row = rowNamed(table, c.name);
        QCOMPARE(cell(table, row, int(ClassColumn::Note)), c.note);
        if (!c.note.isEmpty()) {
            QCOMPARE(cell(table, row, int(ClassColumn::ClickShare)), QStringLiteral("—"));
            QCOMPARE(cell(table, row, int(ClassColumn::LastPlayed)), QStringLiteral("—"));
        }
    }
    QAbstractItemModel* model = table->model();
    const int boris = rowNamed(table, "Борис");
    const auto heard = [&](int row, ClassColumn column) {
        return model->index(row, int(column)).data(Qt::AccessibleTextRole).toString();
    };
    QCOMPARE(heard(boris, ClassColumn::Name), QStringLiteral("Борис"));
    QCOMPARE(heard(boris, ClassColumn::ClickShare), QStringLiteral("Нажми на поле: верно: 50 %"));
    QCOMPARE(heard(boris, ClassColumn::ColourShare), QStringLiteral("Белое-Чёрное: верно: нет"));
    QCOMPARE(heard(boris, ClassColumn::Trend), QStringLiteral("Тренд: мало данных"));
    QCOMPARE(model->headerData(int(ClassColumn::ClickMedian), Qt::Horizontal, Qt::AccessibleTextRole).toString(),
             QStringLiteral("Нажми на поле: время"));
    // The banner names them.
    const QString banner = child<QLabel>(window, "report")->text();
    QVERIFY2(banner.contains(QStringLiteral("Тимур")) && banner.contains(QStringLiteral("Юля")), qPrintable(banner));
}

// A click on a column's header sorts the table by it, a second click the
// other way; a player with no value in the column stays last. The current
// row stays with its player.
void ProgressWindowTest::sortByHeader()
{
    ProgressWindow window;
    window.show();
    window.openFolder(fixtureClass);
    QVERIFY(readingEnds(window));
    auto* table = child<QTableView>(window, "classTable");
    struct Case {
        ClassColumn column;
        QStringList first;   // after one click
        QStringList second;  // after another
    };
    const Case cases[] = {
        {ClassColumn::Games, {"Вера", "Борис", "Аня"}, {"Аня", "Борис", "Вера"}},
        // Вера has played no «Нажми на поле»: last both ways.
        {ClassColumn::ClickShare, {"Борис", "Аня", "Вера"}, {"Аня", "Борис", "Вера"}},
        {ClassColumn::ClickMedian, {"Аня", "Борис", "Вера"}, {"Борис", "Аня", "Вера"}},
        {ClassColumn::LastPlayed, {"Аня", "Борис", "Вера"}, {"Вера", "Борис", "Аня"}},
        {ClassColumn::Name, {"Аня", "Борис", "Вера"}, {"Вера", "Борис", "Аня"}},
    };
    table->setCurrentIndex(table->model()->index(rowNamed(table, "Аня"), 0));
    const auto current = [table] { return cell(table, table->currentIndex().row(), int(ClassColumn::Name)); };
    for (const Case& c : cases) {
        clickHeader(table, c.column);
        if (table->horizontalHeader()->sortIndicatorOrder() != Qt::AscendingOrder)
            clickHeader(table, c.column);  // a column already sorted turns round first
        QCOMPARE(names(table), c.first);
        QCOMPARE(current(), QStringLiteral("Аня"));
        clickHeader(table, c.column);
        QCOMPARE(names(table), c.second);
        QCOMPARE(current(), QStringLiteral("Аня"));
    }
}

// Activating a row of the class table, by Enter or by a double click,
// opens that player's page; «К таблице класса» brings the table back.
void ProgressWindowTest::openPlayerFromRow_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Enter") << true;
    QTest::newRow("double click") << false;
}

void ProgressWindowTest::openPlayerFromRow()
{
    QFETCH(bool, byKey);
    ProgressWindow window;
    window.show();
    window.openFolder(fixtureClass);
    QVERIFY(readingEnds(window));
    auto* table = child<QTableView>(window, "classTable");
    const QModelIndex boris = table->model()->index(rowNamed(table, "Борис"), 0);
    if (byKey) {
        table->setFocus();
        table->setCurrentIndex(boris);
        QTest::keyClick(table, Qt::Key_Return);
    } else {
        // The second press of a double click comes as a double-click
        // event, after the first click.
        const QPoint middle = table->visualRect(boris).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
        QMouseEvent twice(QEvent::MouseButtonDblClick, middle, table->viewport()->mapToGlobal(middle), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &twice);
    }
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::PlayerPage);
    QCOMPARE(child<QLabel>(window, "heading")->text(), QStringLiteral("Борис"));
    QVERIFY(child<QLabel>(window, "summary")->text().contains(QStringLiteral("Игр сыграно: 3")));

    auto* back = child<QPushButton>(window, "back");
    QVERIFY(back->isVisible() && back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(window.showing(), Showing::ClassTable);
    QCOMPARE(names(table), (QStringList{"Аня", "Борис", "Вера"}));
}

// The page's heat maps paint each square in the colour of its share of
// wrong answers (green for none, red for all) or of its time to find, and
// a square with no answers grey: seen in a grab of the page itself.
void ProgressWindowTest::heatMapColours_data()
{
    using tivirim::progress::qt::noAnswerColour;
    using tivirim::progress::qt::scaleColours;
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("place");  // the square's place by its normal name
    QTest::addColumn<QColor>("colour");
    const QColor allRight = scaleColours()[0];
    const QColor allWrong = scaleColours()[4];
    QTest::newRow("e4, wrong both times") << "wrongAsItStands" << "e4" << allWrong;
    QTest::newRow("d5, right both times") << "wrongAsItStands" << "d5" << allRight;
    QTest::newRow("b7, never asked") << "wrongAsItStands" << "b7" << noAnswerColour();
    QTest::newRow("turned: h8 in a1's place, wrong") << "wrongTurned" << "a1" << allWrong;
    QTest::newRow("turned: a1 in h8's place, right") << "wrongTurned" << "h8" << allRight;
    QTest::newRow("turned: e4's place, never asked") << "wrongTurned" << "e4" << noAnswerColour();
    QTest::newRow("light/dark: c3 wrong") << "colour" << "c3" << allWrong;
    QTest::newRow("light/dark: a1 right") << "colour" << "a1" << allRight;
    QTest::newRow("time: d5 in 1,0 and 1,2 s") << "timeAsItStands" << "d5" << scaleColours()[0];
    QTest::newRow("time: c3 in 2 s") << "timeAsItStands" << "c3" << scaleColours()[1];
    QTest::newRow("time: e4 never found") << "timeAsItStands" << "e4" << noAnswerColour();
}

void ProgressWindowTest::heatMapColours()
{
    QFETCH(QString, board);
    QFETCH(QString, place);
    QFETCH(QColor, colour);
    // The scale runs from green to red.
    const QColor none = tivirim::progress::qt::scaleColours()[0];
    const QColor all = tivirim::progress::qt::scaleColours()[4];
    QVERIFY(none.green() > none.red() && all.red() > all.green());

    ProgressWindow window;
    window.show();
    window.openFolder(fixtureClass + QStringLiteral("/Аня"));
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::PlayerPage);
    auto* page = child(window, "page");
    auto* view = child<BoardView>(window, board.toLatin1().constData());
    const QImage shot = page->grab().toImage();
    QCOMPARE(shot.devicePixelRatio(), window.devicePixelRatioF());
    const Cell cell = tivirim::progress::qt::cellOfName(place.toStdString());
    QCOMPARE(colourAt(shot, page, view, cell), colour);
}

// Each board tells a screen reader what it shows: its weak squares by the
// names the child saw, or the tour's length and ends. Аня's misses rest on
// one or two answers each: too few to call a square weak.
void ProgressWindowTest::boardsSayTheirWeakestSquares()
{
    ProgressWindow window;
    window.show();
    window.openFolder(fixtureClass + QStringLiteral("/Аня"));
    QVERIFY(readingEnds(window));
    const struct {
        const char* board;
        QString name;
        QString description;
    } cases[] = {
        {"wrongAsItStands", "Ошибки, доска как есть", "Ошибки есть, но их слишком мало, чтобы назвать слабые поля."},
        {"wrongTurned", "Ошибки, доска перевёрнута", "Ошибки есть, но их слишком мало, чтобы назвать слабые поля."},
        {"colour", "Ошибки «Белое-Чёрное»", "Ошибки есть, но их слишком мало, чтобы назвать слабые поля."},
        {"tour", "Лучший путь коня: 10 из 64 полей", "Лучший путь: 10 из 64 полей, от a1 до e2."},
    };
    for (const auto& c : cases) {
        auto* view = child<BoardView>(window, c.board);
        QCOMPARE(view->accessibleName(), c.name);
        QCOMPARE(view->accessibleDescription(), c.description);
    }
}

// A board names its weak squares as the class table judges them: three
// answers at least and a lower bound of the error rate above 0, the highest
// bound first, so 9 wrong of 10 comes before 3 of 3, and 1 of 1 or 0 of 50
// is never named.
void ProgressWindowTest::boardsNameWeakSquaresByTheirEvidence()
{
    using tivirim::progress::HeatMap;
    auto set = [](HeatMap& map, const char* name, int answers, int wrong) {
        SquareAnswers& s = map[std::size_t(tivirim::progress::qt::cellOfName(name))];
        s.answers = answers;
        s.wrong = wrong;
    };
    HeatMap map{};
    set(map, "a1", 1, 1);
    set(map, "c3", 3, 3);
    set(map, "e4", 10, 9);
    set(map, "b2", 50, 0);
    QCOMPARE(tivirim::progress::qt::wrongShareBoard(map, false).description,
             QStringLiteral("Больше всего ошибок: e4 — 90 % (9 из 10), c3 — 100 % (3 из 3)."));
    HeatMap none{};
    set(none, "b2", 50, 0);
    QCOMPARE(tivirim::progress::qt::wrongShareBoard(none, false).description, QStringLiteral("Ошибок нет."));
}

// A square of a map of wrong answers shows the answers its share stands on
// beside it («100 % · 2»), painted under the share (a weak square's count
// is said in words with it); a square never asked shows nothing, and a map
// of times shows no count.
void ProgressWindowTest::squaresShowTheirCounts_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("shown");
    QTest::newRow("e4, wrong 2 of 2") << "wrongAsItStands" << "e4" << "100 % · 2";
    QTest::newRow("d5, right 2 of 2") << "wrongAsItStands" << "d5" << "0 % · 2";
    QTest::newRow("c3, right once") << "wrongAsItStands" << "c3" << "0 % · 1";
    QTest::newRow("b7, never asked") << "wrongAsItStands" << "b7" << "";
    QTest::newRow("turned: h8 in a1's place") << "wrongTurned" << "a1" << "100 % · 1";
    QTest::newRow("light/dark: c3 wrong once") << "colour" << "c3" << "100 % · 1";
    QTest::newRow("time: c3 in 2 s, no count") << "timeAsItStands" << "c3" << "2,0";
}

void ProgressWindowTest::squaresShowTheirCounts()
{
    QFETCH(QString, board);
    QFETCH(QString, place);
    QFETCH(QString, shown);
    ProgressWindow window;
    window.show();
    window.openFolder(fixtureClass + QStringLiteral("/Аня"));
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::PlayerPage);
    auto* view = child<BoardView>(window, board.toLatin1().constData());
    const Cell cell = tivirim::progress::qt::cellOfName(place.toStdString());
    const tivirim::progress::qt::SquarePicture& square = view->picture().squares[std::size_t(cell)];
    QCOMPARE(tivirim::progress::qt::squareText(square), shown);

    // The lower band of the square, under its share, holds ink only where a
    // count is shown.
    const QImage shot = view->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QRectF rect = view->squareRect(cell);
    const QColor fill = square.fill;
    int inked = 0;
    for (double y = 0.68; y <= 0.84; y += 0.02)
        for (double x = 0.3; x <= 0.7; x += 0.01) {
            const QPointF at = rect.topLeft() + QPointF(rect.width() * x, rect.height() * y);
            const QColor seen = shot.pixelColor(QPoint(int(at.x() * ratio), int(at.y() * ratio)));
            if (seen.red() + seen.green() + seen.blue() < fill.red() + fill.green() + fill.blue() - 120)
                ++inked;
        }
    const bool counted = shown.contains(QStringLiteral(" · "));
    QVERIFY2(counted ? inked > 0 : inked == 0, qPrintable(QString::number(inked)));
}

namespace {

// Days of play one after another from a date, each with a score of level 2
// in «Нажми на поле» and a few minutes played.
PlayerPage daysOfPlay(int count, const QDate& from)
{
    PlayerPage page;
    page.scores[tivirim::journal::Game::Click][2].games = count;
    for (int i = 0; i < count; ++i) {
        DayPlay& day = page.days[from.addDays(i).toString(Qt::ISODate).toStdString()];
        day.games = 1;
        day.playedMs = 60000 * (1 + i % 7);
        day.bestByLevel[tivirim::journal::Game::Click][2] = 10 + i % 5;
    }
    return page;
}

// The texts of the day axis as the chart draws them: its labels' items
// under the plot area, in scene coordinates.
std::vector<std::pair<QString, QRectF>> drawnDayLabels(QChart* chart)
{
    std::vector<std::pair<QString, QRectF>> labels;
    const QRectF plot = chart->plotArea();
    for (QGraphicsItem* item : chart->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text == nullptr || !text->isVisible() || chart->legend()->isAncestorOf(text))
            continue;
        const QRectF bounds = text->sceneBoundingRect();
        if (bounds.top() < plot.bottom() || bounds.center().x() < plot.left() - 1 || bounds.center().x() > plot.right() + 1)
            continue;
        const QString words = text->toPlainText();
        if (words == QStringLiteral("дни игры") || words.isEmpty())
            continue;
        labels.emplace_back(words, bounds);
    }
    std::sort(labels.begin(), labels.end(),
              [](const auto& a, const auto& b) { return a.second.left() < b.second.left(); });
    return labels;
}

}  // namespace

// The charts' day axis holds only the days of play, one after another, and
// stays readable at any number of them: as many labels as the width holds,
// each whole (never cut short to «…» or «⋮»), none over another, the first
// day labelled; a gap a wrong clock made takes no room.
void ProgressWindowTest::dayAxisLabels_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wrongClock");  // one more day of play, years later
    for (int days : {3, 25, 200, 800})
        for (int width : {500, 760, 1000})  // 760: the PDF's chart
            QTest::addRow("%d days, %d px", days, width) << days << width << false;
    QTest::newRow("a fortnight, then 19.12.2031") << 14 << 760 << true;
}

void ProgressWindowTest::dayAxisLabels()
{
    QFETCH(int, days);
    QFETCH(int, width);
    QFETCH(bool, wrongClock);
    PlayerPage page = daysOfPlay(days, QDate(2025, 9, 1));
    if (wrongClock) {
        page.days["2031-12-19"].games = 1;
        page.days["2031-12-19"].playedMs = 60000;
    }
    const int dayCount = int(page.days.size());
    using Make = QChart* (*)(const PlayerPage&);
    for (Make make : {Make(&tivirim::progress::qt::scoresChart), Make(&tivirim::progress::qt::playTimeChart)}) {
        QGraphicsScene scene;
        QChart* chart = make(page);
        scene.addItem(chart);
        chart->resize(QSizeF(width, 300));
        QVERIFY(QTest::qWaitFor([&] { return chart->plotArea().width() > 0 && !drawnDayLabels(chart).empty(); },
                                limitMs));
        QCoreApplication::processEvents();
        auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(axis != nullptr);
        // One slot per day of play, the wrong clock's day next to the last.
        QCOMPARE(axis->max() - axis->min(), double(dayCount));

        const auto drawn = drawnDayLabels(chart);
        QStringList texts;
        for (const auto& [words, bounds] : drawn)
            texts << words;
        QCOMPARE(texts, axis->categoriesLabels());
        const QString first = QDate(2025, 9, 1).toString(wrongClock ? "dd.MM.yy" : days > 122 ? "dd.MM.yy" : "dd.MM");
        QCOMPARE(texts.value(0), first);
        for (const QString& words : texts)
            QVERIFY2(QDate::fromString(words, words.size() > 5 ? "dd.MM.yy" : "dd.MM").isValid(), qPrintable(words));
        double widest = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            widest = std::max(widest, drawn[i].second.width());
            if (i > 0)
                QVERIFY2(drawn[i - 1].second.right() <= drawn[i].second.left(),
                         qPrintable(drawn[i - 1].first + " / " + drawn[i].first));
        }
        // As many as the width holds, and not far fewer.
        const double plot = chart->plotArea().width();
        QVERIFY2(double(drawn.size()) * widest <= plot + widest, qPrintable(QString::number(drawn.size())));
        QVERIFY2(drawn.size() == std::size_t(dayCount) || double(drawn.size()) * widest * 3 >= plot,
                 qPrintable(QString::number(drawn.size())));
    }
}

// The charts write their numbers as Russian does: «0,5», not «0.5».
void ProgressWindowTest::minutesInRussian()
{
    PlayerPage page = daysOfPlay(3, QDate(2026, 12, 1));
    for (auto& [date, day] : page.days)
        day.playedMs = 30000;  // half a minute each
    QGraphicsScene scene;
    QChart* chart = tivirim::progress::qt::playTimeChart(page);
    scene.addItem(chart);
    chart->resize(QSizeF(760, 300));
    QStringList numbers;
    QVERIFY(QTest::qWaitFor(
        [&] {
            numbers.clear();
            for (QGraphicsItem* item : chart->scene()->items())
                if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
                    text != nullptr && text->isVisible() && text->sceneBoundingRect().right() <= chart->plotArea().left())
                    if (text->toPlainText().contains(QRegularExpression(QStringLiteral("^[0-9]+[.,][0-9]$"))))
                        numbers << text->toPlainText();
            return !numbers.isEmpty();
        },
        limitMs));
    for (const QString& number : numbers)
        QVERIFY2(number.contains(QLatin1Char(',')), qPrintable(numbers.join(' ')));
}

// The score chart shows one level of each game, the one played most in
// the period (the higher on a tie), and its legend names it: scores of two
// levels are never mixed on one line.
void ProgressWindowTest::scoreChartByLevel_data()
{
    QTest::addColumn<int>("level2Games");
    QTest::addColumn<int>("level3Games");
    QTest::addColumn<QString>("legend");   // empty: no line
    QTest::addColumn<QList<double>>("points");
    QTest::newRow("level 2 played most") << 5 << 2 << "Нажми на поле, уровень 2" << QList<double>{10, 12};
    QTest::newRow("level 3 played most") << 1 << 4 << "Нажми на поле, уровень 3" << QList<double>{40};
    QTest::newRow("a tie: the higher") << 3 << 3 << "Нажми на поле, уровень 3" << QList<double>{40};
    QTest::newRow("no ended game") << 0 << 0 << "" << QList<double>{};
}

void ProgressWindowTest::scoreChartByLevel()
{
    QFETCH(int, level2Games);
    QFETCH(int, level3Games);
    QFETCH(QString, legend);
    QFETCH(QList<double>, points);
    using tivirim::journal::Game;
    PlayerPage page;
    if (level2Games > 0)
        page.scores[Game::Click][2].games = level2Games;
    if (level3Games > 0)
        page.scores[Game::Click][3].games = level3Games;
    // Level 2 on the 1st and the 3rd, level 3 on the 2nd; «Белое-Чёрное»
    // with no ended game draws no line.
    page.days["2026-12-01"].bestByLevel[Game::Click][2] = 10;
    page.days["2026-12-02"].bestByLevel[Game::Click][3] = 40;
    page.days["2026-12-03"].bestByLevel[Game::Click][2] = 12;
    page.days["2026-12-03"].bestByLevel[Game::Colour][1] = 7;
    std::unique_ptr<QChart> chart(tivirim::progress::qt::scoresChart(page));
    QStringList names;
    QList<double> ys;
    for (QAbstractSeries* series : chart->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        QVERIFY(line != nullptr);
        names << line->name();
        for (const QPointF& point : line->points())
            ys << point.y();
    }
    QCOMPARE(names, legend.isEmpty() ? QStringList() : QStringList{legend});
    QCOMPARE(ys, points);
    if (!legend.isEmpty())
        QVERIFY2(tivirim::progress::qt::scoresDescription(page).contains(legend.section(',', 0, 0) +
                                                                         QStringLiteral("», уровень ") +
                                                                         legend.section(' ', -1)),
                 qPrintable(tivirim::progress::qt::scoresDescription(page)));
}

// The score table writes each column of scores in one form: whole numbers
// where every score of the column is whole, else all with one decimal.
void ProgressWindowTest::scoreColumnsInOneForm_data()
{
    QTest::addColumn<QList<double>>("best");
    QTest::addColumn<QList<double>>("average");
    QTest::addColumn<QStringList>("bestShown");
    QTest::addColumn<QStringList>("averageShown");
    QTest::newRow("all whole") << QList<double>{66, 30} << QList<double>{11, 12} << QStringList{"66", "30"}
                               << QStringList{"11", "12"};
    QTest::newRow("11,0 beside 12,5") << QList<double>{66, 30} << QList<double>{11, 12.5} << QStringList{"66", "30"}
                                      << QStringList{"11,0", "12,5"};
    QTest::newRow("a best of 7,5") << QList<double>{7.5, 30} << QList<double>{6, 12}
                                   << QStringList{"7,5", "30,0"} << QStringList{"6", "12"};
}

void ProgressWindowTest::scoreColumnsInOneForm()
{
    QFETCH(QList<double>, best);
    QFETCH(QList<double>, average);
    QFETCH(QStringList, bestShown);
    QFETCH(QStringList, averageShown);
    PlayerPage page;
    for (int i = 0; i < best.size(); ++i) {
        LevelScores& scores = page.scores[tivirim::journal::Game::Click][i + 1];
        scores.games = 2;
        scores.best = best[i];
        scores.average = average[i];
    }
    QStringList bests;
    QStringList averages;
    for (const auto& row : tivirim::progress::qt::scoreRows(page)) {
        bests << row.best;
        averages << row.average;
    }
    QCOMPARE(bests, bestShown);
    QCOMPARE(averages, averageShown);
}

// A page newly opened starts at its top, whatever the page before was
// scrolled to.
void ProgressWindowTest::newPageStartsAtTop()
{
    ProgressWindow window;
    window.show();
    window.openFolder(fixtureClass);
    QVERIFY(readingEnds(window));
    auto* table = child<QTableView>(window, "classTable");
    auto* scroll = child<QScrollArea>(window, "pageArea")->verticalScrollBar();
    for (const QString& name : {QStringLiteral("Аня"), QStringLiteral("Борис")}) {
        table->setFocus();
        table->setCurrentIndex(table->model()->index(rowNamed(table, name), 0));
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(readingEnds(window));
        QCOMPARE(window.showing(), Showing::PlayerPage);
        QCoreApplication::processEvents();
        QCOMPARE(scroll->value(), 0);
        QVERIFY(scroll->maximum() > 0);  // a page longer than the window
        scroll->setValue(scroll->maximum());
        QTest::mouseClick(child<QPushButton>(window, "back"), Qt::LeftButton);
        QCOMPARE(window.showing(), Showing::ClassTable);
    }
}

// The summary of a page is read-only: Tab reaches it, but no caret is
// drawn in it (a caret that never blinks makes one show at once).
void ProgressWindowTest::summaryShowsNoCaret()
{
    const int flash = QApplication::cursorFlashTime();
    const auto restore = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
    QApplication::setCursorFlashTime(0);
    ProgressWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.openFolder(fixtureClass + QStringLiteral("/Аня"));
    QVERIFY(readingEnds(window));
    auto* summary = child<QLabel>(window, "summary");
    const QImage before = summary->grab().toImage();
    summary->setFocus(Qt::TabFocusReason);
    QVERIFY(QTest::qWaitFor([&] { return summary->hasFocus(); }, limitMs));
    QCoreApplication::processEvents();
    QCOMPARE(summary->grab().toImage(), before);
    QVERIFY(summary->focusPolicy() & Qt::TabFocus);
    QCOMPARE(summary->accessibleName(), QStringLiteral("Итоги"));
}

// A folder the window can't show as a page or a table says why, in the
// reckoning's words: no journal yet, a journal that can't be read, no such
// folder; a class names the children who have not played yet above its
// table; a journal read only in places says what was skipped above the
// page or the table.
void ProgressWindowTest::stateTexts_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("showing");
    QTest::addColumn<QString>("expected");
    ReadReport noJournal;
    noJournal.state = FolderState::NoJournal;
    ReadReport notPlayed;
    notPlayed.notPlayed = {"пусто"};
    ReadReport journalFolder;
    journalFolder.state = FolderState::Unreadable;
    journalFolder.failure = ReadFailure::Folder;
    ReadReport missing;
    missing.state = FolderState::Missing;
    ReadReport torn;
    torn.counts.skipped = 2;  // the line that is no entry, and the torn one
    torn.counts.tornLastLine = true;
    QTest::newRow("no journal yet") << "empty" << int(Showing::State) << text(noJournal);
    QTest::newRow("a class whose one folder has no journal yet") << "folder in folder" << int(Showing::ClassTable)
                                                                 << text(notPlayed);
    QTest::newRow("journal.csv is a folder") << "journal folder" << int(Showing::State) << text(journalFolder);
    QTest::newRow("no such folder") << "missing" << int(Showing::State) << text(missing);
    QTest::newRow("a skipped line and a torn last line") << "Вера" << int(Showing::PlayerPage) << text(torn);
    QTest::newRow("the class of that journal") << "class" << int(Showing::ClassTable) << text(torn);
}

void ProgressWindowTest::stateTexts()
{
    QFETCH(QString, setup);
    QFETCH(int, showing);
    QFETCH(QString, expected);
    QVERIFY(!expected.isEmpty());
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QString folder = temp.filePath(QStringLiteral("папка"));
    if (setup == "empty")
        QVERIFY(QDir().mkpath(folder));
    else if (setup == "folder in folder")
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/пусто")));
    else if (setup == "journal folder")
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/journal.csv")));
    else if (setup == "Вера")
        folder = fixtureClass + QStringLiteral("/Вера");
    else if (setup == "class")
        folder = fixtureClass;

    ProgressWindow window;
    window.show();
    window.openFolder(folder);
    QVERIFY(readingEnds(window));
    QCOMPARE(int(window.showing()), showing);
    auto* said = child<QLabel>(window, showing == int(Showing::State) ? "state" : "report");
    QVERIFY(said->isVisible());
    QCOMPARE(said->text(), expected);
}

// A player's folder the game can't write in is said above the page: the
// game could keep no journal there.
void ProgressWindowTest::unwritableFolder()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("Борис"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(put(folder + QStringLiteral("/journal.csv"), contents(fixtureClass + QStringLiteral("/Борис/journal.csv"))));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        QSKIP("this user may write in any folder (root): the right to write can't be taken away here");
    ProgressWindow window;
    window.show();
    window.openFolder(folder);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::PlayerPage);
    ReadReport unwritable;
    unwritable.folderWritable = false;
    QCOMPARE(child<QLabel>(window, "report")->text(), text(unwritable));
}

// «Сохранить в PDF…» writes the page to the PDF file the user names, on
// sheets of its own; nothing else is written, the journal least of all.
void ProgressWindowTest::pdfExport()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString player = temp.filePath(QStringLiteral("Маша"));
    const QString saved = temp.filePath(QStringLiteral("сохранено"));
    QVERIFY(QDir().mkpath(player) && QDir().mkpath(saved));
    const QByteArray journal = contents(fortnight + QStringLiteral("/journal.csv"));
    QVERIFY(!journal.isEmpty());
    QVERIFY(put(player + QStringLiteral("/journal.csv"), journal));

    ProgressWindow window;
    window.show();
    window.openFolder(player);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::PlayerPage);
    const QString pdf = saved + QStringLiteral("/Маша.pdf");
    {
        DialogAnswer answer(pdf);
        QTest::mouseClick(child<QPushButton>(window, "pdf"), Qt::LeftButton);
        QVERIFY(answer.answered());
        QCOMPARE(answer.messages(), QStringList());
        // The name offered says the period.
        QCOMPARE(answer.suggested(), QStringLiteral("Успехи — Маша, всё время.pdf"));
    }

    const QByteArray bytes = contents(pdf);
    QVERIFY2(bytes.startsWith("%PDF-"), bytes.left(16).constData());
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    const qsizetype pages = bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ") -
                            bytes.count("/Type /Pages");
    QVERIFY2(pages >= 2, QByteArray::number(pages).constData());
    QCOMPARE(QDir(saved).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"Маша.pdf"});
    QCOMPARE(QDir(player).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"journal.csv"});
    QCOMPARE(contents(player + QStringLiteral("/journal.csv")), journal);
}

// «Сохранить таблицу в CSV…» writes the class table as the reckoning makes
// it, in the order shown, to the file the user names.
void ProgressWindowTest::csvExport()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    ProgressWindow window;
    window.show();
    window.openFolder(fixtureClass);
    QVERIFY(readingEnds(window));
    auto* table = child<QTableView>(window, "classTable");
    clickHeader(table, ClassColumn::Games);
    QCOMPARE(names(table), (QStringList{"Вера", "Борис", "Аня"}));
    const QString csv = temp.filePath(QStringLiteral("класс.csv"));
    {
        DialogAnswer answer(csv);
        QTest::mouseClick(child<QPushButton>(window, "csv"), Qt::LeftButton);
        QVERIFY(answer.answered());
        QCOMPARE(answer.messages(), QStringList());
    }

    const QByteArray bytes = contents(csv);
    const auto* model = qobject_cast<const tivirim::progress::qt::ClassTableModel*>(table->model());
    QVERIFY(model != nullptr);
    QCOMPARE(bytes, QByteArray::fromStdString(classTableCsv(model->rows())));
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), 5);  // the header, three players, nothing after the last line break
    QVERIFY(lines[1].startsWith("Вера,1,"));
    QVERIFY(lines[3].startsWith("Аня,5,"));
}

// A journal.csv that is a pipe no one writes keeps the window answering,
// and is said to be no file; a folder opened after it is shown.
void ProgressWindowTest::hangingJournal()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("труба"));
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/journal.csv")).constData(), 0600), 0);

    ProgressWindow window;
    window.show();
    window.openFolder(folder);
    bool answered = false;
    QTimer::singleShot(0, &window, [&] { answered = true; });
    QVERIFY(QTest::qWaitFor([&] { return answered; }, limitMs));
    QVERIFY(readingEnds(window));
    ReadReport pipe;
    pipe.state = FolderState::Unreadable;
    pipe.failure = ReadFailure::NotAFile;
    QCOMPARE(window.showing(), Showing::State);
    QCOMPARE(child<QLabel>(window, "state")->text(), text(pipe));

    window.openFolder(folder);
    window.openFolder(fixtureClass);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::ClassTable);
}

// A read let go, because another folder was opened or its window closed
// or deleted, is never delivered, even one whose result is already on its
// way; the reads, followed as they are, all end once let go.
void ProgressWindowTest::closeWhileReading()
{
    {
        FolderReading reading;
        QList<QString> delivered;
        connect(&reading, &FolderReading::finished, this,
                [&](const tivirim::progress::qt::FolderRead& read) { delivered << read.folder; });
        // Its result is posted, on its way to the window's thread; just
        // before it is handed over, another folder is opened.
        bool opened = false;
        Interceptor before(&reading, [&](QEvent* event) {
            if (event->type() == QEvent::MetaCall && !opened) {
                opened = true;
                reading.read(fixtureClass, FolderReading::As::Found);
            }
        });
        reading.read(fortnight, FolderReading::As::Found);
        QVERIFY(QTest::qWaitFor([&] { return opened && !reading.busy(); }, limitMs));
        QCoreApplication::processEvents();
        // A read followed ends when it is let go.
        reading.cancel();
        QVERIFY(FolderReading::waitForAll(limitMs));
        QCoreApplication::processEvents();
        QCOMPARE(delivered, QList<QString>{fixtureClass});
    }
    {
        FolderReading reading;
        QList<QString> delivered;
        connect(&reading, &FolderReading::finished, this,
                [&](const tivirim::progress::qt::FolderRead& read) { delivered << read.folder; });
        reading.read(fortnight, FolderReading::As::Found);
        reading.read(fixtureClass, FolderReading::As::Found);
        QVERIFY(QTest::qWaitFor([&] { return !reading.busy(); }, limitMs));
        reading.cancel();
        QVERIFY(FolderReading::waitForAll(limitMs));
        QCoreApplication::processEvents();
        QCOMPARE(delivered, QList<QString>{fixtureClass});
    }
    {
        ProgressWindow window;
        window.show();
        window.openFolder(fortnight);
        window.close();
        QVERIFY(!window.isVisible());
        QVERIFY(!window.reading());
        QVERIFY(FolderReading::waitForAll(limitMs));
        QCoreApplication::processEvents();
        QCOMPARE(window.showing(), Showing::Nothing);
    }
    {
        auto* window = new ProgressWindow;
        window->show();
        window->openFolder(fixtureClass);
        delete window;
        QVERIFY(FolderReading::waitForAll(limitMs));
        QCoreApplication::processEvents();
    }
}

namespace {

// The widgets Tab reaches from the first one, once round.
QList<QWidget*> tabRound(QWidget* first)
{
    QList<QWidget*> reached;
    first->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 100 && QApplication::focusWidget() != nullptr; ++i) {
        QWidget* now = QApplication::focusWidget();
        if (reached.contains(now))
            break;
        reached << now;
        QTest::keyClick(now, Qt::Key_Tab);
    }
    return reached;
}

}  // namespace

// Every control is reached by Tab and has a Russian accessible name: the
// buttons and the class table, and on a page its boards, table and charts.
void ProgressWindowTest::tabReachesEveryControl()
{
    ProgressWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.openFolder(fixtureClass);
    QVERIFY(readingEnds(window));

    const auto check = [&](const QStringList& wanted) {
        const QList<QWidget*> reached = tabRound(child(window, "open"));
        QStringList found;
        for (QWidget* widget : reached) {
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
            QVERIFY2(widget->accessibleName().contains(QRegularExpression(QStringLiteral("[а-яА-ЯёЁ]"))),
                     qPrintable(widget->accessibleName()));
            found << widget->objectName();
        }
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->isVisible() && button->isEnabled())
                QVERIFY2(reached.contains(button), qPrintable(button->objectName()));
        for (const QString& name : wanted)
            QVERIFY2(found.contains(name), qPrintable(name + QStringLiteral(" in ") + found.join(' ')));
    };
    check({"open", "csv", "quit", "classTable"});
    if (QTest::currentTestFailed())
        return;

    auto* table = child<QTableView>(window, "classTable");
    table->setFocus();
    table->setCurrentIndex(table->model()->index(rowNamed(table, "Аня"), 0));
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::PlayerPage);
    check({"open", "back", "pdf", "csv", "quit", "summary", "wrongAsItStands", "wrongTurned", "timeAsItStands",
           "timeTurned", "colour", "tour", "scores", "scoresChart", "playTimeChart"});
}

// Ctrl+Q ends the program: the window closes.
void ProgressWindowTest::quitByCtrlQ()
{
    ProgressWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.openFolder(fixtureClass);
    QVERIFY(readingEnds(window));
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!window.isVisible());
}

// With no folder given, the program opens the game's own folder:
// $XDG_DATA_HOME/tivirim for an absolute XDG_DATA_HOME, otherwise
// ~/.local/share/tivirim.
void ProgressWindowTest::ownFolder_data()
{
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("expected");  // under the temporary folder
    QTest::newRow("absolute") << "@/data" << "@/data/tivirim";
    QTest::newRow("relative") << "data" << "@/home/.local/share/tivirim";
    QTest::newRow("empty") << "" << "@/home/.local/share/tivirim";
}

void ProgressWindowTest::ownFolder()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, expected);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray home = qgetenv("HOME");
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", data);
    });
    qputenv("HOME", QFile::encodeName(temp.filePath(QStringLiteral("home"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(QString(dataHome).replace(QLatin1Char('@'), temp.path())));
    QCOMPARE(tivirim::progress::qt::ownPlayerFolder(), expected.replace(QLatin1Char('@'), temp.path()));
}

// The game's own folder opens as the user's own page, under the user's name.
void ProgressWindowTest::ownFolderOpened()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", data); });
    qputenv("XDG_DATA_HOME", QFile::encodeName(temp.path()));
    QVERIFY(QDir().mkpath(temp.filePath(QStringLiteral("tivirim"))));
    QVERIFY(put(temp.filePath(QStringLiteral("tivirim/journal.csv")),
                contents(fixtureClass + QStringLiteral("/Борис/journal.csv"))));

    ProgressWindow window;
    window.show();
    window.openOwnFolder();
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::PlayerPage);
    QCOMPARE(child<QLabel>(window, "heading")->text(), QString::fromStdString(ownFullName()));
    QVERIFY(child<QLabel>(window, "summary")->text().contains(QStringLiteral("Игр сыграно: 3")));
}

// «Открыть папку…» opens the folder chosen in its dialog; the program
// writes no file but the exports the user names, not even the settings of
// Qt's file dialog.
void ProgressWindowTest::openFolderWritesNothing()
{
    ProgressWindow window;
    window.show();
    window.openFolder(fixtureClass + QStringLiteral("/Борис"));
    QVERIFY(readingEnds(window));
    QCOMPARE(child<QLabel>(window, "heading")->text(), QStringLiteral("Борис"));
    {
        DialogAnswer answer(fixtureClass);
        QTest::mouseClick(child<QPushButton>(window, "open"), Qt::LeftButton);
        QVERIFY(answer.answered());
        QCOMPARE(answer.messages(), QStringList());
    }
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::ClassTable);
    QCOMPARE(names(child<QTableView>(window, "classTable")), (QStringList{"Аня", "Борис", "Вера"}));
    QCOMPARE(QDir(config_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// While the class table is shown, lines appended to a child's journal show
// within a few seconds, with no Ctrl+O: that row's figures change, the
// table keeps its sort and its selected row, and only the appended bytes
// are read. While nothing changes, nothing is read.
void ProgressWindowTest::liveAppendToClass()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString klass = temp.filePath(QStringLiteral("класс"));
    QVERIFY(copyClass(klass));
    ProgressWindow window;
    window.show();
    window.openFolder(klass);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::ClassTable);
    auto* table = child<QTableView>(window, "classTable");
    // Sorted by games, fewest first (not the order of names); Борис selected.
    clickHeader(table, ClassColumn::Games);
    if (table->horizontalHeader()->sortIndicatorOrder() != Qt::AscendingOrder)
        clickHeader(table, ClassColumn::Games);
    QCOMPARE(names(table), (QStringList{"Вера", "Борис", "Аня"}));
    table->selectRow(rowNamed(table, "Борис"));

    // Looked at again and again, with nothing new: nothing read.
    const FolderReading& reading = window.folderReading();
    const std::int64_t read = reading.bytesRead();
    QVERIFY(read > 0);
    const std::int64_t looks = reading.looks();
    QVERIFY(QTest::qWaitFor([&] { return reading.looks() >= looks + 2; }, limitMs));
    QCOMPARE(reading.bytesRead(), read);

    QVERIFY(append(klass + QStringLiteral("/Борис/journal.csv"), borisPlaysAgain));
    QTRY_COMPARE_WITH_TIMEOUT(cell(table, rowNamed(table, "Борис"), int(ClassColumn::Games)), QStringLiteral("4"),
                              limitMs);
    // 4 right of 8 now, the appended game's bytes read and no more.
    QCOMPARE(cell(table, rowNamed(table, "Борис"), int(ClassColumn::ClickShare)), QStringLiteral("50 %"));
    QCOMPARE(reading.bytesRead(), read + borisPlaysAgain.size());
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), int(ClassColumn::Games));
    QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(names(table), (QStringList{"Вера", "Борис", "Аня"}));
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(cell(table, selected.first().row(), int(ClassColumn::Name)), QStringLiteral("Борис"));
    QCOMPARE(window.showing(), Showing::ClassTable);

    // A new child's folder with a journal comes as a row of its own, in
    // its place by the sort: Глеб's 5 games after Аня's 5, by name.
    QVERIFY(QDir().mkpath(klass + QStringLiteral("/Глеб")));
    QVERIFY(put(klass + QStringLiteral("/Глеб/journal.csv"), contents(fixtureClass + QStringLiteral("/Аня/journal.csv"))));
    QTRY_COMPARE_WITH_TIMEOUT(names(table), (QStringList{"Вера", "Борис", "Аня", "Глеб"}), limitMs);
    QCOMPARE(cell(table, table->selectionModel()->selectedRows().value(0).row(), int(ClassColumn::Name)),
             QStringLiteral("Борис"));
}

// While a child's page is shown, opened from the class, lines appended to
// its journal show on it, the page where it was scrolled; the class table
// behind it is brought up to date too.
void ProgressWindowTest::liveAppendToPage()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString klass = temp.filePath(QStringLiteral("класс"));
    QVERIFY(copyClass(klass));
    ProgressWindow window;
    window.show();
    window.openFolder(klass);
    QVERIFY(readingEnds(window));
    auto* table = child<QTableView>(window, "classTable");
    table->setFocus();
    table->setCurrentIndex(table->model()->index(rowNamed(table, "Борис"), 0));
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::PlayerPage);
    auto* summary = child<QLabel>(window, "summary");
    QVERIFY(summary->text().contains(QStringLiteral("Игр сыграно: 3")));
    auto* scroll = child<QScrollArea>(window, "pageArea")->verticalScrollBar();
    QVERIFY(scroll->maximum() > 100);
    scroll->setValue(scroll->maximum() / 2);
    const int at = scroll->value();

    QVERIFY(append(klass + QStringLiteral("/Борис/journal.csv"), borisPlaysAgain));
    QTRY_VERIFY_WITH_TIMEOUT(summary->text().contains(QStringLiteral("Игр сыграно: 4")), limitMs);
    QCOMPARE(window.showing(), Showing::PlayerPage);
    QCOMPARE(child<QLabel>(window, "heading")->text(), QStringLiteral("Борис"));
    QCOMPARE(scroll->value(), at);
    QTRY_COMPARE_WITH_TIMEOUT(cell(table, rowNamed(table, "Борис"), int(ClassColumn::Games)), QStringLiteral("4"),
                              limitMs);
    QTest::mouseClick(child<QPushButton>(window, "back"), Qt::LeftButton);
    QCOMPARE(window.showing(), Showing::ClassTable);
    QCOMPARE(cell(table, rowNamed(table, "Борис"), int(ClassColumn::Games)), QStringLiteral("4"));
}

// «Период:» chooses the dates that every figure counts, «Всё время» at
// first; the line beside it says them, and the file name offered for the
// CSV does too. A page opened follows the period; changing it re-reads
// what is shown.
void ProgressWindowTest::periodChosen()
{
    ProgressWindow window;
    window.show();
    window.openFolder(fixtureClass);
    QVERIFY(readingEnds(window));
    auto* choice = child<QComboBox>(window, "period");
    QCOMPARE(choice->currentText(), QStringLiteral("Всё время"));
    QCOMPARE(child<QLabel>(window, "periodLine")->text(), QStringLiteral("всё время"));
    QCOMPARE(choice->count(), 5);
    auto* from = child<QDateEdit>(window, "periodFrom");
    auto* to = child<QDateEdit>(window, "periodTo");
    QVERIFY(!from->isVisible() && !to->isVisible());
    QVERIFY(from->calendarPopup() && to->calendarPopup());

    choice->setCurrentText(QStringLiteral("С … по …"));
    QVERIFY(from->isVisible() && to->isVisible());
    from->setDate(QDate(2026, 12, 16));
    to->setDate(QDate(2026, 12, 17));
    QVERIFY(readingEnds(window));
    QCOMPARE(child<QLabel>(window, "periodLine")->text(), QStringLiteral("16.12.2026 — 17.12.2026"));
    auto* table = child<QTableView>(window, "classTable");
    const struct {
        QString name;
        QString games;
    } cases[] = {{"Аня", "3"}, {"Борис", "2"}, {"Вера", "0"}};
    for (const auto& c : cases)
        QCOMPARE(cell(table, rowNamed(table, c.name), int(ClassColumn::Games)), c.games);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    {
        DialogAnswer answer(temp.filePath(QStringLiteral("класс.csv")));
        QTest::mouseClick(child<QPushButton>(window, "csv"), Qt::LeftButton);
        QVERIFY(answer.answered());
        QCOMPARE(answer.suggested(), QStringLiteral("Класс — class, 16.12.2026–17.12.2026.csv"));
    }

    // A page opened now counts the same dates.
    table->setFocus();
    table->setCurrentIndex(table->model()->index(rowNamed(table, "Аня"), 0));
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(readingEnds(window));
    QVERIFY(child<QLabel>(window, "summary")->text().contains(QStringLiteral("Игр сыграно: 3")));
    choice->setCurrentText(QStringLiteral("Всё время"));
    QVERIFY(readingEnds(window));
    QCOMPARE(window.showing(), Showing::PlayerPage);
    QVERIFY(child<QLabel>(window, "summary")->text().contains(QStringLiteral("Игр сыграно: 5")));
    QTest::mouseClick(child<QPushButton>(window, "back"), Qt::LeftButton);
    QCOMPARE(cell(table, rowNamed(table, "Вера"), int(ClassColumn::Games)), QStringLiteral("1"));
}

// «Весь класс» shows every child's answers on one page, headed «Весь
// класс», as a child's page is; «К таблице класса» returns; the page is
// saved as PDF like a child's.
void ProgressWindowTest::wholeClassPage()
{
    ProgressWindow window;
    window.show();
    window.openFolder(fixtureClass);
    QVERIFY(readingEnds(window));
    auto* whole = child<QPushButton>(window, "wholeClass");
    QVERIFY(whole->isVisible() && whole->isEnabled());
    QTest::mouseClick(whole, Qt::LeftButton);
    QCOMPARE(window.showing(), Showing::ClassPage);
    QCOMPARE(child<QLabel>(window, "heading")->text(), QStringLiteral("Весь класс"));
    // Аня's 5 games, Борис's 3, Вера's 1; Аня's e4 and Борис's b2 on one map.
    QVERIFY2(child<QLabel>(window, "summary")->text().contains(QStringLiteral("Игр сыграно: 9")),
             qPrintable(child<QLabel>(window, "summary")->text()));
    auto* board = child<BoardView>(window, "wrongAsItStands");
    const auto shown = [&](const char* place) {
        return tivirim::progress::qt::squareText(
            board->picture().squares[std::size_t(tivirim::progress::qt::cellOfName(place))]);
    };
    QCOMPARE(shown("e4"), QStringLiteral("100 % · 2"));
    QCOMPARE(shown("b2"), QStringLiteral("67 % · 3"));
    QCOMPARE(shown("a1"), QStringLiteral("0 % · 2"));

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString pdf = temp.filePath(QStringLiteral("класс.pdf"));
    {
        DialogAnswer answer(pdf);
        QTest::mouseClick(child<QPushButton>(window, "pdf"), Qt::LeftButton);
        QVERIFY(answer.answered());
        QCOMPARE(answer.messages(), QStringList());
        QCOMPARE(answer.suggested(), QStringLiteral("Весь класс — class, всё время.pdf"));
    }
    QVERIFY(contents(pdf).startsWith("%PDF-"));

    QTest::mouseClick(child<QPushButton>(window, "back"), Qt::LeftButton);
    QCOMPARE(window.showing(), Showing::ClassTable);
    QCOMPARE(child<QLabel>(window, "heading")->text(), QStringLiteral("Класс: class"));
}

// The class table is saved as PDF when it is shown: on A4 turned
// landscape for its twelve columns, its sheets numbered, the period and
// the banner's notes above it; its sheets as pictures hold the rows.
void ProgressWindowTest::classTablePdf()
{
    ProgressWindow window;
    window.show();
    window.openFolder(fixtureClass);
    QVERIFY(readingEnds(window));
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString pdf = temp.filePath(QStringLiteral("таблица.pdf"));
    auto* button = child<QPushButton>(window, "pdf");
    QVERIFY(button->isEnabled());
    {
        DialogAnswer answer(pdf);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(answer.answered());
        QCOMPARE(answer.messages(), QStringList());
        QCOMPARE(answer.suggested(), QStringLiteral("Класс — class, всё время.pdf"));
    }
    const QByteArray bytes = contents(pdf);
    QVERIFY(bytes.startsWith("%PDF-"));
    // A4 landscape: 842 by 595 points.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(bytes));
    QVERIFY(box.hasMatch());
    QCOMPARE(qRound(box.captured(1).toDouble()), 842);
    QCOMPARE(qRound(box.captured(2).toDouble()), 595);

    // Many rows go on to a second sheet, each with its number at its foot.
    std::vector<QStringList> rows(80, QStringList{"Аня", "5", "67 %", "1,4 с", "67 %", "1,2 с", "100 %", "2,0 с",
                                                  "? мало данных", "—", "17.12.2026 11:00", ""});
    const auto sheets = tivirim::progress::qt::tableSheets(QStringLiteral("Класс: class"),
                                                           tivirim::progress::qt::classHeaders(), rows,
                                                           QStringLiteral("Период: всё время"), {}, 60);
    QVERIFY2(sheets.size() >= 2, qPrintable(QString::number(sheets.size())));
    QVERIFY(sheets.front().width() > sheets.front().height());
    // Each sheet's foot, right of the middle and within the margin's
    // height above the edge, holds its number; the rest of the foot is
    // white.
    for (const QImage& sheet : sheets) {
        int inked = 0;
        for (int y = sheet.height() * 85 / 100; y < sheet.height(); ++y)
            for (int x = sheet.width() / 2; x < sheet.width(); ++x)
                inked += qGray(sheet.pixel(x, y)) < 160;
        QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
    }
}

// A share is shown as the reckoning rounds it, in the table, the summary
// and on a map's square alike: one miss in 200 is «99 %», never «100 %»,
// and one miss in 300 «1 %», never «0 %».
void ProgressWindowTest::shareShownAsReckoned()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString klass = temp.filePath(QStringLiteral("класс"));
    QVERIFY(QDir().mkpath(klass + QStringLiteral("/Ира")));
    QByteArray journal = contents(fixtureClass + QStringLiteral("/Борис/journal.csv")).left(
        contents(fixtureClass + QStringLiteral("/Борис/journal.csv")).indexOf('\n') + 1);
    for (int i = 0; i < 200; ++i)
        journal += QStringLiteral("e00000000000000%1,2026-12-18T17:%2:%3.000+03:00,click,2,3,0,1,answer,b2,%4,%4,%5,900,,,\r\n")
                       .arg(i / 100)
                       .arg(10 + i / 60, 2, 10, QLatin1Char('0'))
                       .arg(i % 60, 2, 10, QLatin1Char('0'))
                       .arg(i == 199 ? "c2" : "b2")
                       .arg(i == 199 ? 0 : 1)
                       .toUtf8();
    QVERIFY(put(klass + QStringLiteral("/Ира/journal.csv"), journal));
    ProgressWindow window;
    window.show();
    window.openFolder(klass);
    QVERIFY(readingEnds(window));
    auto* table = child<QTableView>(window, "classTable");
    QCOMPARE(cell(table, rowNamed(table, "Ира"), int(ClassColumn::ClickShare)), QStringLiteral("99 %"));

    // The page's summary and a square of its maps round alike.
    const struct {
        std::int64_t part;
        std::int64_t whole;
        QString shown;
    } cases[] = {{199, 200, "99 %"}, {1, 300, "1 %"}, {0, 300, "0 %"}, {300, 300, "100 %"}, {1, 2, "50 %"}};
    for (const auto& c : cases) {
        PlayerPage page;
        page.answers = c.whole;
        page.rightAnswers = c.part;
        QVERIFY2(tivirim::progress::qt::summaryLines(page).join('\n').contains(QStringLiteral("(%1)").arg(c.shown)),
                 qPrintable(tivirim::progress::qt::summaryLines(page).join('\n')));
        page.clickAsItStands[0].answers = c.whole;
        page.clickAsItStands[0].wrong = c.part;
        const auto square = tivirim::progress::qt::wrongShareBoard(page.clickAsItStands, false).squares[0];
        QCOMPARE(tivirim::progress::qt::squareText(square), QStringLiteral("%1 · %2").arg(c.shown).arg(c.whole));
    }
}

QTEST_MAIN(ProgressWindowTest)
#include "progress_window_test.moc"
