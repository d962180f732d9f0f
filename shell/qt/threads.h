// The threads the game keeps: its own, D-Bus's connection thread for the
// screen reader, and no more than one of Qt's global pool.
#pragma once

namespace tivirim::qt {

// The most threads Qt's global pool may run. Qt's raster drawing splits a
// large picture (the window's background, 792 by 566) into strips drawn
// on the pool while the window's thread waits; with a thread per core the
// game kept a dozen idle threads for a repaint of about a millisecond that
// was no quicker than on one.
inline constexpr int poolThreads = 1;

// Call once the QApplication is made, before any window.
void keepThreadsFew();

}  // namespace tivirim::qt
