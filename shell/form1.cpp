#include "shell/form1.h"

#include "grid/spoken_squares.h"
#include "grid/square_table.h"

namespace tivirim {

Form1::Form1(Controls& controls, const Services& services)
    : services_(services),
      form_(controls.window()),
      cmdStart(controls.commandButton("cmdStart")),
      cmdEiler(controls.commandButton("cmdEiler")),
      cmdBlackWhite(controls.commandButton("cmdBlackWhite")),
      cmdBlack(controls.commandButton("cmdBlack")),
      cmdWhite(controls.commandButton("cmdWhite")),
      cmdExit(controls.commandButton("cmdExit")),
      lblGor(controls.label("lblGor")),
      lblVert(controls.label("lblVert")),
      lblLavel(controls.label("lblLavel")),
      lblDist(controls.label("lblDist")),
      txtPole(controls.textBox("txtPole")),
      txtResult(controls.textBox("txtResult")),
      txtKod(controls.textBox("txtKod")),
      txtTimer(controls.textBox("txtTimer")),
      hsbLavel(controls.scrollBar("hsbLavel")),
      hsbDist(controls.scrollBar("hsbDist")),
      chkRotate(controls.checkBox("chkRotate")),
      optVkl(controls.optionButton("optVkl")),
      optVykl(controls.optionButton("optVykl")),
      tmrMyTimer(controls.timer("tmrMyTimer")),
      tmrMyTimer2(controls.timer("tmrMyTimer2")),
      imgbanan(controls.image("imgbanan")),
      imgdog(controls.image("imgdog")),
      imgakula(controls.image("imgakula"))
{
    for (const Square& square : squareTable()) {
        CommandButton& button = controls.commandButton(square.control);
        squares_[square.cell] = &button;
        // The lambda keeps a reference to the table's entry, not a copy, so the entries of
        // squareTable() must live as long as the button can be clicked.
        button.setClickHandler([this, &square] { cmdPole_Click(square); });
    }
    form_.setLoadHandler([this] { Form_Load(); });
    form_.setKeyDownHandler([this](int keyCode) { Form_KeyDown(keyCode); });
    form_.setUnloadHandler([this] { Form_Unload(); });
    cmdStart.setClickHandler([this] { cmdStart_Click(); });
    cmdEiler.setClickHandler([this] { cmdEiler_Click(); });
    cmdBlackWhite.setClickHandler([this] { cmdBlackWhite_Click(); });
    cmdBlack.setClickHandler([this] { cmdBlack_Click(); });
    cmdWhite.setClickHandler([this] { cmdWhite_Click(); });
    cmdExit.setClickHandler([this] { cmdExit_Click(); });
    txtResult.setChangeHandler([this] { txtResult_Change(); });
    txtKod.setChangeHandler([this] { txtKod_Change(); });
    hsbLavel.setChangeHandler([this] { hsbLavel_Change(); });
    hsbDist.setChangeHandler([this] { hsbDist_Change(); });
    chkRotate.setClickHandler([this] { chkRotate_Click(); });
    optVkl.setClickHandler([this] { optVkl_Click(); });
    optVykl.setClickHandler([this] { optVykl_Click(); });
    tmrMyTimer.setTimerHandler([this] { tmrMyTimer_Timer(); });
    tmrMyTimer2.setTimerHandler([this] { tmrMyTimer2_Timer(); });
    SpeakBoard();
}

void Form1::Form_Load()
{
    // The defaults go in before LoadRecord(), so whatever it leaves alone still has a usable
    // value.
    s_.recordScore = plainNumber(0);
    s_.recordName = "";
    s_.level = 10;
    s_.distance = 120;
    LoadRecord();
}

namespace {
constexpr int vbKeyF2 = 113;

// A number box's text as it is said: without its leading blank, and "нет"
// for an empty box.
std::string said(const std::string& text)
{
    // Nothing is found in an empty text or in one of blanks only, and both are said as "нет"; "
    // 120" becomes "120".
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "нет" : text.substr(first);
}
}  // namespace

void Form1::Form_KeyDown(int keyCode)
{
    if (keyCode != vbKeyF2)
        return;
    // The task ends with a full stop before the rest, unless it ends with
    // its own question mark.
    const std::string task = TaskText();
    services_.announcer.announce(task + (task.back() == '?' ? " " : ". ") + "Очки " + said(txtResult.text())
                                 + ", путь " + said(txtKod.text()) + ", время " + said(txtTimer.text())
                                 + ". Король игры " + (s_.recordName.empty() ? "без имени" : s_.recordName)
                                 + ", " + said(s_.recordScore) + " очков" + WhoPlays());
}

namespace {
const std::string noGame = "Игра не идёт";
const std::string guestName = "Гость";
}  // namespace

// The end of F2's summary: who plays, once a class list has asked; nothing
// without a list.
std::string Form1::WhoPlays() const
{
    if (player_.guest)
        return ". Играет " + guestName;
    return player_.name.empty() ? "" : ". Играет " + player_.name;
}

// A game is in play from its start until it is lost or won: a quiz has its
// square to name, the tour its knight's square. Start-up, a loss and a win
// leave none; a quiz a scroll bar stopped goes on with its square.
bool Form1::GameInPlay() const
{
    return !s_.targetSquare.empty();
}

std::string Form1::TaskText() const
{
    if (!GameInPlay())
        return noGame;
    if (s_.tourMode == 1)
        return "Конь на " + SpokenKnightSquare() + ", ход " + plainNumber(s_.stepCount);
    const std::string square = spokenSquareName(s_.targetSquare);
    return s_.journalGame == journal::Game::Colour ? square + ": белое или чёрное?" : "Найди " + square;
}

// A square or an answer button pressed with no game in play.
void Form1::SayNoGame()
{
    services_.announcer.announce(noGame + ". Начни новую игру");
}

// News of the game, numbered by the move it comes at (the draws so far, or
// the squares the knight has reached), so that the same news at another
// move is heard as new.
void Form1::Announce(const std::string& news)
{
    services_.announcer.announce("Ход " + plainNumber(s_.stepCount) + ": " + news);
}

void Form1::cmdExit_Click()
{
    // The end line has to be written before the program ends. JournalEnd() also clears gameId, so
    // a later Form_Unload() adds no second line.
    JournalEnd(journal::End::Exit);
    services_.program.end();
}

void Form1::GameOver()
{
    // A failed tour is not stopped but begun again through Eiler2(), so the return skips the reset
    // below, and the timers are not switched off here.
    if (s_.tourMode == 1) {
        txtPole.setText("--");
        ShowMessage("Не получилось! Попробуем ещё раз!");
        Eiler2();
        return;
    }
    txtPole.setText("--");
    s_.targetSquare = "";
    s_.elapsedSeconds = 0;
    tmrMyTimer.setEnabled(false);
    tmrMyTimer2.setEnabled(false);
}

void Form1::cmdPole_Click(const Square& square)
{
    if (s_.tourMode == 1) {
        s_.newCol = square.column;
        s_.newRow = square.row;
        KnightMove();
        return;
    }
    const std::string& answered = answeredName(square, chkRotate.value());
    // Journalled before QuizAnswer() runs, so the line holds the target and the answering time of
    // this click, whatever QuizAnswer() then changes in s_.
    JournalAnswer(s_.targetSquare, answered, square.normalName, s_.targetSquare == answered);
    QuizAnswer(answered);
}

void Form1::ShowMessage(const std::string& text)
{
    s_.msgText = text;
    s_.msgStyle = 48;
    s_.msgTitle = "Сообщение";
    services_.dialogs.messageBox(s_.msgText, s_.msgStyle, s_.msgTitle);
}

}  // namespace tivirim
