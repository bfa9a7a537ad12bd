// Dialogs the rules open over the game screen.
#pragma once

// Answer of a question box: 1 yes, 0 no.
using QuestionAnswerFn = void (*)(int yes);

// A question box: a title and its lines; the answer goes to `answer`.
// Does nothing yet.
void openQuestionScreen(const char* title, const char* const* lines, int lineCount, QuestionAnswerFn answer,
                        int callOnNo = 1);
// The ruin notice (screen 53) with a text. Does nothing yet.
void openRuinNoticeScreen(const char* text);
// The hero-abilities screen for a hero army. Does nothing yet.
void openHeroAbilitiesScreen(int army);
// The pick-a-city screen that moves the current side's selected stack to a
// city. Does nothing yet.
void openPickCityScreen();
