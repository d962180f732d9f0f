// The play journal: a line for each answer of a game in play and one for
// its end, however it ends. The game reads nothing back; the progress
// program does.
#include "shell/form1.h"

namespace tivirim {

journal::Entry Form1::JournalEntry(journal::Event event)
{
    journal::Entry e;
    e.gameId = s_.gameId;
    e.time = services_.journal.localTime();
    e.game = s_.journalGame;
    e.level = s_.level;
    e.distance = s_.distance;
    e.turned = chkRotate.value() != 0;
    e.labels = lblGor.visible();
    e.event = event;
    return e;
}

// A game starts. The one before it has already been ended, as the starts
// of the games do before they reset the race.
void Form1::JournalStart(journal::Game game)
{
    s_.gameId = services_.journal.newGameId();
    s_.journalGame = game;
    s_.answerFrom = services_.journal.milliseconds();
}

void Form1::JournalAnswer(const std::string& target, const std::string& answer,
                          const std::string& answerSquare, bool right)
{
    if (s_.gameId.empty())
        return;
    journal::Entry e = JournalEntry(journal::Event::Answer);
    e.target = target;
    e.answer = answer;
    e.answerSquare = answerSquare;
    e.right = right;
    const std::int64_t now = services_.journal.milliseconds();
    e.ms = now > s_.answerFrom ? now - s_.answerFrom : 0;
    services_.journal.append(journal::formatLine(e));
}

// The game in play ends, with its score and its path; no game, no line.
void Form1::JournalEnd(journal::End how)
{
    if (s_.gameId.empty())
        return;
    journal::Entry e = JournalEntry(journal::Event::End);
    e.end = how;
    e.score = textToNumber(txtResult.text());  // as the player saw it
    e.path = s_.stepCount;
    services_.journal.append(journal::formatLine(e));
    s_.gameId.clear();
}

void Form1::Form_Unload()
{
    JournalEnd(journal::End::Closed);
}

}  // namespace tivirim
