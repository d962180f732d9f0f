#include "shell/qt/announcer.h"

#include <QAccessible>
#include <QApplication>

namespace tivirim::qt {

QtAnnouncer::QtAnnouncer(QWidget* window) : window_(window)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (described_ != now)
            forget();
    });
}

void QtAnnouncer::announce(const std::string& text)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || focused->window() != window_)
        focused = window_;
    if (described_ != focused)
        forget();
    const QString news = QString::fromStdString(text);
    // A description that does not change is no news to a screen reader.
    if (focused->accessibleDescription() == news)
        describe(focused, QString());
    describe(focused, news);
    described_ = focused;
}

void QtAnnouncer::describe(QWidget* widget, const QString& text)
{
    widget->setAccessibleDescription(text);
    QAccessibleEvent changed(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void QtAnnouncer::forget()
{
    if (described_)
        describe(described_, QString());
    described_ = nullptr;
}

}  // namespace tivirim::qt
