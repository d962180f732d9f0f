// The folder the progress program opens when it is given none: the one the
// game plays in for the user who runs it.
#pragma once

#include <QString>

namespace tivirim::progress::qt {

// $XDG_DATA_HOME/tivirim when XDG_DATA_HOME is an absolute path, otherwise
// ~/.local/share/tivirim, as the game keeps it.
QString ownPlayerFolder();

}  // namespace tivirim::progress::qt
