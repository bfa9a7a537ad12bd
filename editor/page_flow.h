// Where the buttons of the main menu and the scenario hub lead: one entry
// per target, filled by the part of the editor that builds that page or
// popup. An empty entry keeps its button locked, so a button never leads
// nowhere.
#pragma once
#include <cstdint>

struct EffectRecord;

namespace editor {

using PageOpenerFn = void (*)();
using FolderActionFn = void (*)(const char* folder);
using FileActionFn = void (*)(const char* file);
// The effect chooser: the allowed opcodes, the effect shown as current (may
// be null) and the callback that gets the chosen effect, or null.
using EffectChosenFn = void (*)(const EffectRecord* effect);
using EffectChooserFn = void (*)(int count, const int16_t* opcodes, EffectChosenFn callback,
                                 const EffectRecord* current);

struct PageFlow {
    // The main menu.
    PageOpenerFn newScenario = nullptr;      // button 2: the new-scenario popup (7)
    PageOpenerFn itemLibrary = nullptr;      // button 4: the item library page
    PageOpenerFn importPackage = nullptr;    // button 8: the package import list (28)
    FolderActionFn exportPackage = nullptr;  // the export list's OK: writes that folder's package
    // The scenario hub.
    PageOpenerFn mapEditor = nullptr;      // button 3, after the pictures' back-up
    PageOpenerFn worldPage = nullptr;      // button 4
    PageOpenerFn sidesPage = nullptr;      // button 5
    PageOpenerFn diplomacyPage = nullptr;  // button 6
    PageOpenerFn scenarioItems = nullptr;  // button 7
    FileActionFn introText = nullptr;      // button 8, with SCENARIO\<name>\INTRO.TXT
    PageOpenerFn copyScenario = nullptr;   // button 11: the copy dialog
    // The item library's effect buttons (18, 19).
    EffectChooserFn effectChooser = nullptr;
};

// The one table.
PageFlow& pageFlow();
// Empties it (a new run, tests).
void resetPageFlow();
// Fills the entries of the pages and popups the editor has (start-up).
void installEditorPages();

}  // namespace editor
