// The application as the desktop sees it: its name, its window icon (the
// dog) and the menu entry that docks and task bars match it to.
#pragma once

namespace tivirim::qt {

// Call once the QApplication is made, before any window.
void nameTheApplication();

}  // namespace tivirim::qt
