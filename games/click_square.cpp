// "Нажми на поле": a square is named, the player clicks it on the board.
#include "grid/spoken_squares.h"
#include "shell/form1.h"

namespace tivirim {

void Form1::cmdStart_Click()
{
    StartQuiz(false);
}

// The start shared by both quiz games; they differ in the answer buttons,
// the board and the step procedure.
void Form1::StartQuiz(bool whiteBlack)
{
    JournalEnd(journal::End::NewGame);
    lblDist.setCaption("ДИСТАНЦИЯ " + shownNumber(hsbDist.value()));
    s_.distance = toInt16(textToNumber(shownNumber(hsbDist.value())));
    PlaceBanana();
    ClearBoard();
    s_.tourMode = 0;
    txtResult.setText("0");
    cmdWhite.setVisible(whiteBlack);
    cmdBlack.setVisible(whiteBlack);
    if (whiteBlack)
        VyklBoard();
    else
        VklBoard();
    s_.stepCount = 0;
    s_.elapsedSeconds = 0;
    txtTimer.setText(shownNumber(static_cast<double>(s_.elapsedSeconds)));
    tmrMyTimer.setEnabled(true);
    tmrMyTimer2.setEnabled(true);
    PutRaceAtStart();
    JournalStart(whiteBlack ? journal::Game::Colour : journal::Game::Click);
    if (whiteBlack)
        Generanion();
    else
        Generation();
}

void Form1::Generation()
{
    if (s_.stepCount == s_.distance) {
        WinQuiz();
        return;
    }
    NextQuizTarget(61);
}

// The next target of a quiz game; the dog runs the given step.
void Form1::NextQuizTarget(float dogStep)
{
    txtKod.setText(shownNumber(s_.stepCount));
    DrawSequence();
    s_.answerFrom = services_.journal.milliseconds();
    txtPole.setText(s_.targetSquare);
    imgdog.setLeft(imgdog.left() - dogStep);
    txtResult.setText(shownNumber(Score()));
    Announce(spokenSquareName(s_.targetSquare));
}

// A quiz game lost: the race stops, and a player who cannot see "--" hears
// how the game ended. A press with no game in play ends nothing, and is
// told so.
void Form1::LoseQuiz(const std::string& how)
{
    const bool inPlay = GameInPlay();
    GameOver();
    if (inPlay)
        Announce(how + ", игра окончена");
    else
        SayNoGame();
}

// The won quiz game shows its path, then ends as every won game does.
void Form1::WinQuiz()
{
    txtKod.setText(shownNumber(s_.stepCount));
    Win();
}

// A won game: the race stops, the player is told, the record step.
void Form1::Win()
{
    JournalEnd(journal::End::Won);
    tmrMyTimer.setEnabled(false);
    tmrMyTimer2.setEnabled(false);
    ShowMessage("Поздравляем! Вы победили!");
    s_.targetSquare = "";
    NewRecord();
}

void Form1::QuizAnswer(const std::string& answeredName)
{
    if (s_.targetSquare == answeredName) {
        Generation();
    } else {
        JournalEnd(journal::End::Wrong);
        LoseQuiz("неверно");
    }
}

}  // namespace tivirim
