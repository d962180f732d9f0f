#include "shell/qt/qt_services.h"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <iconv.h>
#include <unistd.h>

#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QSaveFile>
#include <QStringConverter>
#include <QTime>
#include <QWidget>

#include "shell/qt/qt_toolkit.h"

namespace tivirim::qt {

namespace {

const char* const codePage = "CP1251";

// glibc's converter between the Windows-1251 code page and UTF-8: small,
// and read only when a record file is.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Appends the whole input converted; false when a byte or a character
    // has no counterpart.
    bool convert(std::string_view in, std::string& out)
    {
        if (!valid())
            return false;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* source = const_cast<char*>(in.data());
        std::size_t left = in.size();
        while (left > 0) {
            char buffer[4096];
            char* target = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t done = iconv(cd_, &source, &left, &target, &room);
            out.append(buffer, static_cast<std::size_t>(target - buffer));
            if (done == static_cast<std::size_t>(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t cd_;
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
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue().toStdString();
}

// ---------------------------------------------------------------------------
// Pictures, clock, program

PicturePtr QtPictureLoader::loadPicture(const std::string& fileName)
{
    if (fileName.empty())
        return nullptr;
    if (!isRegularFile(fileName))
        return nullptr;
    return QtPicture::read(QString::fromStdString(fileName));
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
    // Bytes that are no text of the code page hold no record either.
    std::string text;
    Converter decoder("UTF-8", codePage);
    if (!decoder.convert(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), text))
        return std::string();
    return text;
}

QByteArray QtTextFiles::encode(const QString& text)
{
    Converter encoder(codePage, "UTF-8");
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // One character: a single unit, or a surrogate pair.
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            length = 2;
        const QStringView character = QStringView(text).mid(i, length);
        i += length;
        if (character.front().unicode() < 0x80) {
            bytes += static_cast<char>(character.front().unicode());
            continue;
        }
        const QByteArray utf8 = character.toUtf8();
        std::string one;
        if (encoder.convert(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), one)
            && one.size() == 1)
            bytes += one.front();
        else
            bytes += '?';
    }
    return bytes;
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
    const QByteArray bytes = encode(QString::fromStdString(text));
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Until commit the old file stays as it was; a file not committed is
    // thrown away.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

}  // namespace tivirim::qt
