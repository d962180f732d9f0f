// «Кто играет?»: where the game's folder holds a class list, the child who
// plays is chosen at start-up, before the game window, from the names as
// large buttons in the list's order, with «Гость» last.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QList>

#include "shell/form1.h"
#include "shell/qt/journal_file.h"

class QPushButton;
class QScrollArea;

namespace tivirim::qt {

class WhoPlaysDialog : public QDialog {
    Q_OBJECT

public:
    explicit WhoPlaysDialog(const std::vector<std::string>& names, QWidget* parent = nullptr);

    // The names' buttons in the list's order, then the guest's.
    const QList<QPushButton*>& choices() const { return buttons_; }
    // How many buttons stand in a row: Up and Down move by a row.
    int columns() const { return columns_; }
    // The button picked, by its place in choices(); none until one is.
    std::optional<int> picked() const { return picked_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void pick(int index);
    void moveFocus(int from, int by);

    QList<QPushButton*> buttons_;
    QScrollArea* scroll_ = nullptr;
    int columns_ = 1;
    std::optional<int> picked_;
};

// Opens the dialog and waits: the child picked, or the guest; nothing when
// it was closed (Escape, its close button) without a choice.
std::optional<PlayerChoice> askWhoPlays(const std::vector<std::string>& names);

// Who plays, settled at start in the game's folder (the working
// directory): without a usable class list, no one in particular, into the
// folder's journal as always; with one, the child asked for, into a
// journal of their own, or the guest, into none. What can't be used (the
// list, the child's folder) is said once through warn.
struct StartingPlayer {
    bool ended = false;                  // «Кто играет?» closed with no choice: the game ends
    std::optional<PlayerChoice> player;  // none without a usable list
    std::unique_ptr<QtJournal> journal;  // the child's or the guest's; none without a usable list
};
StartingPlayer settlePlayer(const std::function<void(const QString&)>& warn);

}  // namespace tivirim::qt
