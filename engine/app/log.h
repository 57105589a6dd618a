#pragma once

// Sends a line to the debugger output and to "game.log" in the current folder (opened,
// emptied, on first use). The text is written as it stands, never used as a format.
void writeLog(const char* text);
void closeLog();
