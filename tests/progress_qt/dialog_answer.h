// A test's hand on the progress window's file dialogs.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Answers the dialogs that a click opens, from within their own event
// loops: types the path into the file dialog, as a user does (the dialog
// takes a whole path, and selectFile() leaves the name alone while its
// field has focus), and accepts it. A message box after it is noted and
// closed, so that a save that fails fails the test instead of waiting for
// a hand that never comes. Gives up at the limit, in ms.
class DialogAnswer {
public:
    explicit DialogAnswer(const QString& path, int limitMs = 10000) : path_(path), deadline_(limitMs)
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(20);
    }

    bool answered() const { return answered_; }
    // The file name the dialog offered.
    const QString& suggested() const { return suggested_; }
    const QStringList& messages() const { return messages_; }

private:
    void look()
    {
        if (deadline_.hasExpired()) {
            poll_.stop();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog != nullptr && !answered_) {
            answered_ = true;
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                suggested_ = name->text();
                name->setText(path_);
            }
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages_ << box->text();
            box->reject();
        }
    }

    QString path_;
    QDeadlineTimer deadline_;
    QTimer poll_;
    bool answered_ = false;
    QString suggested_;
    QStringList messages_;
};
