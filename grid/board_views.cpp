// Turning the board, switching the coordinate labels, and showing or hiding
// the whole board.
#include "grid/square_table.h"
#include "shell/form1.h"

namespace tivirim {

namespace {
const char* const normalFiles = "    a   b   c  d   e   f   g   h";
const char* const normalRanks = "8 7 6 5 4 3 2 1";
// Turning changes the captions, not the buttons: the square at column 5, row 4, e4 before, now
// reads d (fifth letter) and 5 (fifth digit from the top).
const char* const rotatedFiles = "    h   g   f   e   d   c   b  a";
const char* const rotatedRanks = "1 2 3 4 5 6 7 8";
}  // namespace

void Form1::chkRotate_Click()
{
    // Read before the blocks below switch the labels on, or the announcement could not tell that
    // they were off. optVkl alone is not enough: VyklBoard hides the labels without changing it.
    const bool labelsWereOn = optVkl.value() && lblVert.visible() && lblGor.visible();
    // Either way the labels come back on with "Вкл." selected.
    if (chkRotate.value() == 0) {
        lblVert.setVisible(true);
        lblGor.setVisible(true);
        optVkl.setValue(true);
        optVykl.setValue(false);
        lblVert.setCaption(normalRanks);
        lblGor.setCaption(normalFiles);
    }
    if (chkRotate.value() == 1) {
        lblVert.setVisible(true);
        lblGor.setVisible(true);
        optVkl.setValue(true);
        optVykl.setValue(false);
        lblVert.setCaption(rotatedRanks);
        lblGor.setCaption(rotatedFiles);
    }
    // Must follow the setting of optVkl, which SpeakSquare reads along with chkRotate to build
    // each spoken name.
    SpeakBoard();
    // Said: which way the board stands, and the labels when they came back.
    const char* const way = chkRotate.value() == 0 ? "Доска как обычно"
        : chkRotate.value() == 1                   ? "Доска перевёрнута"
                                                   : nullptr;
    // A value other than 0 or 1 changes no label and is not announced.
    if (way)
        services_.announcer.announce(std::string(way) + (labelsWereOn ? "" : ", координаты включены"));
}

void Form1::optVkl_Click()
{
    lblVert.setVisible(true);
    lblGor.setVisible(true);
    SpeakBoard();
}

void Form1::optVykl_Click()
{
    lblVert.setVisible(false);
    lblGor.setVisible(false);
    // While optVkl is off, the spoken names leave out the coordinates too.
    SpeakBoard();
}

void Form1::Board_Edge()
{
    services_.announcer.announce("край доски");
}

void Form1::VklBoard()
{
    if (optVkl.value()) {
        lblVert.setVisible(true);
        lblGor.setVisible(true);
    }
    for (const Square& square : squareTable())
        squares_[square.cell]->setVisible(true);
}

void Form1::VyklBoard()
{
    // optVkl is left as it stands, so VklBoard can tell whether to bring the labels back.
    lblVert.setVisible(false);
    lblGor.setVisible(false);
    for (const Square& square : squareTable())
        squares_[square.cell]->setVisible(false);
}

}  // namespace tivirim
