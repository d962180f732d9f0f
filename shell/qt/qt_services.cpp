#include "shell/qt/qt_services.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QSaveFile>
#include <QTime>
#include <QWidget>

#include "record/code_page.h"
#include "shell/qt/qt_picture.h"
#include "shell/qt/qt_toolkit.h"

namespace tivirim::qt {

namespace {

// Some copy of the program holds the record lock for no more than a few
// writes: a lock older than this was left by a copy that was killed, on
// this machine or another one sharing the folder.
constexpr int staleLockMs = 5000;
constexpr int lockWaitMs = 1000;

class QtFileLock : public FileLock {
public:
    explicit QtFileLock(const QString& fileName) : file(fileName) {}
    QLockFile file;
};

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

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Only a regular file is read: a folder holds no text, and a pipe or a
// device could keep the reader waiting or never end.
bool isRegularFile(const std::string& fileName)
{
    std::error_code error;
    return std::filesystem::is_regular_file(fileName, error);
}

}  // namespace

// ---------------------------------------------------------------------------
// Dialogs

void QtDialogs::messageBox(const std::string& text, std::int16_t style, const std::string& title)
{
    if (form_.ended())
        return;
    EventGate::DialogScope open(form_.gate());
    QMessageBox box(iconOf(style), QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, form_.widget());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

std::string QtDialogs::inputBox(const std::string& prompt, const std::string& title)
{
    if (form_.ended())
        return {};
    EventGate::DialogScope open(form_.gate());
    QInputDialog dialog(form_.widget());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(QString::fromStdString(prompt));
    dialog.setTextValue(QString());
    dialog.setOkButtonText(QStringLiteral("OK"));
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
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    const FileStamp stamp{fileName, static_cast<unsigned long long>(status.st_dev),
                          static_cast<unsigned long long>(status.st_ino), static_cast<long long>(status.st_size),
                          static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
    if (!lastPicture_ || stamp != lastStamp_) {
        lastPicture_ = QtPicture::read(QString::fromStdString(fileName));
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

// ---------------------------------------------------------------------------
// Text files

std::optional<std::string> QtTextFiles::readText(const std::string& fileName)
{
    if (fileName.empty() || !isRegularFile(fileName))
        return std::nullopt;
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the bound tells a file that is too long to be a record.
    const qint64 wanted = static_cast<qint64>(maxBytes) + 1;
    QByteArray bytes;
    while (bytes.size() < wanted) {
        const QByteArray part = file.read(wanted - bytes.size());
        if (part.isEmpty())
            break;
        bytes += part;
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.size() > static_cast<qsizetype>(maxBytes))
        return std::string();
    return fromCodePage(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

FileAccess QtTextFiles::access(const std::string& fileName)
{
    std::error_code error;
    const auto link = std::filesystem::symlink_status(fileName, error);
    const bool exists = std::filesystem::exists(link);
    // Writing whole means a new file beside the old one, renamed over it:
    // the folder must take new files, and an old file must be a regular
    // one that may be written.
    const std::filesystem::path parent = std::filesystem::path(fileName).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    bool replaceable = !fileName.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
    if (replaceable && exists)
        replaceable = std::filesystem::is_regular_file(std::filesystem::status(fileName, error))
            && ::access(fileName.c_str(), W_OK) == 0;
    return {exists, replaceable};
}

bool QtTextFiles::replaceText(const std::string& fileName, const std::string& text)
{
    if (fileName.empty())
        return false;
    // Only a regular file is ever replaced: a folder, or a link to a device,
    // stays as it is.
    std::error_code error;
    const auto status = std::filesystem::status(fileName, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return false;
    const std::string bytes = toCodePage(text);
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Until commit the old file stays as it was; a file not committed is
    // thrown away.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        return false;
    return file.commit();
}

std::unique_ptr<FileLock> QtTextFiles::lock(const std::string& fileName)
{
    auto lock = std::make_unique<QtFileLock>(QString::fromStdString(fileName));
    lock->file.setStaleLockTime(staleLockMs);
    if (!lock->file.tryLock(lockWaitMs))
        return nullptr;
    return lock;
}

}  // namespace tivirim::qt
