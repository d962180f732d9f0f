// "Белое-Чёрное": the board is hidden, a square is named, the player says
// whether it is light or dark.
#include "grid/square_table.h"
#include "shell/form1.h"

namespace tivirim {

void Form1::cmdBlackWhite_Click()
{
    StartQuiz(true);
}

void Form1::cmdWhite_Click()
{
    AnswerColour(false);
}

void Form1::cmdBlack_Click()
{
    AnswerColour(true);
}

// Any text other than a square's name is in neither answer set.
void Form1::AnswerColour(bool dark)
{
    s_.wrongFlag = "Yes";
    const Square* square = squareNamed(s_.targetSquare);
    JournalAnswer(s_.targetSquare, dark ? journal::darkAnswer : journal::lightAnswer, "",
                  square && square->dark == dark);
    if (square && square->dark == dark)
        Generanion();
    if (s_.wrongFlag == "Yes") {
        JournalEnd(journal::End::Wrong);
        LoseQuiz("неверно");
    }
}

void Form1::Generanion()
{
    s_.wrongFlag = "Now";
    if (s_.stepCount == s_.distance) {
        WinQuiz();
        return;
    }
    NextQuizTarget(60);
}

}  // namespace tivirim
