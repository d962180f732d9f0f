// What the progress program asks of Qt itself: Qt's own words in Russian
// (the file dialog, the buttons of a message), and no settings of Qt's
// written to the user's configuration, which its file dialog would
// otherwise keep there.
#pragma once

class QCoreApplication;

namespace tivirim::progress::qt {

// Russian numbers and dates in what Qt shows (the charts' axes, the file
// dialog), and Qt's Russian translations where they are installed; the
// program speaks Russian without them all the same, Qt's dialogs then in
// English.
void speakRussian(QCoreApplication& application);

// Settings of the user's scope go nowhere: the program writes no file but
// the exports the user names. Safe to call more than once.
void keepNoSettings();

}  // namespace tivirim::progress::qt
