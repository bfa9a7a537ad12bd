// Control records of the control lists (chunk 7), one kind per class:
//     text_button 20 x=270 y=400 width=100 height=24
//         font=2 caption="Quit"
// Groups put each control's fields on lines by subject: place and size;
// font and caption; colours; state and keys; help.
#include <cstring>
#include <type_traits>

#include "engine/core/control_records.h"
#include "tools/thn3kit/schema.h"

namespace kit {
namespace {

// The number decides on which line a field is printed; kPlace is 0, so its fields share the line
// of the kind and id. The names are a guide, not a rule: a control without help or caption uses
// those groups for other fields, and sliders go one past kExtra, to 6.
constexpr int kPlace = 0, kCaption = 1, kColours = 2, kState = 3, kHelp = 4, kExtra = 5;

// Negative positions are accepted, so a control may start left of or above the origin. Both ends
// of the range belong to it: x=-8192 passes and x=-8193 is an error.
FieldSpec coord(const char* key, size_t offset) { return numberField(key, offset, kPlace, 0, -8192, 8192); }
// Unlike a coordinate, a size cannot be negative. Leaving it out gives 0, which is also within the
// range, so a missing width is not reported by the range check.
FieldSpec extent(const char* key, size_t offset) { return numberField(key, offset, kPlace, 0, 0, 4096); }
// The key name is fixed here, so the controls that have a hot key spell it alike. The limit of
// 0xFFFF is narrower than the 4 bytes the number takes in the record.
FieldSpec hotKey(size_t offset) { return numberField("hot_key", offset, kState, 0, 0, 0xFFFF); }

// The record size is looked up by type code, while the offsets in the fields come from whichever
// struct the caller used. Nothing here compares the two, so code and struct must be changed
// together; a mismatched pair would place fields wrongly or beyond the end of the record.
RecordSchema control(const char* kind, int32_t code, std::vector<FieldSpec> fields) {
    RecordSchema s{kind, code, uint32_t(xCtrlRecordSize(code)), std::move(fields)};
    // The schema's default of 1 suits the tables, whose entries are referred to by number and
    // where 0 means none. A control may go without a number of its own, so the limit is lowered
    // for every schema made here.
    s.minId = 0;
    return s;
}

// A check box's fields, and a radio button's: a check box with a group
// number.
template <class R>
RecordSchema checkControl(const char* kind, int32_t code) {
    // The id leads the list because a RecordSchema expects it first; keep it there when adding
    // fields. This first part stops after the place fields so that the radio button's group can
    // follow them directly.
    std::vector<FieldSpec> f = {
        numberField("id", KIT_OFF(R, id), 0),
        coord("x", KIT_OFF(R, x)),
        coord("y", KIT_OFF(R, y)),
        extent("width", KIT_OFF(R, width)),
        extent("height", KIT_OFF(R, height)),
    };
    // This has to be if constexpr: the branch is dropped when R is the check box record, so that
    // struct needs no group member. With a plain if, the offset would be compiled for both types.
    if constexpr (std::is_same_v<R, xRadioButtonRecord>)
        f.push_back(numberField("group", KIT_OFF(R, group), kPlace, 0, 0, 0xFFFF));
    // The rest is common to both kinds and relies on the two structs using the same member names.
    // The offsets are still worked out per struct, so the members need not lie at the same places.
    // The bitmap fields go to kExtra here because the caption group already holds the font and
    // text.
    f.insert(f.end(), {
                          refField("font", KIT_OFF(R, fontId), kCaption, Ref::Font),
                          KIT_TEXT("caption", R, caption, kCaption),
                          flagField("three_d", KIT_OFF(R, threeD), kCaption),
                          refField("bitmap", KIT_OFF(R, bitmapId), kExtra, Ref::Bitmap),
                          numberField("src_x", KIT_OFF(R, srcX), kExtra, 0, 0, 4096),
                          numberField("src_y", KIT_OFF(R, srcY), kExtra, 0, 0, 4096),
                          flagField("keyed", KIT_OFF(R, keyed), kExtra),
                          colourField("shade", KIT_OFF(R, shadeColour), kColours),
                          colourField("light", KIT_OFF(R, lightColour), kColours),
                          colourField("face", KIT_OFF(R, faceColour), kColours),
                          colourField("text_colour", KIT_OFF(R, textColour), kColours),
                          colourField("pressed_colour", KIT_OFF(R, pressedTextColour), kColours),
                          flagField("visible", KIT_OFF(R, visible), kState, 1),
                          hotKey(KIT_OFF(R, hotKey)),
                          KIT_TEXT("help_title", R, helpTitle, kHelp),
                          KIT_TEXT("help_text", R, helpText, kHelp),
                      });
    return control(kind, code, std::move(f));
}

// Builds the schemas of the control kinds in one list. Each block names its record struct R, so
// the field lines look alike from block to block while their offsets come from different structs.
// When copying a block for a new kind, change R, the kind and the type code together.
std::vector<RecordSchema> makeSchemas() {
    std::vector<RecordSchema> all;
    {
        using R = xBitmapButtonRecord;
        // With no font or caption, the caption line holds the bitmap and the corner to take from
        // it. Visible defaults to 1, unlike the other flags: a source that says nothing gets a
        // visible button, and printing leaves out visible=1 but writes visible=0.
        all.push_back(control("bitmap_button", xCTRL_BITMAP_BUTTON,
                              {
                                  numberField("id", KIT_OFF(R, id), 0),
                                  coord("x", KIT_OFF(R, x)),
                                  coord("y", KIT_OFF(R, y)),
                                  extent("width", KIT_OFF(R, width)),
                                  extent("height", KIT_OFF(R, height)),
                                  refField("bitmap", KIT_OFF(R, bitmapId), kCaption, Ref::Bitmap),
                                  numberField("src_x", KIT_OFF(R, srcX), kCaption, 0, 0, 4096),
                                  numberField("src_y", KIT_OFF(R, srcY), kCaption, 0, 0, 4096),
                                  flagField("keyed", KIT_OFF(R, keyed), kCaption),
                                  flagField("visible", KIT_OFF(R, visible), kState, 1),
                                  flagField("default", KIT_OFF(R, isDefault), kState),
                                  hotKey(KIT_OFF(R, hotKey)),
                                  KIT_TEXT("help_title", R, helpTitle, kHelp),
                                  KIT_TEXT("help_text", R, helpText, kHelp),
                              }));
    }
    {
        using R = xBitmapTextButtonRecord;
        // The struct holds a whole bitmap button as its member button, so the shared fields are
        // reached through it while the keys stay those of bitmap_button. The field unused_colour
        // is a plain number, not a colour: its default is 0 instead of palette entry 10, and it
        // takes the full 32-bit range, so a stored value above 255 can be printed and compiled
        // back.
        all.push_back(control("bitmap_text_button", xCTRL_BITMAP_TEXT_BUTTON,
                              {
                                  numberField("id", KIT_OFF(R, button.id), 0),
                                  coord("x", KIT_OFF(R, button.x)),
                                  coord("y", KIT_OFF(R, button.y)),
                                  extent("width", KIT_OFF(R, button.width)),
                                  extent("height", KIT_OFF(R, button.height)),
                                  refField("bitmap", KIT_OFF(R, button.bitmapId), kCaption, Ref::Bitmap),
                                  numberField("src_x", KIT_OFF(R, button.srcX), kCaption, 0, 0, 4096),
                                  numberField("src_y", KIT_OFF(R, button.srcY), kCaption, 0, 0, 4096),
                                  flagField("keyed", KIT_OFF(R, button.keyed), kCaption),
                                  refField("font", KIT_OFF(R, fontId), kCaption, Ref::Font),
                                  KIT_TEXT("caption", R, caption, kCaption),
                                  flagField("effects", KIT_OFF(R, captionEffects), kCaption),
                                  colourField("text_colour", KIT_OFF(R, textColour), kColours),
                                  colourField("pressed_colour", KIT_OFF(R, pressedTextColour), kColours),
                                  colourField("second", KIT_OFF(R, secondColour), kColours),
                                  colourField("third", KIT_OFF(R, thirdColour), kColours),
                                  numberField("unused_colour", KIT_OFF(R, unusedColour), kColours),
                                  flagField("visible", KIT_OFF(R, button.visible), kState, 1),
                                  flagField("default", KIT_OFF(R, button.isDefault), kState),
                                  hotKey(KIT_OFF(R, button.hotKey)),
                                  KIT_TEXT("help_title", R, button.helpTitle, kHelp),
                                  KIT_TEXT("help_text", R, button.helpText, kHelp),
                              }));
    }
    {
        using R = xTextButtonRecord;
        // The five colours have the same default, so a button that names none gets palette entry
        // 10 for its face and its text alike; a source that wants them to differ must give at
        // least one. The button in the example at the top leaves all five at that default.
        all.push_back(control("text_button", xCTRL_TEXT_BUTTON,
                              {
                                  numberField("id", KIT_OFF(R, id), 0),
                                  coord("x", KIT_OFF(R, x)),
                                  coord("y", KIT_OFF(R, y)),
                                  extent("width", KIT_OFF(R, width)),
                                  extent("height", KIT_OFF(R, height)),
                                  refField("font", KIT_OFF(R, fontId), kCaption, Ref::Font),
                                  KIT_TEXT("caption", R, caption, kCaption),
                                  flagField("outlined", KIT_OFF(R, outlined), kCaption),
                                  colourField("light", KIT_OFF(R, lightColour), kColours),
                                  colourField("dark", KIT_OFF(R, darkColour), kColours),
                                  colourField("face", KIT_OFF(R, faceColour), kColours),
                                  colourField("text_colour", KIT_OFF(R, textColour), kColours),
                                  colourField("pressed_colour", KIT_OFF(R, pressedTextColour), kColours),
                                  flagField("visible", KIT_OFF(R, visible), kState, 1),
                                  flagField("default", KIT_OFF(R, isDefault), kState),
                                  hotKey(KIT_OFF(R, hotKey)),
                                  KIT_TEXT("help_title", R, helpTitle, kHelp),
                                  KIT_TEXT("help_text", R, helpText, kHelp),
                              }));
    }
    {
        using R = xHotAreaRecord;
        // The picture is a frame, not a bitmap, so its number is looked up in another table than a
        // button's. There is no hot_key or default here, and since unknown keys are errors, a
        // source that gives one does not compile.
        all.push_back(control("hot_area", xCTRL_HOT_AREA,
                              {
                                  numberField("id", KIT_OFF(R, id), 0),
                                  coord("x", KIT_OFF(R, x)),
                                  coord("y", KIT_OFF(R, y)),
                                  extent("width", KIT_OFF(R, width)),
                                  extent("height", KIT_OFF(R, height)),
                                  refField("frame", KIT_OFF(R, frameId), kCaption, Ref::Frame),
                                  flagField("visible", KIT_OFF(R, visible), kState, 1),
                                  KIT_TEXT("help_title", R, helpTitle, kHelp),
                                  KIT_TEXT("help_text", R, helpText, kHelp),
                              }));
    }
    // The struct and the type code are given separately, so they must name the same control: the
    // struct sets the offsets, the code the record size.
    all.push_back(checkControl<xCheckBoxRecord>("check_box", xCTRL_CHECK_BOX));
    all.push_back(checkControl<xRadioButtonRecord>("radio_button", xCTRL_RADIO_BUTTON));
    {
        using R = xTextEntryRecord;
        // The limits on max_length are inclusive: 254 passes and 255 is refused. The fields
        // minimum and maximum take any 32-bit number, and each is checked by itself, since a
        // field's range cannot depend on another field. Here three_d is printed with the colours,
        // while a check box has it beside the caption.
        all.push_back(control("text_entry", xCTRL_TEXT_ENTRY,
                              {
                                  numberField("id", KIT_OFF(R, id), 0),
                                  coord("x", KIT_OFF(R, x)),
                                  coord("y", KIT_OFF(R, y)),
                                  extent("width", KIT_OFF(R, width)),
                                  extent("height", KIT_OFF(R, height)),
                                  refField("font", KIT_OFF(R, fontId), kCaption, Ref::Font),
                                  numberField("max_length", KIT_OFF(R, maxLength), kCaption, 0, 0, 254),
                                  flagField("numeric", KIT_OFF(R, numeric), kCaption),
                                  numberField("minimum", KIT_OFF(R, minimum), kCaption),
                                  numberField("maximum", KIT_OFF(R, maximum), kCaption),
                                  flagField("three_d", KIT_OFF(R, threeD), kColours),
                                  colourField("top_left", KIT_OFF(R, topLeftColour), kColours),
                                  colourField("bottom_right", KIT_OFF(R, bottomRightColour), kColours),
                                  colourField("face", KIT_OFF(R, faceColour), kColours),
                                  colourField("frame_colour", KIT_OFF(R, frameColour), kColours),
                                  colourField("text_colour", KIT_OFF(R, textColour), kColours),
                                  colourField("caret", KIT_OFF(R, caretColour), kColours),
                                  colourField("caret_blink", KIT_OFF(R, caretBlinkColour), kColours),
                                  flagField("visible", KIT_OFF(R, visible), kState, 1),
                                  numberField("tab_order", KIT_OFF(R, tabOrder), kState, 0, 0, 0xFFFF),
                                  KIT_TEXT("help_title", R, helpTitle, kHelp),
                                  KIT_TEXT("help_text", R, helpText, kHelp),
                              }));
    }
    // The order must follow the type codes, because the loop adds the index to xCTRL_LINE:
    // filled_box gets the code one above it and frame_box two above. Swapping two names would
    // still compile but give each the other's code. The array is local, yet the schemas may keep
    // its pointers, as string literals last as long as the program.
    const char* shapes[3] = {"line", "filled_box", "frame_box"};
    for (int i = 0; i < 3; ++i) {
        using R = xShapeRecord;
        // The three kinds share one struct and differ in name and code. The second point is a
        // coordinate and not a size, so it may lie left of or above the first: x1=100 x2=40 is
        // accepted. The colour is put in the place group, so a shape fits on one line unless
        // active is 0.
        all.push_back(control(shapes[i], xCTRL_LINE + i,
                              {
                                  numberField("id", KIT_OFF(R, id), 0),
                                  coord("x1", KIT_OFF(R, x1)),
                                  coord("y1", KIT_OFF(R, y1)),
                                  coord("x2", KIT_OFF(R, x2)),
                                  coord("y2", KIT_OFF(R, y2)),
                                  colourField("colour", KIT_OFF(R, colour), kPlace),
                                  flagField("active", KIT_OFF(R, active), kState, 1),
                              }));
    }
    {
        using R = xBevelBoxRecord;
        // Kept out of the loop above because it has a struct of its own, with a second colour.
        all.push_back(control("bevel_box", xCTRL_BEVEL_BOX,
                              {
                                  numberField("id", KIT_OFF(R, id), 0),
                                  coord("x1", KIT_OFF(R, x1)),
                                  coord("y1", KIT_OFF(R, y1)),
                                  coord("x2", KIT_OFF(R, x2)),
                                  coord("y2", KIT_OFF(R, y2)),
                                  colourField("colour", KIT_OFF(R, colour), kPlace),
                                  colourField("second", KIT_OFF(R, secondColour), kPlace),
                                  flagField("active", KIT_OFF(R, active), kState, 1),
                              }));
    }
    // Paired with type codes by position, as the shapes are: vslider must be the code right after
    // xCTRL_HSLIDER.
    const char* sliders[2] = {"hslider", "vslider"};
    for (int i = 0; i < 2; ++i) {
        using R = xSliderRecord;
        // The limits of minimum and maximum are those of a signed 16-bit number, though the fields
        // take 4 bytes. A slider has no help texts, so the help line holds the inc frames, the
        // next group the dec frames, and kExtra + 1 the track and thumb. The fields unused1,
        // unused2 and spare accept any number, so whatever a record holds there other than 0 is
        // printed and not lost.
        all.push_back(control(sliders[i], xCTRL_HSLIDER + i,
                              {
                                  numberField("id", KIT_OFF(R, id), 0),
                                  coord("x", KIT_OFF(R, x)),
                                  coord("y", KIT_OFF(R, y)),
                                  extent("width", KIT_OFF(R, width)),
                                  extent("height", KIT_OFF(R, height)),
                                  numberField("minimum", KIT_OFF(R, minimum), kCaption, 0, -32768, 32767),
                                  numberField("maximum", KIT_OFF(R, maximum), kCaption, 0, -32768, 32767),
                                  flagField("arrow_keys", KIT_OFF(R, arrowKeys), kCaption),
                                  flagField("page_keys", KIT_OFF(R, pageKeys), kCaption),
                                  colourField("face", KIT_OFF(R, faceColour), kColours),
                                  colourField("light", KIT_OFF(R, lightColour), kColours),
                                  colourField("dark", KIT_OFF(R, darkColour), kColours),
                                  colourField("frame_colour", KIT_OFF(R, frameColour), kColours),
                                  flagField("enabled", KIT_OFF(R, enabled), kState, 1),
                                  numberField("unused1", KIT_OFF(R, unused1), kState),
                                  numberField("unused2", KIT_OFF(R, unused2), kState),
                                  numberField("spare", KIT_OFF(R, spare), kState),
                                  refField("inc_frame", KIT_OFF(R, incFrame), kHelp, Ref::Frame),
                                  refField("inc_pressed", KIT_OFF(R, incPressedFrame), kHelp, Ref::Frame),
                                  refField("inc_disabled", KIT_OFF(R, incDisabledFrame), kHelp, Ref::Frame),
                                  refField("dec_frame", KIT_OFF(R, decFrame), kExtra, Ref::Frame),
                                  refField("dec_pressed", KIT_OFF(R, decPressedFrame), kExtra, Ref::Frame),
                                  refField("dec_disabled", KIT_OFF(R, decDisabledFrame), kExtra, Ref::Frame),
                                  refField("track_frame", KIT_OFF(R, trackFrame), kExtra + 1, Ref::Frame),
                                  refField("thumb_frame", KIT_OFF(R, thumbFrame), kExtra + 1, Ref::Frame),
                              }));
    }
    {
        using R = xListBoxRecord;
        // The slider is named by its control id, and 0 in a reference means none. So a slider that
        // belongs to a list needs an id other than 0, although the schema of a slider would allow
        // 0. Both rows and row_height may be 0, which is also what they get when left out.
        all.push_back(control("list_box", xCTRL_LIST_BOX,
                              {
                                  numberField("id", KIT_OFF(R, id), 0),
                                  coord("x", KIT_OFF(R, x)),
                                  coord("y", KIT_OFF(R, y)),
                                  extent("width", KIT_OFF(R, width)),
                                  extent("height", KIT_OFF(R, height)),
                                  refField("slider", KIT_OFF(R, sliderId), kCaption, Ref::Slider),
                                  numberField("rows", KIT_OFF(R, visibleRows), kCaption, 0, 0, 1000),
                                  numberField("row_height", KIT_OFF(R, rowHeight), kCaption, 0, 0, 4096),
                                  refField("font", KIT_OFF(R, fontId), kCaption, Ref::Font),
                                  colourField("back", KIT_OFF(R, backColour), kColours),
                                  colourField("sel", KIT_OFF(R, selColour), kColours),
                                  colourField("text_colour", KIT_OFF(R, textColour), kColours),
                                  colourField("sel_text", KIT_OFF(R, selTextColour), kColours),
                                  colourField("frame_colour", KIT_OFF(R, frameColour), kColours),
                                  flagField("active", KIT_OFF(R, active), kState, 1),
                              }));
    }
    {
        using R = xRowListRecord;
        // Like the list box but without font and text colours, so font= is an unknown key here and
        // an error. The structs are separate, so a change to one list's fields does not reach the
        // other.
        all.push_back(control("row_list", xCTRL_ROW_LIST,
                              {
                                  numberField("id", KIT_OFF(R, id), 0),
                                  coord("x", KIT_OFF(R, x)),
                                  coord("y", KIT_OFF(R, y)),
                                  extent("width", KIT_OFF(R, width)),
                                  extent("height", KIT_OFF(R, height)),
                                  refField("slider", KIT_OFF(R, sliderId), kCaption, Ref::Slider),
                                  numberField("rows", KIT_OFF(R, visibleRows), kCaption, 0, 0, 1000),
                                  numberField("row_height", KIT_OFF(R, rowHeight), kCaption, 0, 0, 4096),
                                  colourField("back", KIT_OFF(R, backColour), kColours),
                                  colourField("sel", KIT_OFF(R, selColour), kColours),
                                  colourField("frame_colour", KIT_OFF(R, frameColour), kColours),
                                  flagField("active", KIT_OFF(R, active), kState, 1),
                              }));
    }
    {
        using R = xImageRecord;
        // There is no width or height to give, just a position and a frame. The frame is put in
        // the place group, so an active image prints as a single line.
        all.push_back(control("image", xCTRL_IMAGE,
                              {
                                  numberField("id", KIT_OFF(R, id), 0),
                                  coord("x", KIT_OFF(R, x)),
                                  coord("y", KIT_OFF(R, y)),
                                  refField("frame", KIT_OFF(R, frameId), kPlace, Ref::Frame),
                                  flagField("active", KIT_OFF(R, active), kState, 1),
                              }));
    }
    // Both kinds take their offsets from xLabelRecord, while the record size still depends on the
    // code. This holds as long as an auto_label record begins with the same label part.
    for (int32_t code : {xCTRL_LABEL, xCTRL_AUTO_LABEL}) {
        using R = xLabelRecord;
        // A label has a position but no size. The choices align and style are plain numbers, 0 to
        // 2 and 0 to 3, so the source gives the number and not a word.
        std::vector<FieldSpec> f = {
            numberField("id", KIT_OFF(R, label.id), 0),
            coord("x", KIT_OFF(R, label.x)),
            coord("y", KIT_OFF(R, label.y)),
            numberField("align", KIT_OFF(R, label.alignment), kPlace, 0, 0, 2),
            refField("font", KIT_OFF(R, label.fontId), kCaption, Ref::Font),
            numberField("style", KIT_OFF(R, label.styleCode), kCaption, 0, 0, 3),
            colourField("colour", KIT_OFF(R, label.colour), kColours),
            colourField("second", KIT_OFF(R, label.secondColour), kColours),
            colourField("third", KIT_OFF(R, label.thirdColour), kColours),
            flagField("active", KIT_OFF(R, label.active), kState, 1),
        };
        // An auto_label gets no text field, so text= in its source is refused as an unknown key.
        // For a label the field uses the help group, which puts the text on a line of its own. It
        // must be added before the list is moved away below.
        if (code == xCTRL_LABEL) f.push_back(KIT_TEXT("text", R, text, kHelp));
        all.push_back(control(code == xCTRL_LABEL ? "label" : "auto_label", code, std::move(f)));
    }
    {
        using R = xMarkupTextRecord;
        // Has a size, which a label lacks, but no text field either: the record describes where
        // and how the text is shown, not what it says.
        all.push_back(control("markup_text", xCTRL_MARKUP_TEXT,
                              {
                                  numberField("id", KIT_OFF(R, id), 0),
                                  coord("x", KIT_OFF(R, x)),
                                  coord("y", KIT_OFF(R, y)),
                                  extent("width", KIT_OFF(R, width)),
                                  extent("height", KIT_OFF(R, height)),
                                  refField("font", KIT_OFF(R, fontId), kCaption, Ref::Font),
                                  numberField("style", KIT_OFF(R, styleCode), kCaption, 0, 0, 3),
                                  colourField("colour", KIT_OFF(R, colour), kColours),
                                  colourField("second", KIT_OFF(R, secondColour), kColours),
                                  colourField("third", KIT_OFF(R, thirdColour), kColours),
                                  flagField("active", KIT_OFF(R, active), kState, 1),
                              }));
    }
    return all;
}

}  // namespace

// Built on the first call and not changed afterwards. That matters because controlSchema hands out
// pointers into this vector; adding to it later could move the schemas and leave those pointers
// dangling.
const std::vector<RecordSchema>& controlSchemas() {
    static const std::vector<RecordSchema> all = makeSchemas();
    return all;
}

// Searches the list in order and returns the first match, or null for a code that has no schema,
// so the caller must test the result. Records of the tables have code 0 and are not in this list.
const RecordSchema* controlSchema(int32_t typeCode) {
    // The loop variable has to be a reference: its address is returned, and the address of a copy
    // would be dead once the function ends.
    for (const auto& s : controlSchemas())
        if (s.typeCode == typeCode) return &s;
    return nullptr;
}

// The same search by the word that starts a record. As kind is a std::string, the comparison is by
// text and not by pointer. It must match in full: "label" does not find auto_label, and an unknown
// word gives null.
const RecordSchema* controlSchema(const std::string& kind) {
    for (const auto& s : controlSchemas())
        if (kind == s.kind) return &s;
    return nullptr;
}

}  // namespace kit
