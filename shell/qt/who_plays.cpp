/*
 * Settles who plays before the game starts: reads the class list, asks with a dialog of large name
 * buttons, and opens the chosen child's journal. One index ties the steps together: a button's
 * place in the grid is the name's place in the list, and the one after the last name is the guest.
 * A click or Enter stores that index and accepts the dialog, and the index is then turned back
 * into a name or a guest. An empty list skips the question, and a dialog closed without a choice
 * marks the start as ended.
 */
#include "shell/qt/who_plays.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "roster/class_list.h"

namespace tivirim::qt {

namespace {

const char* const question = "Кто играет?";

// Large enough for a child who can't read yet to find a name by its look.
constexpr int nameFontPoints = 20;
constexpr int headingFontPoints = 24;
// The most buttons in a row: more would make the names hard to scan.
constexpr int mostColumns = 4;

// A name as a button's text: an ampersand stands for itself, never for a
// key of its own.
QString asButtonText(const QString& name)
{
    QString text = name;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

WhoPlaysDialog::WhoPlaysDialog(const std::vector<std::string>& names, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("whoPlays"));
    setWindowTitle(QString::fromUtf8(question));
    setWindowModality(Qt::ApplicationModal);

    auto* heading = new QLabel(QString::fromUtf8(question), this);
    QFont headingFont = heading->font();
    headingFont.setPointSize(headingFontPoints);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);

    // The guest has to come last: askWhoPlays() takes the index just past the names to mean the
    // guest.
    QStringList texts;
    for (const std::string& name : names)
        texts << QString::fromStdString(name);
    texts << QString::fromUtf8(roster::guestName);

    QFont nameFont = font();
    nameFont.setPointSize(nameFontPoints);
    const QFontMetrics metrics(nameFont);
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    const int buttonWidth = widest + metrics.height();
    const int buttonHeight = 2 * metrics.height();

    // As many in a row as fit the screen, and no more than a square's worth.
    const QRect screen = (parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const int spacing = metrics.height() / 2;
    // With a screen 1920 wide, a line height of 32 and a widest name of 200, buttons are 232 wide
    // and 16 apart: (1728 - 64) / 248 gives 6 that fit. Eight texts make a square of 3, so 3
    // columns; thirty make 6, cut to mostColumns, 4. A very narrow screen still gets one.
    const int fitting = std::max(1, (screen.width() * 9 / 10 - 4 * spacing) / (buttonWidth + spacing));
    const int square = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(texts.size()))));
    columns_ = std::clamp(std::min(fitting, square), 1, mostColumns);

    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(spacing);
    for (int i = 0; i < texts.size(); ++i) {
        auto* button = new QPushButton(asButtonText(texts.at(i)), grid);
        button->setObjectName(i + 1 == texts.size() ? QStringLiteral("guest") : QStringLiteral("name%1").arg(i));
        // A screen reader gets the plain name, without the doubled ampersand of the button's text.
        button->setAccessibleName(texts.at(i));
        button->setFont(nameFont);
        button->setMinimumSize(buttonWidth, buttonHeight);
        // No button becomes the dialog's default; Enter is handled in eventFilter() for the button
        // that has the focus.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, i] { pick(i); });
        layout->addWidget(button, i / columns_, i % columns_);
        buttons_ << button;
    }

    scroll_ = new QScrollArea(this);
    // The grid was made without a parent; the scroll area takes ownership of it here.
    scroll_->setWidget(grid);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab then goes from name to name without stopping at the scroll area.
    scroll_->setFocusPolicy(Qt::NoFocus);

    auto* column = new QVBoxLayout(this);
    column->addWidget(heading);
    column->addWidget(scroll_, 1);

    // The whole grid where the screen has room for it; otherwise as much
    // as fits, the rest scrolled to.
    const QSize gridSize = grid->sizeHint();
    const int scrollBar = scroll_->verticalScrollBar()->sizeHint().width();
    const int roomHeight = screen.height() * 85 / 100 - heading->sizeHint().height() - 3 * spacing;
    const bool scrolls = gridSize.height() > roomHeight;
    // With the horizontal bar switched off, the vertical bar's width is added, or it would take
    // room from the last column.
    scroll_->setMinimumSize(gridSize.width() + (scrolls ? scrollBar : 0), std::min(gridSize.height(), roomHeight));
}

void WhoPlaysDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first name starts with the focus, so the arrow keys and Enter work at once.
    if (!buttons_.isEmpty())
        buttons_.first()->setFocus(Qt::OtherFocusReason);
}

void WhoPlaysDialog::pick(int index)
{
    // Stored before accept(), which ends exec(): askWhoPlays() reads it right after.
    picked_ = index;
    accept();
}

void WhoPlaysDialog::moveFocus(int from, int by)
{
    // A step past either end stops at the first or last button, not in the same column. With 7
    // buttons in 3 columns, Down from 5 aims at 8 and lands on 6; Up from 1 lands on 0.
    const int to = std::clamp(from + by, 0, static_cast<int>(buttons_.size()) - 1);
    buttons_.at(to)->setFocus(Qt::OtherFocusReason);
    scroll_->ensureWidgetVisible(buttons_.at(to));
}

bool WhoPlaysDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The cast pointer is only compared, never followed, so any watched object may come in; one
    // that is no name button gives -1.
    const int index = static_cast<int>(buttons_.indexOf(static_cast<QPushButton*>(watched)));
    // This also scrolls to a button reached with Tab, which does not pass through moveFocus().
    if (index >= 0 && event->type() == QEvent::FocusIn)
        scroll_->ensureWidgetVisible(buttons_.at(index));
    if (index < 0 || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys of the number pad carry KeypadModifier and count as plain; with Shift, Ctrl or Alt held
    // the key is left to Qt.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QDialog::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Left:
        moveFocus(index, -1);
        return true;
    case Qt::Key_Right:
        moveFocus(index, 1);
        return true;
    case Qt::Key_Up:
        moveFocus(index, -columns_);
        return true;
    case Qt::Key_Down:
        moveFocus(index, columns_);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pick(index);
        return true;
    default:
        // Escape comes this way too, and QDialog rejects the dialog on it.
        return QDialog::eventFilter(watched, event);
    }
}

std::optional<PlayerChoice> askWhoPlays(const std::vector<std::string>& names)
{
    WhoPlaysDialog dialog(names);
    if (dialog.exec() != QDialog::Accepted || !dialog.picked())
        return std::nullopt;
    const int index = *dialog.picked();
    // With 5 names, 0 to 4 are children and 5 is the guest, whose name stays empty.
    if (index >= static_cast<int>(names.size()))
        return PlayerChoice{{}, true};
    return PlayerChoice{names.at(static_cast<std::size_t>(index)), false};
}

StartingPlayer settlePlayer(const std::function<void(const QString&)>& warn)
{
    StartingPlayer start;
    const roster::ClassList list = roster::readClassList(".");
    // The problem is told even when no names could be read and no question follows.
    if (const std::string problem = roster::listProblemText(list); !problem.empty())
        warn(QString::fromStdString(problem));
    if (list.names.empty())
        return start;
    start.player = askWhoPlays(list.names);
    if (!start.player) {
        // Tells a closed dialog apart from an empty list: neither has a player, but only this one
        // ends the start.
        start.ended = true;
        return start;
    }
    if (!start.player->guest) {
        roster::ChildFolder childFolder = roster::openChildFolder(".", start.player->name);
        if (childFolder.fd >= 0)
            start.journal = std::make_unique<QtJournal>(childFolder.release(), "journal.csv");
        else
            warn(QString::fromStdString(childFolder.problem));
    }
    // A guest, or a child whose folder could not be opened, plays with a NoJournal, so whoever was
    // chosen leaves here with a journal object.
    if (!start.journal)
        start.journal = std::make_unique<NoJournal>();
    return start;
}

}  // namespace tivirim::qt
