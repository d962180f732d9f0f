#include "shell/form1.h"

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
        button.setClickHandler([this, &square] { cmdPole_Click(square); });
    }
    form_.setLoadHandler([this] { Form_Load(); });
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
}

void Form1::Form_Load()
{
    s_.recordScore = plainNumber(0);
    s_.recordName = "";
    s_.level = 10;
    s_.distance = 120;
    LoadRecord();
}

void Form1::cmdExit_Click()
{
    services_.program.end();
}

void Form1::GameOver()
{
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
    QuizAnswer(answeredName(square, chkRotate.value()));
}

void Form1::ShowMessage(const std::string& text)
{
    s_.msgText = text;
    s_.msgStyle = 48;
    s_.msgTitle = "Сообщение";
    services_.dialogs.messageBox(s_.msgText, s_.msgStyle, s_.msgTitle);
}

}  // namespace tivirim
