/*
 * Words the concerns placementConcerns finds in the edited scenario and shows them in popup 34.
 * noteConcernsAfterSave drives it: it opens the popup, lets saveNoteRows wrap what concernText
 * says of each concern, fills the labels and runs the message loop. A concern carries indices
 * rather than names, so concernText looks names and squares up in the global ed at the time it
 * runs. That is why ed must not change between finding the concerns and wording them. The
 * sentences are variants of text 153, filled in by formatTextFields.
 */
#include "editor/save_notice.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/boxes.h"
#include "editor/ed_record.h"
#include "editor/item_chooser.h"
#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/text_fit.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace editor {

namespace {

constexpr int32_t kNotesText = 153;
// The rows are controls 4 to 21 (kNotesFirstRow + kNotesRows - 1), so the second advice row at 22
// follows directly. One more row would write over it unless the ids are moved too.
enum : int32_t {
    kNotesTitle = 1,
    kNotesAdvice = 2,
    kNotesOk = 3,
    kNotesFirstRow = 4,
    kNotesRows = 18,
    kNotesAdviceNames = 22,
};
constexpr int32_t kNotesFont = 3;
// The rows' room: the popup's 480 pixels less 20 each side, and the 63
// characters a label holds.
constexpr int kNotesRoom = 440;
constexpr size_t kNotesRowChars = 63;
// What a row a concern goes on to starts with, and the room it takes at most.
constexpr const char* kNotesIndent = "    ";
// Taken off the wrapping width of a concern's first row as well as the others, so text wraps at
// 440 - 20 = 420 pixels.
constexpr int kNotesIndentRoom = 20;
// The squares and names a row lists before the rest is counted.
constexpr size_t kNotesListed = 3;

// The variants of text 153.
enum NotesVariant : int {
    // The values are positions in text 153, so a variant put in here shifts those after it and
    // needs the same change in the text.
    kVTitle = 0,
    kVCities,
    kVRuins,
    kVSites,
    kVCapitals,
    kVNoCapital,
    kVNoCapitals,
    kVOutOfPlay,
    kVOutOfPlayMany,
    kVHeroesOfSide,
    kVHeroItems,
    kVArmy,
    kVArmies,
    kVItemTwice,
    kVItemSpecial,
    kVItemUnknown,
    kVRuinItems,
    kVBuildsNothing,
    kVBuildNothing,
    // From here each kind takes two numbers: 19 is one city and 20 several, 21 one capital and 22
    // several, up to 35 and 36, which leaves 37 for kVMore. neverText reaches the second by adding
    // 1, so the pairs must stay together.
    kVCityNever,  // then its many, and the like of each kind below
    kVCapitalNever = kVCityNever + 2,
    kVOwnedNever = kVCapitalNever + 2,
    kVRuinNever = kVOwnedNever + 2,
    kVSiteNever = kVRuinNever + 2,
    kVHeroNever = kVSiteNever + 2,
    kVArmyNever = kVHeroNever + 2,
    kVItemNever = kVArmyNever + 2,
    kVListItemNever = kVItemNever + 2,
    kVMore = kVListItemNever + 2,
    kVAdvice,
    kVAdviceNames,
};

std::string notesText(int variant) { return xTextTable.xGetText(kNotesText, variant); }

std::string quotedName(const std::string& name) { return "\"" + name + "\""; }

// The range is tested before ed.Side is indexed, and a number outside it gives an empty name. The
// neutral side takes its name from text 1, not from its record.
std::string notedSideName(int side) {
    if (side < 0 || side >= kSidesWithNeutral) return {};
    return side == kNeutralSide ? std::string(xTextTable.xGetText(1, 0)) : rec::nameOf(ed.Side[side].name);
}

std::string squareText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// A list for a note: "a, b and c" with sep ", "; past kNotesListed items
// "a, b, c and 2 more".
std::string notedList(const std::vector<std::string>& items, const char* sep) {
    std::string out;
    // Four items are listed in full, since "and 1 more" would only take the place of the fourth.
    // With five, three are shown and the rest counted: "a, b, c and 2 more".
    const size_t shown = items.size() > kNotesListed + 1 ? kNotesListed : items.size();
    for (size_t k = 0; k < shown; ++k) {
        // Compared with the size of the whole list, not with shown, so a shortened list gets no "
        // and " before its third item; the one before the count is its only one.
        if (k > 0) out += k + 1 == items.size() ? " and " : sep;
        out += items[k];
    }
    if (shown < items.size()) out += " and " + std::to_string(items.size() - shown) + " more";
    return out;
}

std::string notedNames(const std::vector<std::string>& names) { return notedList(names, ", "); }

// "8,8 and 45,53"; "8,8; 10,10; 12,12 and 14,14" (a comma is inside a
// square, so squares part by semicolons).
std::string notedSquares(const std::vector<std::string>& squares) { return notedList(squares, "; "); }

// Turns indices into texts one for one and in the same order, so the first text belongs to
// things[0].
template <class Fn>
std::vector<std::string> textsOf(const std::vector<int>& things, Fn fn) {
    std::vector<std::string> out;
    for (int i : things) out.push_back(fn(i));
    return out;
}

std::string notedCityName(int i) { return rec::nameOf(ed.City[i].file.name); }
std::string notedCitySquare(int i) { return squareText(ed.City[i].file.x, ed.City[i].file.y); }
std::string notedRuinSquare(int i) { return squareText(ed.Ruin[i].file.x, ed.Ruin[i].file.y); }
std::string notedSiteSquare(int i) { return squareText(ed.Site[i].x, ed.Site[i].y); }
std::string notedHeroSquare(int slot) {
    // The square is that of the army the hero belongs to, so the slot's army must be an index into
    // ed.Army.
    const ArmyRecord& a = ed.Army[ed.Hero[slot].army].army;
    return squareText(a.x, a.y);
}
std::string notedArmySquare(int i) { return squareText(ed.Army[i].army.x, ed.Army[i].army.y); }
// "\"Silverdell\" at 8,8".
std::string notedCityAt(int i) { return quotedName(notedCityName(i)) + " at " + notedCitySquare(i); }
std::string notedRuinAt(int i) { return quotedName(rec::nameOf(ed.Ruin[i].file.name)) + " at " + notedRuinSquare(i); }
std::string notedSiteAt(int i) { return quotedName(rec::nameOf(ed.Site[i].name)) + " at " + notedSiteSquare(i); }
std::string notedHeroAt(int slot) {
    return quotedName(rec::nameOf(ed.Hero[slot].hero.name)) + " at " + notedHeroSquare(slot);
}
// Where a placed item stands: its hero's square, its ruin's, or its own.
std::string itemPlaceSquare(const ItemPlace& p) {
    // The place decides what holder counts: a hero slot for 1, a ruin for 2, and an entry of
    // ed.Item for other values.
    switch (p.place) {
        case 1: return notedHeroSquare(p.holder);
        case 2: return notedRuinSquare(p.holder);
        default: return squareText(ed.Item[p.holder].item.x, ed.Item[p.holder].item.y);
    }
}

// The number given is that of all the squares, even when the list beside it is shortened: with six
// squares it says 6 and lists three "and 3 more".
std::string sharedNameText(int variant, const std::string& name, const std::vector<std::string>& squares) {
    return formatTextFields(notesText(variant).c_str(), {name, int(squares.size()), notedSquares(squares)});
}

std::string oneOrManyText(int one, int many, const std::vector<std::string>& names) {
    // An empty list would get the wording for many; concernText returns before that can happen.
    return formatTextFields(notesText(names.size() == 1 ? one : many).c_str(), {notedNames(names)});
}

// The things of a kind at a chance of 0 %: variant `one` for one, the next
// for more; each thing its quoted name and square, or its square alone.
std::string neverText(int one, const std::vector<std::string>& things) {
    // Joined with semicolons even when the things are quoted names, because each ends in a square
    // with a comma in it.
    return formatTextFields(notesText(things.size() == 1 ? one : one + 1).c_str(), {notedSquares(things)});
}

// Whether the concerns name cities, ruins or sites that share a name, which
// Fill in defaults names anew.
bool namesShared(const std::vector<PlacementConcern>& concerns) {
    using K = PlacementConcern;
    // Concerns about heroes that share a name do not count, so with those alone the second advice
    // row stays blank.
    for (const PlacementConcern& c : concerns)
        if (c.kind == K::CitiesShareAName || c.kind == K::RuinsShareAName || c.kind == K::SitesShareAName) return true;
    return false;
}

// Closes as the notice does; Ctrl+S and help requests first.
uint16_t notesEvent(xcEvent* ev) {
    // An event that editorScreenStep reports as handled ends here and cannot close the notice as
    // well.
    if (editorScreenStep(*ev, false)) return 0;
    return closeEditorNoticeOn(*ev, kNotesOk);
}

void notesRefresh(xcScreen*) {
    xSetCtrlState(kNotesOk, 0);
    xScreenStack.xRedrawDirty();
}

}  // namespace

std::string concernText(const PlacementConcern& c) {
    using K = PlacementConcern;
    // What the numbers in things index depends on the kind: cities, ruins, sites, hero slots,
    // armies, sides, or positions in the list itemPlacements() returns. The empty case must leave
    // first, as several kinds below read t[0].
    const std::vector<int>& t = c.things;
    if (t.empty()) return {};
    switch (c.kind) {
        case K::CitiesAtNoChance: return neverText(kVCityNever, textsOf(t, notedCityAt));
        case K::CapitalsAtNoChance: return neverText(kVCapitalNever, textsOf(t, notedCityAt));
        case K::OwnedAtNoChance: return neverText(kVOwnedNever, textsOf(t, notedCityAt));
        case K::RuinsAtNoChance: return neverText(kVRuinNever, textsOf(t, notedRuinAt));
        case K::SitesAtNoChance: return neverText(kVSiteNever, textsOf(t, notedSiteAt));
        case K::HeroesAtNoChance: return neverText(kVHeroNever, textsOf(t, notedHeroAt));
        case K::ArmiesAtNoChance: return neverText(kVArmyNever, textsOf(t, notedArmySquare));
        case K::ItemsAtNoChance:
        case K::ItemsOfAListAtNoChance: {
            // The list is built anew here, and t holds positions in it, so it has to come out in
            // the same order as when the concern was found. A position past its end drops the
            // words of the whole concern.
            const std::vector<ItemPlace> places = itemPlacements();
            const ItemShownNames names;
            std::vector<std::string> things;
            for (int i : t) {
                if (size_t(i) >= places.size()) return {};
                const ItemPlace& p = places[size_t(i)];
                things.push_back(quotedName(names.shown(p.shortName)) + " at " + itemPlaceSquare(p));
            }
            return neverText(c.kind == K::ItemsAtNoChance ? kVItemNever : kVListItemNever, things);
        }
        case K::CitiesShareAName: return sharedNameText(kVCities, notedCityName(t[0]), textsOf(t, notedCitySquare));
        case K::RuinsShareAName: return sharedNameText(kVRuins, rec::nameOf(ed.Ruin[t[0]].file.name), textsOf(t, notedRuinSquare));
        case K::SitesShareAName: return sharedNameText(kVSites, rec::nameOf(ed.Site[t[0]].name), textsOf(t, notedSiteSquare));
        case K::SideHasCapitals:
            // The first capital is given twice, once in the list and once by itself as the last
            // field, so the order of c.things shows in the sentence.
            return formatTextFields(notesText(kVCapitals).c_str(),
                                    {notedSideName(c.side), int(t.size()), notedSquares(textsOf(t, notedCityAt)),
                                     notedCityAt(t[0])});
        // The things here are side numbers, not records on the map, and are named without quotes
        // or squares.
        case K::SidesWithoutCapital: return oneOrManyText(kVNoCapital, kVNoCapitals, textsOf(t, notedSideName));
        case K::CitiesOfSidesOutOfPlay:
            return oneOrManyText(kVOutOfPlay, kVOutOfPlayMany, textsOf(t, [](int i) { return quotedName(notedCityName(i)); }));
        case K::HeroesShareAName: {
            const std::vector<std::string> squares = textsOf(t, notedHeroSquare);
            return formatTextFields(notesText(kVHeroesOfSide).c_str(), {rec::nameOf(ed.Hero[t[0]].hero.name),
                                                                       int(t.size()), notedSideName(c.side),
                                                                       notedSquares(squares)});
        }
        case K::HeroItemsGoToAnother:
            return sharedNameText(kVHeroItems, rec::nameOf(ed.Hero[t[0]].hero.name), textsOf(t, notedHeroSquare));
        case K::ArmiesInOthersCities:
            return formatTextFields(notesText(t.size() == 1 ? kVArmy : kVArmies).c_str(),
                                    {notedSquares(textsOf(t, notedArmySquare))});
        case K::ItemPlacedTwice:
        case K::ItemNeverPlaced: {
            const std::vector<ItemPlace> places = itemPlacements();
            std::vector<std::string> squares;
            for (int i : t) {
                if (size_t(i) >= places.size()) return {};
                squares.push_back(itemPlaceSquare(places[size_t(i)]));
            }
            // t[0] is within places by now, since the loop above returned on an index that was
            // not.
            const std::string name = ItemShownNames().shown(places[size_t(t[0])].shortName);
            if (c.kind == K::ItemPlacedTwice)
                return formatTextFields(notesText(kVItemTwice).c_str(), {name, int(t.size()), notedSquares(squares)});
            return formatTextFields(notesText(c.special ? kVItemSpecial : kVItemUnknown).c_str(),
                                    {name, notedSquares(squares)});
        }
        case K::RuinHoldsItems: {
            int held = 0;
            // A slot with an empty short name holds nothing and is not counted. Only the first
            // ruin of the concern is looked at.
            for (const EdItem& it : ed.Ruin[t[0]].items) held += it.item.shortName[0] != 0;
            return formatTextFields(notesText(kVRuinItems).c_str(),
                                    {rec::nameOf(ed.Ruin[t[0]].file.name), notedRuinSquare(t[0]), held});
        }
        case K::CitiesBuildingNothing:
            return oneOrManyText(kVBuildsNothing, kVBuildNothing, textsOf(t, [](int i) { return quotedName(notedCityName(i)); }));
    }
    // Reached by a kind with no case above. The switch has no default, which lets a compiler warn
    // when a new kind is left out.
    return {};
}

std::vector<std::string> saveNoteRows(const std::vector<PlacementConcern>& concerns) {
    // Measures in pixels, but reports the full 440 for text a label could not hold with its
    // indent, which is more than the 420 allowed and so counts as too wide. A text of 60
    // characters is such a case, as 60 + 4 is over 63, however narrow its letters.
    const auto width = [](const char* text) {
        return std::strlen(text) + std::strlen(kNotesIndent) > kNotesRowChars ? kNotesRoom
                                                                                : int(xGetTextWidth(text, kNotesFont));
    };
    std::vector<std::string> rows;
    for (size_t k = 0; k < concerns.size(); ++k) {
        // The rows a concern goes on to are set in, so that each concern's
        // first row stands out.
        std::vector<std::string> lines = xtextfit::wrapLines(concernText(concerns[k]), kNotesRoom - kNotesIndentRoom,
                                                             kNotesRows, width);
        for (size_t l = 1; l < lines.size(); ++l) lines[l] = kNotesIndent + lines[l];
        // The last row says how many concerns are left out when these do
        // not fit with it.
        const bool last = k + 1 == concerns.size();
        // One row is kept free until the last concern, so the limit is 17 rows before it and 18
        // for it. With 16 rows filled, a concern of two rows fits if it is the last; otherwise 18
        // is over 17 and the count of those left takes row 17.
        if (rows.size() + lines.size() > size_t(kNotesRows) - (last ? 0 : 1)) {
            // The count includes concern k itself, none of whose rows were added: stopping at k =
            // 7 of 10 says 3. A concern is shown whole or not at all.
            rows.push_back(formatTextFields(notesText(kVMore).c_str(), {int(concerns.size() - k)}));
            break;
        }
        rows.insert(rows.end(), lines.begin(), lines.end());
    }
    return rows;
}

// With no concerns, or when the popup does not open, it returns without a notice and without
// entering the message loop.
void noteConcernsAfterSave() {
    const std::vector<PlacementConcern> concerns = placementConcerns();
    if (concerns.empty()) return;
    if (xScreenStack.xOpenPopup(kSaveNotesPopup, notesEvent, notesRefresh, editorScreenCursor, editorScreenNotify,
                                nullptr, -1, -1, -1, 0) != 0)
        return;
    xSetCtrlText(kNotesTitle, notesText(kVTitle).c_str());
    const std::vector<std::string> rows = saveNoteRows(concerns);
    // Labels past the last row are set to empty text, so no row keeps words that do not belong to
    // these concerns.
    for (int k = 0; k < kNotesRows; ++k)
        xSetCtrlText(kNotesFirstRow + k, size_t(k) < rows.size() ? rows[size_t(k)].c_str() : "");
    xSetCtrlText(kNotesAdvice, notesText(kVAdvice).c_str());
    xSetCtrlText(kNotesAdviceNames, namesShared(concerns) ? notesText(kVAdviceNames).c_str() : "");
    refreshAndRedrawTop();
    // Runs after the labels are filled and drawn, and holds the caller here while the notice is
    // up.
    xTavr.xMessageLoop();
}

}  // namespace editor
