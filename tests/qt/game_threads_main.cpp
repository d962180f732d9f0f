// The game's own main(), under another name, for the test that runs it.
#define main tivirimMain
#include "shell/qt/main.cpp"
