#include "progress/qt/progress_window.h"

#include <climits>

#include <QAction>
#include <QCloseEvent>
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
#include "progress/reading.h"

namespace tivirim::progress::qt {

namespace {

// A read that ends sooner shows no progress bar.
constexpr int progressDelayMs = 500;
constexpr int progressPollMs = 100;

// A button that does what its action does, and is there when it is.
QPushButton* buttonFor(QAction* action, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(action->text(), parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(QString(action->text()).remove(QLatin1Char('&')));
    button->setToolTip(action->toolTip());
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    const auto follow = [button, action] {
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    QObject::connect(action, &QAction::changed, button, follow);
    follow();
    return button;
}

QString folderName(const QString& folder)
{
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(folder) : name;
}

QString headingText(const PlayerPage& page, const QString& folder)
{
    return page.name.empty() ? folderName(folder) : QString::fromStdString(page.name);
}

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent) : QMainWindow(parent)
{
    keepNoSettings();
    setWindowTitle(QStringLiteral("Тивирим — успехи"));
    resize(1040, 820);

    openAction_ = new QAction(QStringLiteral("Открыть папку…"), this);
    openAction_->setShortcut(QKeySequence::Open);
    openAction_->setToolTip(QStringLiteral("Папка игрока или папка класса с папками игроков"));
    backAction_ = new QAction(QStringLiteral("К таблице класса"), this);
    backAction_->setShortcut(QKeySequence::Back);
    pdfAction_ = new QAction(QStringLiteral("Сохранить в PDF…"), this);
    pdfAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    pdfAction_->setToolTip(QStringLiteral("Страница игрока на листах A4"));
    csvAction_ = new QAction(QStringLiteral("Сохранить таблицу в CSV…"), this);
    csvAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    csvAction_->setToolTip(QStringLiteral("Таблица класса для электронной таблицы"));
    quitAction_ = new QAction(QStringLiteral("Выход"), this);
    quitAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Q)});
    for (QAction* action : {openAction_, backAction_, pdfAction_, csvAction_, quitAction_})
        addAction(action);
    connect(openAction_, &QAction::triggered, this, &ProgressWindow::chooseFolder);
    connect(backAction_, &QAction::triggered, this, &ProgressWindow::backToClass);
    connect(pdfAction_, &QAction::triggered, this, &ProgressWindow::exportPdf);
    connect(csvAction_, &QAction::triggered, this, &ProgressWindow::exportCsv);
    connect(quitAction_, &QAction::triggered, this, &QWidget::close);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->addAction(openAction_);
    file->addAction(backAction_);
    file->addSeparator();
    file->addAction(pdfAction_);
    file->addAction(csvAction_);
    file->addSeparator();
    file->addAction(quitAction_);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(buttonFor(openAction_, "open", central));
    buttons->addWidget(buttonFor(backAction_, "back", central));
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
    table_->verticalHeader()->hide();
    // Each column as wide as its header and cells; the last takes the rest.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    table_->setSortingEnabled(true);
    connect(table_, &QAbstractItemView::activated, this, &ProgressWindow::openRow);
    stack_->addWidget(table_);

    pageArea_ = new QScrollArea(stack_);
    pageArea_->setObjectName(QStringLiteral("pageArea"));
    pageArea_->setAccessibleName(QStringLiteral("Страница игрока"));
    pageArea_->setWidgetResizable(true);
    pageArea_->setFocusPolicy(Qt::NoFocus);
    page_ = new PlayerPageView;
    page_->setObjectName(QStringLiteral("page"));
    pageArea_->setWidget(page_);
    stack_->addWidget(pageArea_);
    layout->addWidget(stack_, 1);
    setCentralWidget(central);

    progressDelay_ = new QTimer(this);
    progressDelay_->setSingleShot(true);
    progressDelay_->setInterval(progressDelayMs);
    connect(progressDelay_, &QTimer::timeout, this, &ProgressWindow::showProgress);
    progressPoll_ = new QTimer(this);
    progressPoll_->setInterval(progressPollMs);
    connect(progressPoll_, &QTimer::timeout, this, &ProgressWindow::showProgress);
    connect(&reading_, &FolderReading::finished, this, &ProgressWindow::readDone);

    updateActions();
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::openFolder(const QString& folder)
{
    haveClass_ = false;
    begin(folder, FolderReading::As::Found, {}, false);
}

void ProgressWindow::openOwnFolder()
{
    haveClass_ = false;
    // Shown under the user's own name, as the game's own folder is wherever
    // it is opened from.
    begin(ownPlayerFolder(), FolderReading::As::Player, {}, false);
}

void ProgressWindow::begin(const QString& folder, FolderReading::As as, const QString& name, bool fromClass)
{
    pageFromClass_ = fromClass;
    reading_.read(folder, as, name);
    progress_->hide();
    progressPoll_->stop();
    progressDelay_->start();
    updateActions();
}

void ProgressWindow::showProgress()
{
    if (!reading_.busy()) {
        progressPoll_->stop();
        progress_->hide();
        return;
    }
    const ReadProgress done = reading_.progress();
    if (done.bytesTotal > 0) {
        // In kilobytes, so that a large class stays within an int.
        progress_->setRange(0, int(std::min<std::int64_t>(done.bytesTotal / 1024 + 1, INT_MAX)));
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
    progressDelay_->stop();
    progressPoll_->stop();
    progress_->hide();
    if (read.isClass) {
        haveClass_ = true;
        classFolder_ = read.folder;
        classReport_ = QString::fromStdString(reportText(read.klass.report));
        model_->setRows(read.klass.rows);
        table_->sortByColumn(table_->horizontalHeader()->sortIndicatorSection(),
                             table_->horizontalHeader()->sortIndicatorOrder());
        if (read.klass.report.state != FolderState::Read || read.klass.rows.empty()) {
            heading_->setText(QStringLiteral("Класс: %1").arg(folderName(read.folder)));
            showReport({});
            showState(classReport_);
        } else {
            showClassTable();
        }
        return;
    }
    const PlayerResult& player = read.player;
    heading_->setText(headingText(player.page, read.folder));
    playerReport_ = QString::fromStdString(reportText(player.report));
    if (player.report.state != FolderState::Read) {
        showReport({});
        showState(playerReport_);
        return;
    }
    page_->setPage(player.page);
    // A page newly opened starts at its top, wherever the last one was left.
    pageArea_->verticalScrollBar()->setValue(0);
    pageArea_->horizontalScrollBar()->setValue(0);
    showPlayerPage();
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
    stack_->setCurrentWidget(pageArea_);
    showing_ = Showing::PlayerPage;
    updateActions();
}

void ProgressWindow::updateActions()
{
    const bool table = haveClass_ && model_->rowCount() > 0;
    backAction_->setVisible(table);
    backAction_->setEnabled(table && showing_ != Showing::ClassTable);
    pdfAction_->setEnabled(showing_ == Showing::PlayerPage);
    csvAction_->setVisible(haveClass_);
    csvAction_->setEnabled(haveClass_ && model_->rowCount() > 0);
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
    if (!classFolder_.isEmpty())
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

void ProgressWindow::backToClass()
{
    if (!haveClass_ || model_->rowCount() == 0)
        return;
    // A page still being read is not wanted any more.
    reading_.cancel();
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
    dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void ProgressWindow::exportPdf()
{
    if (showing_ != Showing::PlayerPage)
        return;
    const PlayerPage& page = page_->page();
    const QString name = page.name.empty() ? QStringLiteral("игрок") : QString::fromStdString(page.name);
    const QString path = saveFileName(QStringLiteral("Сохранить страницу игрока в PDF"),
                                      QStringLiteral("Успехи — %1.pdf").arg(name), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!savePlayerPdf(path, page, playerReport_, &error))
        QMessageBox::warning(this, QStringLiteral("Тивирим — успехи"),
                             QStringLiteral("Не удалось сохранить PDF:\n%1\n\n%2")
                                 .arg(QDir::toNativeSeparators(path), error));
}

void ProgressWindow::exportCsv()
{
    if (!haveClass_ || model_->rowCount() == 0)
        return;
    const QString path =
        saveFileName(QStringLiteral("Сохранить таблицу класса в CSV"),
                     QStringLiteral("Класс — %1.csv").arg(folderName(classFolder_)), QStringLiteral("CSV (*.csv)"));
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
    // The read under way is let go, not waited for.
    reading_.cancel();
    QMainWindow::closeEvent(event);
}

}  // namespace tivirim::progress::qt
