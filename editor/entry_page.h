// The editor's first page (page 1 of DATA\THN3ED.RES): its title and Quit,
// until the editor's main menu takes its place.
#pragma once

// Opens page 1 and shows the palette; 0, or the screen stack's status.
int openEditorEntryPage();
