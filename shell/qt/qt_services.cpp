#include "shell/qt/qt_services.h"

#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTime>
#include <QWidget>

#include "shell/qt/qt_picture.h"
#include "shell/qt/qt_toolkit.h"

namespace tivirim::qt {

namespace {

QMessageBox::Icon iconOf(std::int16_t style)
{
    switch (style & 0x70) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Wide enough for the title bar to show the whole title: the title in the
// bar's bold font, and room for the bar's icon and its three buttons.
int titleBarWidth(const QString& title)
{
    constexpr int iconAndButtons = 160;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + iconAndButtons;
}

// «ОК», the Cyrillic letters О and К.
QString okText()
{
    return QStringLiteral("\u041E\u041A");
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

// ---------------------------------------------------------------------------
// Dialogs

void sayOkInRussian(QMessageBox& box)
{
    if (QAbstractButton* ok = box.button(QMessageBox::Ok))
        ok->setText(okText());
}

void QtDialogs::messageBox(const std::string& text, std::int16_t style, const std::string& title)
{
    if (form_.ended())
        return;
    EventGate::DialogScope open(form_.gate());
    QMessageBox box(iconOf(style), QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, form_.widget());
    box.setTextFormat(Qt::PlainText);
    sayOkInRussian(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

std::string QtDialogs::inputBox(const std::string& prompt, const std::string& title,
                                const std::string& initialText)
{
    if (form_.ended())
        return {};
    EventGate::DialogScope open(form_.gate());
    QInputDialog dialog(form_.widget());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(QString::fromStdString(prompt));
    dialog.setTextValue(QString::fromStdString(initialText));
    dialog.setOkButtonText(okText());
    dialog.setCancelButtonText(QStringLiteral("Отмена"));
    // The box's layout sizes it to its contents: the line of the name is
    // made as wide as the title bar needs.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMinimumWidth(titleBarWidth(dialog.windowTitle()));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // A letter typed as a base letter and a combining mark ("и" and a breve)
    // comes back as the one letter ("й").
    return dialog.textValue().normalized(QString::NormalizationForm_C).toStdString();
}

// ---------------------------------------------------------------------------
// Pictures, clock, program

PicturePtr QtPictureLoader::loadPicture(const std::string& fileName)
{
    if (fileName.empty())
        return nullptr;
    // Opened without waiting for a pipe's other end, and read only as a
    // regular file. A link to a picture is read: it is only read, and a
    // player's folder may hold the knight's picture as a link.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    QFile file;
    struct stat status {};
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    const FileStamp stamp{fileName, static_cast<unsigned long long>(status.st_dev),
                          static_cast<unsigned long long>(status.st_ino), static_cast<long long>(status.st_size),
                          static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
    if (!lastPicture_ || stamp != lastStamp_) {
        lastPicture_ = QtPicture::fromBytes(file.read(maxPictureBytes));
        lastStamp_ = stamp;
    }
    return lastPicture_;
}

std::string QtClock::minutesText()
{
    return twoDigits(QTime::currentTime().minute()).toStdString();
}

std::string QtClock::secondsText()
{
    return twoDigits(QTime::currentTime().second()).toStdString();
}

void QtProgram::end()
{
    form_.end();
}

}  // namespace tivirim::qt
