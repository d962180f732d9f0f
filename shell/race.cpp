// The race along the top edge: the seconds counter, the shark's chase, the
// level and distance scroll bars, and the score box.
#include "shell/form1.h"

namespace tivirim {

namespace {
constexpr float dogStart = 7680;
constexpr float sharkStart = 11160;
constexpr float catchDistance = 450;
// The shark is told close once when it comes this near, and again only
// after it has fallen back past the second distance (as it has at the start
// of every race).
constexpr float closeDistance = 1000;
constexpr float fallenBackDistance = 1500;
}  // namespace

void Form1::tmrMyTimer_Timer()
{
    s_.elapsedSeconds = s_.elapsedSeconds + 1;
    txtTimer.setText(shownNumber(static_cast<double>(s_.elapsedSeconds)));
}

void Form1::tmrMyTimer2_Timer()
{
    imgakula.setLeft(imgakula.left() - s_.level);
    if (imgakula.left() - imgdog.left() < catchDistance) {
        JournalEnd(journal::End::Caught);
        if (s_.tourMode == 1)
            GameOver();
        else
            LoseQuiz("акула догнала");
        return;
    }
    WatchShark();
}

void Form1::WatchShark()
{
    const float gap = imgakula.left() - imgdog.left();
    if (!s_.sharkClose && gap < closeDistance) {
        s_.sharkClose = true;
        Announce("акула близко");
    } else if (s_.sharkClose && gap > fallenBackDistance) {
        s_.sharkClose = false;
    }
}

void Form1::hsbLavel_Change()
{
    JournalStopped();
    lblLavel.setCaption("УРОВЕНЬ " + shownNumber(hsbLavel.value()));
    s_.level = toInt16(textToNumber(shownNumber(hsbLavel.value())));
    if (s_.stepCount != 0)
        RaceReset();
    if (s_.tourMode == 1)
        Eiler2();
}

void Form1::hsbDist_Change()
{
    JournalStopped();
    lblDist.setCaption("ДИСТАНЦИЯ " + shownNumber(hsbDist.value()));
    s_.distance = toInt16(textToNumber(shownNumber(hsbDist.value())));
    PlaceBanana();
    if (s_.stepCount != 0)
        RaceReset();
    if (s_.tourMode == 1)
        Eiler2();
}

void Form1::RaceReset()
{
    s_.stepCount = 0;
    s_.elapsedSeconds = 0;
    txtTimer.setText(shownNumber(static_cast<double>(s_.elapsedSeconds)));
    txtKod.setText(shownNumber(s_.stepCount));
    tmrMyTimer.setEnabled(false);
    tmrMyTimer2.setEnabled(false);
    PutRaceAtStart();
}

void Form1::PlaceBanana()
{
    imgbanan.setLeft(static_cast<std::int16_t>(120 + 60 * (120 - s_.distance)));
}

double Form1::Score() const
{
    const double v = textToNumber(plainNumber(hsbLavel.value()));
    const double score = v * static_cast<std::int16_t>(s_.stepCount - 1);
    return s_.tourMode == 1 ? 2 * score : score;
}

void Form1::txtResult_Change()
{
    txtResult.setText(shownNumber(Score()));
}

void Form1::PutRaceAtStart()
{
    imgdog.setLeft(dogStart);
    imgakula.setLeft(sharkStart);
}

}  // namespace tivirim
