#include "shell/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

#include "shell/control_table.h"
#include "shell/qt/announcer.h"

namespace tivirim::qt {

namespace {

// What a button does, where its caption does not say it.
const char* const standing[][2] = {
    {"cmdExit", "закрыть игру"},
};

const char* const optionGroup = "fraKoord";
const char* const optionGroupName = "Координаты";
const char* const options[] = {"optVkl", "optVykl"};

// The window is a frame (a plain widget would be a filler), and the group
// of the two options a panel.
QAccessibleInterface* interfaceFor(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (widget->isWindow() && widget->objectName() == QString::fromStdString(formSpec().name))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (widget->objectName() == QLatin1String(optionGroup))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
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

void exposeToScreenReaders(QWidget* form)
{
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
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
    for (const auto& [name, text] : standing)
        setStandingDescription(form->findChild<QWidget*>(QLatin1String(name)), QString::fromUtf8(text));
    groupOptions(form);
}

}  // namespace tivirim::qt
