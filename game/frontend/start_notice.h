// A start the player asked for that cannot be made as asked (a scenario
// that is not there, a rules file or an options file that cannot be used):
// the reason, naming the file and what is wrong, goes to the standard error
// and into a warning box on screen; under the play harness the run ends
// with status 1 and the reason instead.
#pragma once
#include <string>

void reportBadStart(const std::string& reason);
