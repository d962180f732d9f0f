// The progress program's window: a player's page or the class table of the
// folder opened, what went wrong when reading it, and the exports.
#pragma once

#include <vector>

#include <QMainWindow>
#include <QString>

#include "progress/qt/folder_reading.h"

class QAction;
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

class ProgressWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);
    ~ProgressWindow() override;

    // A player's folder or a class folder, as the user chose it.
    void openFolder(const QString& folder);
    // The game's own folder of the user who runs the program.
    void openOwnFolder();

    // What the window shows.
    enum class Showing { Nothing, State, ClassTable, PlayerPage };
    Showing showing() const { return showing_; }
    bool reading() const { return reading_.busy(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void begin(const QString& folder, FolderReading::As as, const QString& name, bool fromClass);
    void readDone(const FolderRead& read);
    void showState(const QString& text);
    void showReport(const QString& text);
    void showClassTable();
    void showPlayerPage();
    void updateActions();
    void showProgress();

    void chooseFolder();
    void openRow(const QModelIndex& index);
    void backToClass();
    void exportPdf();
    void exportCsv();
    QString saveFileName(const QString& title, const QString& suggested, const QString& filter);

    FolderReading reading_;
    Showing showing_ = Showing::Nothing;
    bool haveClass_ = false;
    QString classFolder_;
    QString classReport_;
    QString playerReport_;
    bool pageFromClass_ = false;

    QAction* openAction_;
    QAction* backAction_;
    QAction* pdfAction_;
    QAction* csvAction_;
    QAction* quitAction_;
    QLabel* heading_;
    QLabel* report_;
    QProgressBar* progress_;
    QTimer* progressDelay_;
    QTimer* progressPoll_;
    QStackedWidget* stack_;
    QLabel* state_;
    QTableView* table_;
    ClassTableModel* model_;
    QScrollArea* pageArea_;
    PlayerPageView* page_;
};

}  // namespace tivirim::progress::qt
