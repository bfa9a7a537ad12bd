// The program's string resources: a few fixed texts a program needs before
// its text table is loaded (warnings at start-up, the window title). Each
// program registers its own small table.
#pragma once

struct xStringResource {
    int id;
    const char* text;
};

// The table stays the caller's; it ends with an entry whose text is null.
void xSetStringResources(const xStringResource* table);
// The text of `id`, or "" when the table has none.
const char* xLoadString(int id);
