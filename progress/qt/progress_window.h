// The progress program's window: a player's page or the class table of the
// folder opened, what went wrong when reading it, and the exports.
#pragma once

#include <vector>

#include <QMainWindow>
#include <QString>

#include "progress/period.h"
#include "progress/qt/folder_reading.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableView;
class QTimer;

namespace tivirim::progress::qt {

class ClassTableModel;
class PlayerPageView;
class SchoolTableModel;

class ProgressWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);
    ~ProgressWindow() override;

    // A player's folder, a class folder or a school, as the user chose it.
    void openFolder(const QString& folder);
    // The game's own folder of the user who runs the program.
    void openOwnFolder();

    // What the window shows; ClassPage: the class as a whole, «Весь класс»;
    // SchoolTable: a school's table of classes.
    enum class Showing { Nothing, State, ClassTable, PlayerPage, ClassPage, SchoolTable };
    Showing showing() const { return showing_; }
    // A read begun whose first snapshot has not come yet.
    bool reading() const { return reading_.busy() || pageReading_.busy() || schoolReading_.busy(); }

    // The reading of the folder opened, and of a player's page opened from
    // its class.
    const FolderReading& folderReading() const { return reading_; }
    const FolderReading& pageReading() const { return pageReading_; }
    // A school read again behind the class shown, for a new period.
    const FolderReading& schoolReading() const { return schoolReading_; }

    // The period the figures count, as chosen above the table or the page.
    Period period() const;
    // Its words: «всё время», «эта неделя: 28.12.2026 — 03.01.2027».
    QString periodText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void begin(const QString& folder, FolderReading::As as, const QString& name, bool fromClass);
    void readDone(const FolderRead& read);
    void pageReadDone(const FolderRead& read);
    void takeClass(const FolderRead& read);
    void takeSchool(const FolderRead& read, bool again);
    void schoolReadDone(const FolderRead& read);
    void showSchoolTable();
    void openSchoolRow(const QModelIndex& index);
    void backToSchool();
    void takePlayer(const FolderRead& read);
    void fitColumns();
    void setPageKeepingScroll(const PlayerPage& page, bool keep);
    void periodChanged();
    ReadOptions options() const;
    void showState(const QString& text);
    void showReport(const QString& text);
    void showClassTable();
    void showPlayerPage();
    void updateActions();
    void showProgress();

    void chooseFolder();
    void openRow(const QModelIndex& index);
    void backToClass();
    void showWholeClass();
    void exportPdf();
    void exportCsv();
    QString periodForFileName() const;
    QString saveFileName(const QString& title, const QString& suggested, const QString& filter);

    // The folder opened, followed while it is shown; and a player's page
    // opened from its class, followed besides, the class's table kept up
    // to date behind it.
    FolderReading reading_;
    FolderReading pageReading_;
    // A school opened: its table of classes, kept while a class of it is
    // shown (and read again for a new period); reading_ then follows the
    // class opened from it.
    FolderReading schoolReading_;
    bool haveSchool_ = false;
    QString schoolFolder_;
    QString schoolReport_;
    Showing showing_ = Showing::Nothing;
    bool haveClass_ = false;
    QString classFolder_;
    QString classReport_;
    PlayerPage wholeClass_;
    QString playerReport_;
    QString playerFolder_;   // the folder of the player's page shown
    QString playerName_;     // the name it was opened under
    bool pageFromClass_ = false;
    QString openedFolder_;   // the folder opened last, for a new period
    FolderReading::As openedAs_ = FolderReading::As::Found;

    QAction* openAction_;
    QAction* backAction_;
    QAction* schoolAction_;
    QAction* wholeAction_;
    QAction* pdfAction_;
    QAction* csvAction_;
    QAction* quitAction_;
    QLabel* heading_;
    QLabel* periodLine_;
    QComboBox* periodChoice_;
    QDateEdit* periodFrom_;
    QDateEdit* periodTo_;
    QLabel* report_;
    QProgressBar* progress_;
    QTimer* progressDelay_;
    QTimer* progressPoll_;
    QStackedWidget* stack_;
    QLabel* state_;
    QTableView* table_;
    ClassTableModel* model_;
    QTableView* schoolTable_;
    SchoolTableModel* schoolModel_;
    QScrollArea* pageArea_;
    PlayerPageView* page_;
};

}  // namespace tivirim::progress::qt
