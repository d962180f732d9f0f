/*
 * Writes numbers, times and dates as Russian text, taking the decimal comma and the grouping of
 * thousands from one fixed locale, whatever the system's settings. That locale, built on first
 * use, is the sole shared state, so the functions can be called in any order. Missing figures
 * become a dash.
 */
#include "progress/qt/display_texts.h"

#include <cmath>

#include <QLocale>

#include "progress/progress_model.h"

namespace tivirim::progress::qt {

namespace {

const QLocale& russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

}  // namespace

QString gameName(journal::Game game)
{
    switch (game) {
    case journal::Game::Click:
        return QStringLiteral("Нажми на поле");
    case journal::Game::Colour:
        return QStringLiteral("Белое-Чёрное");
    case journal::Game::Tour:
        return QStringLiteral("Задача Эйлера");
    }
    return {};
}

QString secondsNumber(std::int64_t ms)
{
    // Rounded in whole tenths, half up: 950 ms is «1,0», as 0.95 in a
    // double would not be.
    const std::int64_t tenths = ms >= 0 ? (ms + 50) / 100 : -((-ms + 50) / 100);
    // The value is already in whole tenths, so one decimal leaves nothing to round: 1849 ms gives
    // 18 tenths and «1,8».
    return russian().toString(double(tenths) / 10.0, 'f', 1);
}

QString secondsText(std::optional<std::int64_t> ms)
{
    if (!ms)
        return QStringLiteral("—");
    return secondsNumber(*ms) + QStringLiteral(" с");
}

QString percentText(double share)
{
    // Plain rounding, unlike partText: a share of 0.996 shows as «100 %».
    return QString::number(std::lround(share * 100.0)) + QStringLiteral(" %");
}

QString partText(std::int64_t part, std::int64_t whole)
{
    // Filled just to borrow rightPercent, so the rounding rule stays in one place.
    KindFigures figures;
    figures.answers = whole;
    figures.right = part;
    const std::optional<int> percent = figures.rightPercent();
    return percent ? QString::number(*percent) + QStringLiteral(" %") : QStringLiteral("—");
}

QString scoreText(double score)
{
    // The limit keeps the cast to qlonglong in range; huge or infinite scores take the decimal
    // format below.
    if (score == std::floor(score) && std::fabs(score) < 1e15)
        return russian().toString(qlonglong(score));
    return russian().toString(score, 'f', 1);
}

QString scoreText1(double score)
{
    return russian().toString(score, 'f', 1);
}

QString countText(std::int64_t count)
{
    return russian().toString(qlonglong(count));
}

QString durationText(std::int64_t ms)
{
    // Minutes are cut, not rounded: 119999 ms is «1 мин», and 3659999 ms is 60 minutes, «1 ч 00
    // мин».
    const std::int64_t minutes = ms / 60000;
    if (minutes < 1)
        return QStringLiteral("меньше минуты");
    if (minutes < 60)
        return QStringLiteral("%1 мин").arg(minutes);
    return QStringLiteral("%1 ч %2 мин").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString playedText(const std::string& written)
{
    if (written.empty())
        return QStringLiteral("—");
    const QString text = QString::fromStdString(written);
    // Shown in the offset it was written with: the player's own clock.
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return text;
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QDateTime dayNoon(const std::string& date)
{
    const QDate day = QDate::fromString(QString::fromStdString(date), Qt::ISODate);
    if (!day.isValid())
        return {};
    // Noon keeps clear of midnight, which some time zones skip when the clocks change.
    return QDateTime(day, QTime(12, 0));
}

QString dayText(const std::string& date)
{
    const QDate day = QDate::fromString(QString::fromStdString(date), Qt::ISODate);
    if (!day.isValid())
        return QString::fromStdString(date);
    return day.toString(QStringLiteral("dd.MM"));
}

}  // namespace tivirim::progress::qt
