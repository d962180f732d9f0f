// Helpers for the tests of the Qt window: finding its widgets, acting on a
// modal dialog from inside the dialog's own event loop, each wait with a
// limit, and driving the mouse and keyboard by sending events straight to
// a widget.
#pragma once

#include <functional>

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScrollBar>
#include <QStyle>
#include <QString>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "shell/qt/qt_toolkit.h"

namespace tivirim::qt::testing {

// A widget or timer of the window, by its control's name.
template <class T = QWidget>
T* part(const QtForm& form, const char* name)
{
    T* found = form.widget()->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        qFatal("the window has no part named %s", name);
    return found;
}

// The bytes of a file, or "(none)" when it cannot be read.
inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// A file holding the bytes, or a failure of the test.
inline void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The longest a test waits on the window system or a dialog (a window to
// become active, a dialog to open or to close) before it fails: far beyond
// what any of them takes on a loaded machine, a guard against a hang and
// no measure of speed.
inline constexpr int waitLimitMs = 10000;

// Once a modal dialog is open, runs act on it from within the dialog's
// event loop; act is expected to close it. The watch ends with its owner.
// No dialog open within limitMs fails the test that set the watch, and so
// does the dialog still open limitMs after act: it is closed then, so that
// the code that opened it goes on and the test ends instead of hanging.
inline void whenModalOpens(QObject* owner, std::function<void(QWidget*)> act, int limitMs = waitLimitMs)
{
    auto* poll = new QTimer(owner);
    poll->setInterval(5);
    // A failure is told only to the test that set the watch.
    const auto running = [] {
        return QByteArray(QTest::currentTestFunction()) + ' ' + QByteArray(QTest::currentDataTag());
    };
    const auto stillRunning = [running, test = running()] { return running() == test; };
    QDeadlineTimer opensBy(limitMs);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, opensBy, stillRunning, limitMs] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) {
            if (!opensBy.hasExpired())
                return;
            poll->stop();
            poll->deleteLater();
            if (stillRunning())
                QTest::qFail(qPrintable(QStringLiteral("no dialog opened within %1 ms").arg(limitMs)),
                             __FILE__, __LINE__);
            return;
        }
        poll->stop();
        poll->deleteLater();
        const QPointer<QWidget> acted(dialog);
        act(dialog);
        if (acted == nullptr || !acted->isVisible())
            return;
        QTimer::singleShot(limitMs, acted, [acted, stillRunning, limitMs] {
            if (!acted->isVisible())
                return;
            if (stillRunning())
                QTest::qFail(qPrintable(QStringLiteral("the dialog \"%1\" was still open %2 ms after the test "
                                                       "acted on it; it is closed now")
                                            .arg(acted->windowTitle())
                                            .arg(limitMs)),
                             __FILE__, __LINE__);
            if (auto* modal = qobject_cast<QDialog*>(acted.data()))
                modal->reject();
            else
                acted->close();
        });
    });
    poll->start();
}

// Where a part of a scroll bar (arrow, trough, thumb) lies on it.
inline QRect scrollBarPart(QScrollBar* bar, QStyle::SubControl subControl)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, subControl, bar);
}

// A mouse event with the left button, sent straight to the widget.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Types a text key by key, letters of any alphabet included.
inline void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// This test program started again with the environment given (in folder,
// unless empty), as a test that plays the game in a process of its own:
// waited for at most limitMs and killed past that.
struct RunAgain {
    bool ended = false;  // by itself, within the limit
    bool exitedWell = false;  // ended normally, with status 0
    QByteArray output;
    QByteArray errors;
};
inline RunAgain runThisProgramAgain(const QProcessEnvironment& environment, const QString& folder, int limitMs)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        program.setWorkingDirectory(folder);
    program.start(QCoreApplication::applicationFilePath(), {});
    RunAgain run;
    run.ended = program.waitForFinished(limitMs);
    if (!run.ended) {
        program.kill();
        program.waitForFinished();
    }
    run.exitedWell = run.ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    run.output = program.readAllStandardOutput();
    run.errors = program.readAllStandardError();
    return run;
}

}  // namespace tivirim::qt::testing
