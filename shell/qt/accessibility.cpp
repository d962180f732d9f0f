#include "shell/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "grid/spoken_squares.h"
#include "shell/control_table.h"
#include "shell/qt/announcer.h"

namespace tivirim::qt {

namespace {

// What a value box holds, for the words it is said in.
enum class Holds { Square, Number, Seconds };

const struct {
    const char* name;
    Holds holds;
} valueBoxes[] = {
    {"txtPole", Holds::Square},
    {"txtResult", Holds::Number},
    {"txtKod", Holds::Number},
    {"txtTimer", Holds::Seconds},
};

// «секунда», «секунды» or «секунд», as Russian says it after the number.
QString secondsWord(unsigned long long n)
{
    if (n % 100 >= 11 && n % 100 <= 14)
        return QStringLiteral("секунд");
    if (n % 10 == 1)
        return QStringLiteral("секунда");
    if (n % 10 >= 2 && n % 10 <= 4)
        return QStringLiteral("секунды");
    return QStringLiteral("секунд");
}

// A box's text in the words a child hears: without the blanks around it;
// «нет» for an empty box (and for «Поле» showing "--", no square); a
// square as Russian chess players say it; a count of seconds with its
// word. Any other text, as a child may type, stays as it is.
QString spokenValue(const QString& text, Holds holds)
{
    const QString value = text.trimmed();
    if (value.isEmpty() || (holds == Holds::Square && value == QLatin1String("--")))
        return QStringLiteral("нет");
    if (holds == Holds::Square)
        return QString::fromStdString(spokenSquareName(value.toStdString()));
    if (holds == Holds::Seconds) {
        bool isCount = false;
        const unsigned long long n = value.toULongLong(&isCount);
        if (isCount && value.front().isDigit())
            return value + QLatin1Char(' ') + secondsWord(n);
    }
    return value;
}

// A value box («Поле», «Очки», «Путь», «Время») as a screen reader meets
// it: an editable text named by its label and its value in spoken words
// («Очки: 20», «Поле: цэ 6», «Время: 12 секунд»). The text itself, with
// its Latin letters and its leading blank, is not shown: the text of the
// interface is empty, and the box's own text, caret and selection events
// go to no screen reader (toScreenReaders). Each change of the text
// changes the name, told with Qt's own event, which carries no text: a
// screen reader reads the name afresh when it comes to the box, and the
// seconds ticking in «Время» are not spoken while it has the focus. F2
// says them all.
class ValueBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    ValueBox(QLineEdit* edit, Holds holds) : QAccessibleWidget(edit, QAccessible::EditableText), holds_(holds) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        return widget()->accessibleName() + QStringLiteral(": ")
               + spokenValue(static_cast<const QLineEdit*>(widget())->text(), holds_);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text interface: no text, no selection, the caret at the start.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int, int) const override { return QString(); }
    int characterCount() const override { return 0; }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    Holds holds_;
};

bool isTextEvent(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextAttributeChanged:
    case QAccessible::TextColumnChanged:
        return true;
    default:
        return false;
    }
}

// The handler of accessibility updates installed before this one; none
// means Qt's own, which tells the screen readers. Qt calls the handlers
// only while a screen reader listens.
QAccessible::UpdateHandler nextHandler = nullptr;

void passOn(QAccessibleEvent* event)
{
    if (!toScreenReaders(event))
        return;
    if (nextHandler != nullptr) {
        nextHandler(event);
        return;
    }
    // Qt's own way is taken while no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(passOn);
}

// What a button does, where its caption does not say it.
const char* const standing[][2] = {
    {"cmdExit", "закрыть игру"},
};

const char* const optionGroup = "fraKoord";
const char* const optionGroupName = "Координаты";
const char* const options[] = {"optVkl", "optVykl"};

// The window is a frame (a plain widget would be a filler), the group of
// the two options a panel; the window's four boxes of values are ValueBox.
QAccessibleInterface* interfaceFor(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (widget->isWindow() && widget->objectName() == QString::fromStdString(formSpec().name))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (widget->objectName() == QLatin1String(optionGroup))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (auto* edit = qobject_cast<QLineEdit*>(widget);
        edit != nullptr && edit->window()->objectName() == QString::fromStdString(formSpec().name))
        for (const auto& box : valueBoxes)
            if (edit->objectName() == QLatin1String(box.name))
                return new ValueBox(edit, box.holds);
    return nullptr;
}

// The two options move into a widget of their own, drawn nowhere, at the
// same places on the screen.
void groupOptions(QWidget* form)
{
    QRect around;
    for (const char* name : options)
        around |= form->findChild<QWidget*>(QLatin1String(name))->geometry();
    auto* group = new QWidget(form);
    group->setObjectName(QLatin1String(optionGroup));
    group->setAccessibleName(QString::fromUtf8(optionGroupName));
    group->setGeometry(around);
    group->setFocusPolicy(Qt::NoFocus);
    // Above the label, as the options were.
    group->stackUnder(form->findChild<QWidget*>(QLatin1String(options[0])));
    for (const char* name : options) {
        auto* option = form->findChild<QWidget*>(QLatin1String(name));
        const QRect place = option->geometry().translated(-around.topLeft());
        option->setParent(group);
        option->setGeometry(place);
        option->show();
    }
    group->show();
}

}  // namespace

bool toScreenReaders(QAccessibleEvent* event)
{
    return !(isTextEvent(event->type()) && dynamic_cast<ValueBox*>(event->accessibleInterface()) != nullptr);
}

void exposeToScreenReaders(QWidget* form)
{
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        nextHandler = QAccessible::installUpdateHandler(passOn);
        return true;
    }();
    (void)installed;
    for (const ControlSpec& entry : controlTable()) {
        auto* widget = form->findChild<QWidget*>(QString::fromStdString(entry.name));
        if (widget == nullptr)
            continue;
        if (!entry.spoken.empty())
            widget->setAccessibleName(QString::fromStdString(entry.spoken));
        if (!entry.labelFor.empty()) {
            auto* label = qobject_cast<QLabel*>(widget);
            auto* named = form->findChild<QWidget*>(QString::fromStdString(entry.labelFor));
            label->setBuddy(named);
            named->setAccessibleName(label->text());
        }
    }
    for (const auto& box : valueBoxes) {
        auto* edit = form->findChild<QLineEdit*>(QLatin1String(box.name));
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
            QAccessibleEvent renamed(edit, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        });
    }
    for (const auto& [name, text] : standing)
        setStandingDescription(form->findChild<QWidget*>(QLatin1String(name)), QString::fromUtf8(text));
    groupOptions(form);
}

}  // namespace tivirim::qt
