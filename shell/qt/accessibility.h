// The window as a screen reader meets it: a frame named by its title, each
// control named where its caption does not say it, the exit button saying
// that it closes the game, the two options of the coordinates grouped
// under their label's words.
#pragma once

class QAccessibleEvent;
class QWidget;

namespace tivirim::qt {

// Names the controls of the window from the control table; a label that
// names a control names it by its caption from then on. The boxes «Поле»,
// «Очки», «Путь» and «Время» are named by their label and their value in
// the words a child hears («Очки: 20», «Поле: цэ 6», «Время: 12 секунд»,
// «нет» when empty), and their text itself is not shown.
void exposeToScreenReaders(QWidget* form);

// Whether an accessibility update of the window goes on to the screen
// readers: every one does but the text, caret and selection events of
// those four boxes, which tell of the text they do not show (the seconds
// ticking in «Время» among them).
bool toScreenReaders(QAccessibleEvent* event);

}  // namespace tivirim::qt
