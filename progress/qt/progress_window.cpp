/*
 * The main window: it starts the reads of folders and shows what they bring as a message, a table
 * of classes, a table of players or a page. reading_ reads the folder that was opened,
 * pageReading_ a player opened from the class table, and schoolReading_ the school again once it
 * is known. Their finished signals lead to readDone, pageReadDone and schoolReadDone, which pass
 * the result to takeSchool, takeClass or takePlayer; these decide what to show. showing_ names the
 * view in front and the have flags what is held behind it, and updateActions must follow a change
 * of either.
 */
#include "progress/qt/progress_window.h"

#include <climits>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "progress/qt/class_table_model.h"
#include "progress/qt/csv_export.h"
#include "progress/qt/own_folder.h"
#include "progress/qt/pdf_export.h"
#include "progress/qt/player_page_view.h"
#include "progress/qt/qt_environment.h"
#include "progress/qt/school_table_model.h"
#include "progress/period.h"
#include "progress/reading.h"
#include "progress/school.h"

namespace tivirim::progress::qt {

namespace {

// A read that ends sooner shows no progress bar.
constexpr int progressDelayMs = 500;
// While the bar is shown, it is brought up to date ten times a second.
constexpr int progressPollMs = 100;

// A button that does what its action does, and is there when it is.
QPushButton* buttonFor(QAction* action, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(action->text(), parent);
    button->setObjectName(QLatin1String(name));
    // The & marks the letter of a shortcut in the text; it has no place in the name a screen
    // reader gets.
    button->setAccessibleName(QString(action->text()).remove(QLatin1Char('&')));
    button->setToolTip(action->toolTip());
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    const auto follow = [button, action] {
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    QObject::connect(action, &QAction::changed, button, follow);
    // changed comes only with the next change, so the state of now is copied once by hand.
    follow();
    return button;
}

QString folderName(const QString& folder)
{
    // cleanPath drops a slash at the end, which would leave fileName empty: /home/5a/ gives 5a.
    // The root has no name of its own, so its path is shown.
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(folder) : name;
}

QString headingText(const PlayerPage& page, const QString& folder)
{
    return page.name.empty() ? folderName(folder) : QString::fromStdString(page.name);
}

// One text for the action, the heading and the name inside the class's page, which goes along when
// that page is saved as a PDF.
const QString wholeClassName = QStringLiteral("Весь класс");

// The choices of «Период:», in the order shown.
enum class PeriodItem { Week, Month, Term, All, Range };

QString dateText(const std::string& date)
{
    const QDate day = QDate::fromString(QString::fromStdString(date), Qt::ISODate);
    return day.isValid() ? day.toString(QStringLiteral("dd.MM.yyyy")) : QString::fromStdString(date);
}

QString todayIso()
{
    // Asked anew at each use, so a window left open past midnight counts from the new day at its
    // next read.
    return QDate::currentDate().toString(Qt::ISODate);
}

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent) : QMainWindow(parent)
{
    keepNoSettings();
    setWindowTitle(QStringLiteral("Тивирим — успехи"));
    resize(1040, 820);

    openAction_ = new QAction(QStringLiteral("Открыть папку…"), this);
    openAction_->setShortcut(QKeySequence::Open);
    openAction_->setToolTip(QStringLiteral("Папка игрока, папка класса с папками игроков или папка школы с папками классов"));
    backAction_ = new QAction(QStringLiteral("К таблице класса"), this);
    backAction_->setShortcut(QKeySequence::Back);
    schoolAction_ = new QAction(QStringLiteral("К таблице классов"), this);
    schoolAction_->setToolTip(QStringLiteral("Таблица классов школы"));
    wholeAction_ = new QAction(wholeClassName, this);
    wholeAction_->setToolTip(QStringLiteral("Карты ошибок и времени всего класса вместе"));
    pdfAction_ = new QAction(QStringLiteral("Сохранить в PDF…"), this);
    pdfAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    pdfAction_->setToolTip(QStringLiteral("Страница или таблица класса на листах A4"));
    csvAction_ = new QAction(QStringLiteral("Сохранить таблицу в CSV…"), this);
    csvAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    csvAction_->setToolTip(QStringLiteral("Таблица класса для электронной таблицы"));
    quitAction_ = new QAction(QStringLiteral("Выход"), this);
    quitAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Q)});
    for (QAction* action : {openAction_, schoolAction_, backAction_, wholeAction_, pdfAction_, csvAction_, quitAction_})
        addAction(action);
    connect(openAction_, &QAction::triggered, this, &ProgressWindow::chooseFolder);
    connect(backAction_, &QAction::triggered, this, &ProgressWindow::backToClass);
    connect(schoolAction_, &QAction::triggered, this, &ProgressWindow::backToSchool);
    connect(wholeAction_, &QAction::triggered, this, &ProgressWindow::showWholeClass);
    connect(pdfAction_, &QAction::triggered, this, &ProgressWindow::exportPdf);
    connect(csvAction_, &QAction::triggered, this, &ProgressWindow::exportCsv);
    connect(quitAction_, &QAction::triggered, this, &QWidget::close);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->addAction(openAction_);
    file->addAction(schoolAction_);
    file->addAction(backAction_);
    file->addAction(wholeAction_);
    file->addSeparator();
    file->addAction(pdfAction_);
    file->addAction(csvAction_);
    file->addSeparator();
    file->addAction(quitAction_);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(buttonFor(openAction_, "open", central));
    buttons->addWidget(buttonFor(schoolAction_, "backToSchool", central));
    buttons->addWidget(buttonFor(backAction_, "back", central));
    buttons->addWidget(buttonFor(wholeAction_, "wholeClass", central));
    buttons->addWidget(buttonFor(pdfAction_, "pdf", central));
    buttons->addWidget(buttonFor(csvAction_, "csv", central));
    buttons->addStretch(1);
    buttons->addWidget(buttonFor(quitAction_, "quit", central));
    layout->addLayout(buttons);

    heading_ = new QLabel(central);
    heading_->setObjectName(QStringLiteral("heading"));
    heading_->setTextFormat(Qt::PlainText);
    QFont big = heading_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.7);
    heading_->setFont(big);
    layout->addWidget(heading_);

    // «Период:» and what it counts, above the table or the page.
    auto* periodRow = new QHBoxLayout;
    auto* periodLabel = new QLabel(QStringLiteral("Период:"), central);
    periodChoice_ = new QComboBox(central);
    periodChoice_->setObjectName(QStringLiteral("period"));
    periodChoice_->setAccessibleName(QStringLiteral("Период"));
    // The items stand in the order of PeriodItem, as the index is cast to it: index 2 is Term. A
    // new choice has to be put at the same place in both.
    periodChoice_->addItems({QStringLiteral("Эта неделя"), QStringLiteral("Этот месяц"), QStringLiteral("Эта четверть"),
                             QStringLiteral("Всё время"), QStringLiteral("С … по …")});
    // Set before the signals are connected, here and for the dates below, so that periodChanged
    // doesn't run in a window half built.
    periodChoice_->setCurrentIndex(int(PeriodItem::All));
    periodLabel->setBuddy(periodChoice_);
    const auto dateEdit = [central](const char* name, const QString& accessible) {
        auto* edit = new QDateEdit(QDate::currentDate(), central);
        edit->setObjectName(QLatin1String(name));
        edit->setAccessibleName(accessible);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->hide();
        return edit;
    };
    periodFrom_ = dateEdit("periodFrom", QStringLiteral("Период с"));
    periodFrom_->setDate(QDate::currentDate().addMonths(-1));
    periodTo_ = dateEdit("periodTo", QStringLiteral("Период по"));
    auto* toLabel = new QLabel(QStringLiteral("по"), central);
    toLabel->setBuddy(periodTo_);
    toLabel->hide();
    periodLine_ = new QLabel(central);
    periodLine_->setObjectName(QStringLiteral("periodLine"));
    periodLine_->setTextFormat(Qt::PlainText);
    periodRow->addWidget(periodLabel);
    periodRow->addWidget(periodChoice_);
    periodRow->addWidget(periodFrom_);
    periodRow->addWidget(toLabel);
    periodRow->addWidget(periodTo_);
    periodRow->addSpacing(12);
    periodRow->addWidget(periodLine_);
    periodRow->addStretch(1);
    layout->addLayout(periodRow);
    // The label has no member of its own, so the lambda holds it. The three widgets are shown or
    // hidden first, and then the folders are read for the new choice.
    connect(periodChoice_, &QComboBox::currentIndexChanged, this, [this, toLabel] {
        const bool range = periodChoice_->currentIndex() == int(PeriodItem::Range);
        periodFrom_->setVisible(range);
        toLabel->setVisible(range);
        periodTo_->setVisible(range);
        periodChanged();
    });
    connect(periodFrom_, &QDateEdit::dateChanged, this, &ProgressWindow::periodChanged);
    connect(periodTo_, &QDateEdit::dateChanged, this, &ProgressWindow::periodChanged);

    report_ = new QLabel(central);
    report_->setObjectName(QStringLiteral("report"));
    report_->setTextFormat(Qt::PlainText);
    report_->setWordWrap(true);
    report_->setFrameShape(QFrame::StyledPanel);
    report_->setMargin(6);
    report_->setStyleSheet(QStringLiteral("QLabel { background: #fff4d6; color: #5a3b00; }"));
    report_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    report_->setFocusPolicy(Qt::TabFocus);
    report_->setAccessibleName(QStringLiteral("Замечание о чтении"));
    report_->hide();
    layout->addWidget(report_);

    progress_ = new QProgressBar(central);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setAccessibleName(QStringLiteral("Чтение журналов"));
    progress_->setFormat(QStringLiteral("Чтение журналов: %p %"));
    progress_->hide();
    layout->addWidget(progress_);

    stack_ = new QStackedWidget(central);
    state_ = new QLabel(stack_);
    state_->setObjectName(QStringLiteral("state"));
    state_->setTextFormat(Qt::PlainText);
    state_->setWordWrap(true);
    state_->setAlignment(Qt::AlignCenter);
    state_->setMargin(24);
    state_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    state_->setFocusPolicy(Qt::TabFocus);
    state_->setAccessibleName(QStringLiteral("Что с папкой"));
    QFont stateFont = state_->font();
    stateFont.setPointSizeF(stateFont.pointSizeF() * 1.3);
    state_->setFont(stateFont);
    stack_->addWidget(state_);

    model_ = new ClassTableModel(this);
    table_ = new QTableView(stack_);
    table_->setObjectName(QStringLiteral("classTable"));
    table_->setAccessibleName(QStringLiteral("Таблица класса"));
    table_->setAccessibleDescription(
        QStringLiteral("Enter или двойной щелчок открывает страницу игрока; щелчок по заголовку сортирует."));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(true);
    table_->verticalHeader()->hide();
    // Each column as wide as its cells and its header's longest line (see
    // fitColumns); the last takes the rest.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Turning sorting on sorts at once by the header's indicator, so the indicator is set first:
    // by the first column, rising.
    table_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    connect(table_, &QAbstractItemView::activated, this, &ProgressWindow::openRow);
    stack_->addWidget(table_);

    schoolModel_ = new SchoolTableModel(this);
    schoolTable_ = new QTableView(stack_);
    schoolTable_->setObjectName(QStringLiteral("schoolTable"));
    schoolTable_->setAccessibleName(QStringLiteral("Таблица классов"));
    schoolTable_->setAccessibleDescription(
        QStringLiteral("Enter или двойной щелчок открывает таблицу класса; щелчок по заголовку сортирует."));
    schoolTable_->setModel(schoolModel_);
    schoolTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    schoolTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    schoolTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    schoolTable_->setTabKeyNavigation(false);
    schoolTable_->setAlternatingRowColors(true);
    schoolTable_->verticalHeader()->hide();
    schoolTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    schoolTable_->horizontalHeader()->setStretchLastSection(true);
    schoolTable_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    schoolTable_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    schoolTable_->setSortingEnabled(true);
    connect(schoolTable_, &QAbstractItemView::activated, this, &ProgressWindow::openSchoolRow);
    stack_->addWidget(schoolTable_);

    pageArea_ = new QScrollArea(stack_);
    pageArea_->setObjectName(QStringLiteral("pageArea"));
    pageArea_->setAccessibleName(QStringLiteral("Страница игрока"));
    pageArea_->setWidgetResizable(true);
    // Tab goes to the labels, the table and the charts inside, not to the frame around them.
    pageArea_->setFocusPolicy(Qt::NoFocus);
    // Made without a parent: setWidget hands it to the scroll area, which then owns it.
    page_ = new PlayerPageView;
    page_->setObjectName(QStringLiteral("page"));
    pageArea_->setWidget(page_);
    stack_->addWidget(pageArea_);
    layout->addWidget(stack_, 1);
    setCentralWidget(central);

    // progressDelay_ fires once, half a second after a read began, and showProgress then starts
    // progressPoll_, which calls it again until the reads are over. Reads that end sooner stop the
    // first timer, so the bar does not flicker up.
    progressDelay_ = new QTimer(this);
    progressDelay_->setSingleShot(true);
    progressDelay_->setInterval(progressDelayMs);
    connect(progressDelay_, &QTimer::timeout, this, &ProgressWindow::showProgress);
    progressPoll_ = new QTimer(this);
    progressPoll_->setInterval(progressPollMs);
    connect(progressPoll_, &QTimer::timeout, this, &ProgressWindow::showProgress);
    // One slot for each reader, since the same kind of result is treated differently by where it
    // came from: a school from reading_ is shown, one from schoolReading_ only refreshes its
    // table.
    connect(&reading_, &FolderReading::finished, this, &ProgressWindow::readDone);
    connect(&pageReading_, &FolderReading::finished, this, &ProgressWindow::pageReadDone);
    connect(&schoolReading_, &FolderReading::finished, this, &ProgressWindow::schoolReadDone);

    periodLine_->setText(periodText());
    periodLine_->hide();
    updateActions();
}

// Worked out from the choice and today's date whenever it is asked for; nothing is stored. An
// empty from or to leaves that side open, as periodText spells out.
Period ProgressWindow::period() const
{
    const std::string today = todayIso().toStdString();
    switch (PeriodItem(periodChoice_->currentIndex())) {
    case PeriodItem::Week:
        return periodFor(PeriodChoice::Week, today);
    case PeriodItem::Month:
        return periodFor(PeriodChoice::Month, today);
    case PeriodItem::Term:
        return periodFor(PeriodChoice::Term, today);
    case PeriodItem::All:
        return periodFor(PeriodChoice::All, today);
    case PeriodItem::Range: {
        // The dates in either order.
        QDate from = periodFrom_->date();
        QDate to = periodTo_->date();
        if (to < from)
            std::swap(from, to);
        return {from.toString(Qt::ISODate).toStdString(), to.toString(Qt::ISODate).toStdString()};
    }
    }
    return {};
}

QString ProgressWindow::periodText() const
{
    const Period shown = period();
    // Both sides empty give no dates, one side gives «с …» or «по …», and both give «05.01.2026 —
    // 11.01.2026». periodForFileName looks for that very dash with its spaces, so the two change
    // together.
    const QString dates = shown.from.empty() && shown.to.empty() ? QString()
                          : shown.from.empty()                   ? QStringLiteral("по %1").arg(dateText(shown.to))
                          : shown.to.empty()                     ? QStringLiteral("с %1").arg(dateText(shown.from))
                                             : QStringLiteral("%1 — %2").arg(dateText(shown.from), dateText(shown.to));
    switch (PeriodItem(periodChoice_->currentIndex())) {
    case PeriodItem::Week:
        return QStringLiteral("эта неделя: %1").arg(dates);
    case PeriodItem::Month:
        return QStringLiteral("этот месяц: %1").arg(dates);
    case PeriodItem::Term:
        return QStringLiteral("эта четверть: %1").arg(dates);
    case PeriodItem::All:
        return dates.isEmpty() ? QStringLiteral("всё время") : dates;
    case PeriodItem::Range:
        return dates;
    }
    return dates;
}

ReadOptions ProgressWindow::options() const
{
    // Taken at the moment a read starts, so a read carries the period chosen then; a later choice
    // needs a new read, which periodChanged starts.
    return optionsNow(period());
}

// Reads again whatever is held, for the period just chosen. What is on screen stays until the new
// results come; takeClass, takePlayer and takeSchool then see from showing_ and pageFromClass_
// which view to fill.
void ProgressWindow::periodChanged()
{
    periodLine_->setText(periodText());
    // The dates beside a choice that doesn't show them itself.
    const auto item = PeriodItem(periodChoice_->currentIndex());
    periodLine_->setVisible(item != PeriodItem::All && item != PeriodItem::Range);
    // The folder shown is read anew for the period, the page shown with it,
    // and the school behind them.
    if (openedFolder_.isEmpty() && !haveSchool_)
        return;
    if (haveSchool_)
        schoolReading_.read(schoolFolder_, FolderReading::As::School, {}, options());
    if (!openedFolder_.isEmpty()) {
        // A page opened from the class is read again if it is shown or still on its way. Its own
        // folder and name are used, since openedFolder_ is the class's; a player's folder opened
        // by itself is openedFolder_ and needs only the first read.
        const bool page = pageFromClass_ && (showing_ == Showing::PlayerPage || pageReading_.busy());
        reading_.read(openedFolder_, openedAs_, {}, options());
        if (page)
            pageReading_.read(playerFolder_, FolderReading::As::Player, playerName_, options());
    }
    // start on a running timer begins its wait anew, so quick changes of a date push the bar back.
    progressDelay_->start();
    updateActions();
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::openFolder(const QString& folder)
{
    // The tables on screen stay till the new folder is read, but no longer count as held:
    // updateActions hides the ways back to them, and periodChanged won't read the old school
    // again.
    haveClass_ = false;
    haveSchool_ = false;
    schoolReading_.cancel();
    begin(folder, FolderReading::As::Found, {}, false);
}

void ProgressWindow::openOwnFolder()
{
    haveClass_ = false;
    haveSchool_ = false;
    schoolReading_.cancel();
    // Shown under the user's own name, as the game's own folder is wherever
    // it is opened from.
    begin(ownPlayerFolder(), FolderReading::As::Player, {}, false);
}

// Starts the read that a user's choice asks for. With fromClass the folder is a page in front of
// the class: pageReading_ takes it, and openedFolder_ and reading_ stay with the class. Otherwise
// it replaces the opened folder, and a page still being read is dropped, or it would come up over
// the new one.
void ProgressWindow::begin(const QString& folder, FolderReading::As as, const QString& name, bool fromClass)
{
    pageFromClass_ = fromClass;
    playerFolder_ = folder;
    playerName_ = name;
    if (fromClass) {
        // The class stays followed behind the page.
        pageReading_.read(folder, as, name, options());
    } else {
        pageReading_.cancel();
        openedFolder_ = folder;
        openedAs_ = as;
        reading_.read(folder, as, name, options());
    }
    // The bar of the read before goes at once, and the new read gets the full half second before
    // it is shown.
    progress_->hide();
    progressPoll_->stop();
    progressDelay_->start();
    updateActions();
}

void ProgressWindow::showProgress()
{
    if (!reading()) {
        progressPoll_->stop();
        progress_->hide();
        return;
    }
    // One read is shown at a time: the opened folder's first, then the page's, then the school's.
    // When one ends and another is busy, the bar goes over to that one's figures.
    const ReadProgress done = reading_.busy()       ? reading_.progress()
                              : pageReading_.busy() ? pageReading_.progress()
                                                    : schoolReading_.progress();
    // 10,000,000 bytes make a range of 0 to 9766 and end at 9765. The 1 added keeps the range of a
    // tiny folder from being 0 to 0, which Qt draws as a bar with no known end; that form is
    // wanted only while the total is 0.
    if (done.bytesTotal > 0) {
        // In kilobytes, so that a large class stays within an int.
        progress_->setRange(0, int(std::min<std::int64_t>(done.bytesTotal / 1024 + 1, INT_MAX)));
        // QProgressBar ignores a value outside its range, so the value is held to the maximum.
        progress_->setValue(int(std::min<std::int64_t>(done.bytesRead / 1024, progress_->maximum())));
    } else {
        progress_->setRange(0, 0);
    }
    progress_->show();
    if (!progressPoll_->isActive())
        progressPoll_->start();
}

void ProgressWindow::readDone(const FolderRead& read)
{
    // The page or the school may still be read after the opened folder is done, and the bar is
    // theirs then.
    if (!reading()) {
        progressDelay_->stop();
        progressPoll_->stop();
        progress_->hide();
    }
    if (read.isSchool)
        takeSchool(read, false);
    else if (read.isClass)
        takeClass(read);
    else
        takePlayer(read);
}

void ProgressWindow::schoolReadDone(const FolderRead& read)
{
    if (!reading()) {
        progressDelay_->stop();
        progressPoll_->stop();
        progress_->hide();
    }
    // A result that is no school is dropped, and the table stays as it last was.
    if (read.isSchool)
        takeSchool(read, true);
}

// Takes a school's rows. again is false for a school just opened, which comes to the front, and
// true for one read again by schoolReading_, which must not push away the class or page that is
// shown.
void ProgressWindow::takeSchool(const FolderRead& read, bool again)
{
    haveSchool_ = true;
    schoolFolder_ = read.folder;
    schoolReport_ = QString::fromStdString(schoolReportText(read.school));
    if (!again) {
        // The school is read again by schoolReading_ from now on; reading_
        // is for a class opened from it.
        openedFolder_.clear();
        haveClass_ = false;
    }
    // The rows come anew, the table as it was: its sort, its current row
    // and its selection follow their classes.
    std::string current;
    // The class is remembered by its folder, since its row number may differ once the new rows are
    // in and sorted. It is copied before setRows replaces the row it is read from.
    if (schoolTable_->currentIndex().isValid())
        current = schoolModel_->row(schoolTable_->currentIndex().row()).folder;
    const int column = schoolTable_->currentIndex().isValid() ? schoolTable_->currentIndex().column() : 0;
    schoolModel_->setRows(read.school.rows);
    schoolTable_->resizeColumnsToContents();
    if (const int row = schoolModel_->rowOf(current); row >= 0)
        schoolTable_->setCurrentIndex(schoolModel_->index(row, column));
    const bool empty = read.school.report.state != FolderState::Read || read.school.rows.empty();
    if (again) {
        // Behind a class, kept for the way back; shown, brought up to date.
        if (showing_ == Showing::SchoolTable)
            showReport(schoolReport_);
        updateActions();
        return;
    }
    // With no rows the report becomes the message in the middle, so the panel above is emptied
    // rather than say it twice.
    if (empty) {
        heading_->setText(QStringLiteral("Школа: %1").arg(folderName(read.folder)));
        showReport({});
        showState(schoolReport_);
    } else {
        showSchoolTable();
    }
}

void ProgressWindow::showSchoolTable()
{
    heading_->setText(QStringLiteral("Школа: %1").arg(folderName(schoolFolder_)));
    showReport(schoolReport_);
    stack_->setCurrentWidget(schoolTable_);
    showing_ = Showing::SchoolTable;
    // The keyboard needs a current row to start from; one kept by takeSchool is left as it is.
    if (!schoolTable_->currentIndex().isValid() && schoolModel_->rowCount() > 0)
        schoolTable_->setCurrentIndex(schoolModel_->index(0, 0));
    schoolTable_->setFocus();
    updateActions();
}

void ProgressWindow::openSchoolRow(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= schoolModel_->rowCount())
        return;
    const SchoolRow& row = schoolModel_->row(index.row());
    // The class held until now is given up, while haveSchool_ stays, so the way back to the school
    // is there. The folder is opened as reading_'s own, not as a page: fromClass is false.
    haveClass_ = false;
    begin(QFile::decodeName(row.folder.c_str()), FolderReading::As::Class, {}, false);
}

void ProgressWindow::backToSchool()
{
    if (!haveSchool_)
        return;
    // The class and the page still being read, or followed, are not
    // wanted any more.
    reading_.cancel();
    pageReading_.cancel();
    pageFromClass_ = false;
    haveClass_ = false;
    // With no opened folder, periodChanged reads only the school again.
    openedFolder_.clear();
    // schoolReading_ was not cancelled, so the bar goes only if it has nothing under way.
    if (!reading()) {
        progressDelay_->stop();
        progressPoll_->stop();
        progress_->hide();
    }
    showSchoolTable();
}

void ProgressWindow::pageReadDone(const FolderRead& read)
{
    if (!reading()) {
        progressDelay_->stop();
        progressPoll_->stop();
        progress_->hide();
    }
    takePlayer(read);
}

// Stores the class and then decides by what is shown. An update of the same folder refreshes the
// view in front and never switches away from a page. A full read, from opening a folder or a new
// period, leaves a page opened from the class and the whole class's page in front, and otherwise
// shows the table, or a message when there are no rows.
void ProgressWindow::takeClass(const FolderRead& read)
{
    haveClass_ = true;
    classFolder_ = read.folder;
    classReport_ = QString::fromStdString(reportText(read.klass.report));
    wholeClass_ = read.klass.whole;
    wholeClass_.name = wholeClassName.toStdString();
    // The rows come anew, the table as it was: its sort, its current row
    // and its selection follow their players.
    std::string current;
    if (table_->currentIndex().isValid())
        current = model_->row(table_->currentIndex().row()).folder;
    // The current row and the selection are kept apart because they can differ: a row can be the
    // current one and not be selected.
    std::vector<std::string> selected;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        selected.push_back(model_->row(index.row()).folder);
    const int column = table_->currentIndex().isValid() ? table_->currentIndex().column() : 0;
    model_->setRows(read.klass.rows);
    fitColumns();
    if (const int row = model_->rowOf(current); row >= 0) {
        // NoUpdate moves the current row without selecting it; the loop below brings back the
        // selection as it was.
        table_->selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::NoUpdate);
    }
    for (const std::string& folder : selected)
        if (const int row = model_->rowOf(folder); row >= 0)
            table_->selectionModel()->select(model_->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const bool empty = read.klass.report.state != FolderState::Read || read.klass.rows.empty();
    // A class whose message said there was nothing can get its first rows by an update, and then
    // the table takes the message's place; pageFromClass_ keeps it from covering the message of a
    // page.
    if (read.update) {
        // Shown as it was; only what changed is new.
        if (showing_ == Showing::ClassTable && !empty)
            showReport(classReport_);
        else if (showing_ == Showing::ClassPage)
            setPageKeepingScroll(wholeClass_, true);
        else if (showing_ == Showing::State && !pageFromClass_)
            empty ? showState(classReport_) : showClassTable();
        updateActions();
        return;
    }
    // pageFromClass_ is tested too, as a page of a folder opened before may still be on screen
    // when a new class comes; that one gives way to the table.
    if (pageFromClass_ && showing_ == Showing::PlayerPage) {
        // A new period's table behind the page shown.
        updateActions();
        return;
    }
    if (showing_ == Showing::ClassPage) {
        setPageKeepingScroll(wholeClass_, false);
        updateActions();
        return;
    }
    if (empty) {
        heading_->setText(QStringLiteral("Класс: %1").arg(folderName(read.folder)));
        showReport({});
        showState(classReport_);
    } else {
        showClassTable();
    }
}

void ProgressWindow::fitColumns()
{
    // Qt's own fit leaves room for the sort arrow beside every header's
    // longest line, twelve times over; here the arrow's room is counted
    // once, and a header of several lines is as wide as its longest.
    QHeaderView* header = table_->horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics headerMetrics(bold);
    const QFontMetrics cellMetrics(table_->font());
    // A header margin of 4 gives a pad of 16; a header whose longest line is 90 over cells up to
    // 70 then gets 106.
    const int pad = 2 * table_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    for (int c = 0; c < model_->columnCount(); ++c) {
        int width = 0;
        for (const QString& line : model_->headerData(c, Qt::Horizontal).toString().split(QLatin1Char('\n')))
            width = std::max(width, headerMetrics.horizontalAdvance(line));
        // A note is wrapped rather than widen the table past the window.
        int cells = 0;
        for (int r = 0; r < model_->rowCount(); ++r)
            cells = std::max(cells, cellMetrics.horizontalAdvance(model_->index(r, c).data().toString()));
        // Other columns get their longest cell in full; a note is held to the width of this
        // phrase, and its row grows instead.
        if (c == int(ClassColumn::Note))
            cells = std::min(cells, cellMetrics.horizontalAdvance(QStringLiteral("журнал не прочитан:")));
        header->resizeSection(c, std::max(width, cells) + pad);
    }
    // Comes last, since the height of a wrapped note depends on the width just set.
    table_->resizeRowsToContents();
}

void ProgressWindow::takePlayer(const FolderRead& read)
{
    const PlayerResult& player = read.player;
    // An update may refresh a player's page or replace a message with one, but it is dropped when
    // a table or the whole class is in front. The check comes before the heading and playerReport_
    // are touched, so what is shown keeps its own.
    const bool keep = read.update && showing_ == Showing::PlayerPage;
    if (read.update && showing_ != Showing::PlayerPage && showing_ != Showing::State)
        return;
    heading_->setText(headingText(player.page, read.folder));
    playerReport_ = QString::fromStdString(reportText(player.report));
    if (player.report.state != FolderState::Read) {
        showReport({});
        showState(playerReport_);
        return;
    }
    setPageKeepingScroll(player.page, keep);
    showPlayerPage();
}

void ProgressWindow::setPageKeepingScroll(const PlayerPage& page, bool keep)
{
    QScrollBar* down = pageArea_->verticalScrollBar();
    QScrollBar* across = pageArea_->horizontalScrollBar();
    // Read before setPage, which may change the range and with it the values. On the way back a
    // value beyond the range would be held to it, which is why adjustSize comes first.
    const int top = down->value();
    const int left = across->value();
    page_->setPage(page);
    if (keep) {
        // A page brought up to date stays where it was read; the layout
        // that the new page needs is made first, so that its range is there.
        pageArea_->widget()->adjustSize();
        down->setValue(top);
        across->setValue(left);
    } else {
        // A page newly opened starts at its top, wherever the last one was left.
        down->setValue(0);
        across->setValue(0);
    }
}

void ProgressWindow::showState(const QString& text)
{
    state_->setText(text);
    state_->setAccessibleDescription(text);
    stack_->setCurrentWidget(state_);
    showing_ = Showing::State;
    updateActions();
}

void ProgressWindow::showReport(const QString& text)
{
    report_->setText(text);
    report_->setAccessibleDescription(text);
    report_->setVisible(!text.isEmpty());
}

// Called when a class arrives and by backToClass, so it sets everything the view before may have
// changed: the heading, the report, the widget and showing_. updateActions reads showing_ and
// comes last.
void ProgressWindow::showClassTable()
{
    heading_->setText(QStringLiteral("Класс: %1").arg(folderName(classFolder_)));
    showReport(classReport_);
    stack_->setCurrentWidget(table_);
    showing_ = Showing::ClassTable;
    if (!table_->currentIndex().isValid() && model_->rowCount() > 0)
        table_->setCurrentIndex(model_->index(0, 0));
    table_->setFocus();
    updateActions();
}

void ProgressWindow::showPlayerPage()
{
    showReport(playerReport_);
    // showWholeClass shows its page in the same area under another name, so the name is set again
    // here.
    pageArea_->setAccessibleName(QStringLiteral("Страница игрока"));
    stack_->setCurrentWidget(pageArea_);
    showing_ = Showing::PlayerPage;
    updateActions();
}

// Needs no read, as takeClass keeps the joint figures in wholeClass_. The player's page being read
// or followed is cancelled first, or its result could take the place of this page.
void ProgressWindow::showWholeClass()
{
    if (!haveClass_ || model_->rowCount() == 0)
        return;
    // A page still being read is not wanted any more.
    pageReading_.cancel();
    pageFromClass_ = false;
    heading_->setText(wholeClassName);
    showReport(classReport_);
    setPageKeepingScroll(wholeClass_, false);
    pageArea_->setAccessibleName(QStringLiteral("Страница всего класса"));
    stack_->setCurrentWidget(pageArea_);
    showing_ = Showing::ClassPage;
    updateActions();
}

// Works the state of the actions out afresh from showing_, the have flags and the number of rows,
// so it can be called at any time but must come after these change; the buttons follow by
// themselves. On a player's page opened from a class with no school, the ways back to the class
// and to its joint page are there, PDF saves the page and CSV the class table behind it.
void ProgressWindow::updateActions()
{
    const bool table = haveClass_ && model_->rowCount() > 0;
    const bool schoolTable = showing_ == Showing::SchoolTable && schoolModel_->rowCount() > 0;
    schoolAction_->setVisible(haveSchool_);
    schoolAction_->setEnabled(haveSchool_ && showing_ != Showing::SchoolTable);
    backAction_->setVisible(table);
    backAction_->setEnabled(table && showing_ != Showing::ClassTable);
    wholeAction_->setVisible(table);
    wholeAction_->setEnabled(table && showing_ != Showing::ClassPage);
    pdfAction_->setEnabled(showing_ == Showing::PlayerPage || showing_ == Showing::ClassPage ||
                           (showing_ == Showing::ClassTable && table) || schoolTable);
    csvAction_->setVisible(haveClass_ || haveSchool_);
    csvAction_->setEnabled(showing_ == Showing::SchoolTable ? schoolTable : table);
}

void ProgressWindow::chooseFolder()
{
    QFileDialog dialog(this, QStringLiteral("Открыть папку игрока или класса"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Qt's own dialog, the same on every desktop: a desktop's dialog may
    // keep a list of recent files of its own.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // classFolder_ outlives haveClass_, so the dialog opens at the class last read even after a
    // single player was opened.
    if (haveSchool_)
        dialog.setDirectory(schoolFolder_);
    else if (!classFolder_.isEmpty())
        dialog.setDirectory(classFolder_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openFolder(dialog.selectedFiles().constFirst());
}

void ProgressWindow::openRow(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= model_->rowCount())
        return;
    const ClassRow& row = model_->row(index.row());
    begin(QFile::decodeName(row.folder.c_str()), FolderReading::As::Player, QString::fromStdString(row.name), true);
}

// The table was kept up to date behind the page, so it is shown without a read. Only the page's
// read is cancelled; reading_ goes on, without a bar.
void ProgressWindow::backToClass()
{
    if (!haveClass_ || model_->rowCount() == 0)
        return;
    // A page still being read, or followed, is not wanted any more.
    pageReading_.cancel();
    pageFromClass_ = false;
    progressDelay_->stop();
    progressPoll_->stop();
    progress_->hide();
    showClassTable();
}

QString ProgressWindow::saveFileName(const QString& title, const QString& suggested, const QString& filter)
{
    QFileDialog dialog(this, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // Added by the dialog when the user types a name without one. suffix takes what follows the
    // last dot, so the dots of the dates in a name don't matter: it is pdf or csv.
    dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString ProgressWindow::periodForFileName() const
{
    // «28.12.2026 — 03.01.2027» as a file's name can hold it anywhere.
    QString text = periodText();
    // «эта неделя: 05.01.2026 — 11.01.2026» becomes «эта неделя, 05.01.2026–11.01.2026»; Windows
    // allows no colon in a name.
    text.replace(QLatin1Char(':'), QLatin1Char(',')).replace(QStringLiteral(" — "), QStringLiteral("–"));
    return text;
}

// Saves what is in front, with the period and the report that belong to it: the table of classes,
// the table of players, or the page held by page_. The conditions repeat those of updateActions,
// and a message in front saves nothing.
void ProgressWindow::exportPdf()
{
    if (showing_ == Showing::SchoolTable) {
        if (schoolModel_->rowCount() == 0)
            return;
        const QString path = saveFileName(
            QStringLiteral("Сохранить таблицу классов в PDF"),
            QStringLiteral("Школа — %1, %2.pdf").arg(folderName(schoolFolder_), periodForFileName()),
            QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return;
        // Built after the dialog, which runs an event loop of its own: rows that a read brought
        // while it was open are in the PDF.
        std::vector<QStringList> rows;
        for (const SchoolRow& row : schoolModel_->rows()) {
            QStringList cells;
            for (int c = 0; c < schoolColumnCount; ++c)
                cells << schoolCell(row, c);
            rows.push_back(cells);
        }
        QString error;
        if (!saveTablePdf(path, QStringLiteral("Школа: %1").arg(folderName(schoolFolder_)), schoolHeaders(), rows,
                          QStringLiteral("Период: %1").arg(periodText()), schoolReport_, &error))
            QMessageBox::warning(this, QStringLiteral("Тивирим — успехи"),
                                 QStringLiteral("Не удалось сохранить PDF:\n%1\n\n%2")
                                     .arg(QDir::toNativeSeparators(path), error));
        return;
    }
    const bool table = showing_ == Showing::ClassTable && haveClass_ && model_->rowCount() > 0;
    if (showing_ != Showing::PlayerPage && showing_ != Showing::ClassPage && !table)
        return;
    QString path;
    QString error;
    bool saved = false;
    if (table) {
        path = saveFileName(QStringLiteral("Сохранить таблицу класса в PDF"),
                            QStringLiteral("Класс — %1, %2.pdf").arg(folderName(classFolder_), periodForFileName()),
                            QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return;
        std::vector<QStringList> rows;
        for (const ClassRow& row : model_->rows()) {
            QStringList cells;
            for (int c = 0; c < classColumnCount; ++c)
                cells << classCell(row, c);
            rows.push_back(cells);
        }
        saved = saveTablePdf(path, QStringLiteral("Класс: %1").arg(folderName(classFolder_)), classHeaders(), rows,
                             QStringLiteral("Период: %1").arg(periodText()), classReport_, &error);
    } else {
        // The player's page and the whole class's come from the same widget, so showing_ tells
        // them apart for the dialog's title, the file name and the report.
        const PlayerPage& page = page_->page();
        const QString name = page.name.empty() ? QStringLiteral("игрок") : QString::fromStdString(page.name);
        const bool whole = showing_ == Showing::ClassPage;
        path = saveFileName(whole ? QStringLiteral("Сохранить страницу класса в PDF")
                                  : QStringLiteral("Сохранить страницу игрока в PDF"),
                            whole ? QStringLiteral("Весь класс — %1, %2.pdf").arg(folderName(classFolder_), periodForFileName())
                                  : QStringLiteral("Успехи — %1, %2.pdf").arg(name, periodForFileName()),
                            QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return;
        saved = savePlayerPdf(path, page, whole ? classReport_ : playerReport_,
                              QStringLiteral("Период: %1").arg(periodText()), &error);
    }
    if (!saved)
        QMessageBox::warning(this, QStringLiteral("Тивирим — успехи"),
                             QStringLiteral("Не удалось сохранить PDF:\n%1\n\n%2")
                                 .arg(QDir::toNativeSeparators(path), error));
}

// CSV is for tables only. With the table of classes in front it saves that one; from anywhere else
// it saves the players of the class held, even behind a page, which is how updateActions enables
// it.
void ProgressWindow::exportCsv()
{
    if (showing_ == Showing::SchoolTable) {
        if (schoolModel_->rowCount() == 0)
            return;
        const QString path = saveFileName(
            QStringLiteral("Сохранить таблицу классов в CSV"),
            QStringLiteral("Школа — %1, %2.csv").arg(folderName(schoolFolder_), periodForFileName()),
            QStringLiteral("CSV (*.csv)"));
        if (path.isEmpty())
            return;
        QString error;
        if (!saveSchoolCsv(path, schoolModel_->rows(), &error))
            QMessageBox::warning(this, QStringLiteral("Тивирим — успехи"),
                                 QStringLiteral("Не удалось сохранить таблицу:\n%1\n\n%2")
                                     .arg(QDir::toNativeSeparators(path), error));
        return;
    }
    if (!haveClass_ || model_->rowCount() == 0)
        return;
    const QString path = saveFileName(
        QStringLiteral("Сохранить таблицу класса в CSV"),
        QStringLiteral("Класс — %1, %2.csv").arg(folderName(classFolder_), periodForFileName()),
        QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!saveClassCsv(path, model_->rows(), &error))
        QMessageBox::warning(this, QStringLiteral("Тивирим — успехи"),
                             QStringLiteral("Не удалось сохранить таблицу:\n%1\n\n%2")
                                 .arg(QDir::toNativeSeparators(path), error));
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    // The reads under way are let go, not waited for.
    reading_.cancel();
    pageReading_.cancel();
    schoolReading_.cancel();
    QMainWindow::closeEvent(event);
}

}  // namespace tivirim::progress::qt
