// The window as a screen reader meets it: a frame named by its title, each
// control named where its caption does not say it, the exit button saying
// that it closes the game, the two options of the coordinates grouped
// under their label's words.
#pragma once

class QWidget;

namespace tivirim::qt {

// Names the controls of the window from the control table; a label that
// names a control names it by its caption from then on.
void exposeToScreenReaders(QWidget* form);

}  // namespace tivirim::qt
