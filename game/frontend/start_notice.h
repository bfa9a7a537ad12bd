// A start the player asked for that cannot be made as asked (a scenario
// that is not there, a rules file or an options file that cannot be used):
// the reason, naming the file and what is wrong, goes to the standard error
// and into a warning box on screen; under the play harness the run ends
// with status 1 and the reason instead.
#pragma once
#include <string>

void reportBadStart(const std::string& reason);

// A game whose scenario does not load at its start, told before the loader's
// notice shows the reason on screen: it goes to the standard error, on one
// line, and under the play harness the run ends with status 1 and it.
void reportFailedStart(const std::string& reason);

// A reason of several lines as one line: a line break after a sentence's end
// becomes a blank, any other "; "; blanks and semicolons at its end go.
std::string reasonOnOneLine(const std::string& reason);
