// The page the game starts on: the front end's entry page (page 1), its
// title and a Quit button. The main menu takes its place when it is built.
#pragma once

// Opens page 1 and shows the palette; 0, or the screen stack's status.
int openEntryPage();
