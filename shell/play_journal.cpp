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
    if (s_.gameId.empty()) {
        if (!s_.journalResumes)
            return;
        // The quiz a scroll bar stopped is answered on: a new game, of the
        // same kind, timed from the draw still standing.
        s_.gameId = services_.journal.newGameId();
        s_.journalResumes = false;
    }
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
    s_.journalResumes = false;
    if (s_.gameId.empty())
        return;
    journal::Entry e = JournalEntry(journal::Event::End);
    e.end = how;
    e.score = textToNumber(txtResult.text());  // as the player saw it
    e.path = s_.stepCount;
    services_.journal.append(journal::formatLine(e));
    s_.gameId.clear();
}

// A scroll bar moved: the game in play ends as stopped, under the level and
// distance it was played with. A quiz goes on, and its answers from here on
// are a new game, begun by the first of them under the level and distance
// then in force, so that a run of moves of a scroll bar with no answer
// between them ends one game only. The tour starts again instead, as a game
// of its own, whose start ends the quiz's going on as every start does.
void Form1::JournalStopped()
{
    const bool goesOn = !s_.gameId.empty() || s_.journalResumes;
    JournalEnd(journal::End::Stopped);
    s_.journalResumes = goesOn;
}

void Form1::Form_Unload()
{
    JournalEnd(journal::End::Closed);
}

}  // namespace tivirim
