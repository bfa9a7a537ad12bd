/*
 * Plays one MIDI piece at a time on the music device, with watchMidi recording which piece holds
 * it. xPlay takes the device from any other piece, finds the file and fills in the watch; xStop
 * closes the device and clears the watch. Device errors are shown in a message box.
 */
#include <cstdio>

#include "engine/core/file.h"
#include "engine/media/mci_media.h"
#include "engine/message_box.h"
#include "engine/platform/backend.h"
#include "engine/platform/audio.h"
#include "engine/platform/files.h"
#include "engine/platform/host.h"
#include "engine/media/media.h"

namespace {

// The music device's error, shown as the player's error box.
void mciErrorBox(const std::string& text) {
    xMessageBox("MCI Error", text, plat::kMbOk | plat::kMbIconWarning);
}

}  // namespace

uint16_t xcMidi::xLoad() {
    if (xMediaDisabled()) return xk_ERROR_MEDIAFILE;
    char name[48];
    // The name holds at most 31 characters, so with the extension and the end mark it needs 36 of
    // the 48 bytes.
    std::snprintf(name, sizeof name, "%s.MID", fileName);
    xcFile f(name, xFILE_READ, folderKind);
    if (!f.xExists()) return xk_ERROR_MEDIAFILE;
    std::snprintf(fullPath, sizeof fullPath, "%s", f.xGetPath());
    loaded = 1;
    return 0;
}

void xcMidi::xUnload() {
    if (xMediaDisabled()) return;
    if (playing) xStop();
    loaded = 0;
}

void xcMidi::xPlay() {
    if (xMediaDisabled()) return;
    xMediaWatch& w = xMediaList.watchMidi;
    if (w.mediaId) {
        if (w.mediaId == id) return;  // already the piece that plays
        // w refers to the shared watch, so the other piece's xStop clears the very mediaId tested
        // next.
        if (xcMedia* other = xMediaList.xFind(w.mediaId)) other->xStop();
        // A watch whose media is gone still holds the device.
        if (w.mediaId) {
            plat::audio().midiClose();
            w = xMediaWatch{};
        }
    }
    if (xLoad() != 0) return;
    plat::Audio& a = plat::audio();
    std::string error;
    // Either step may fail and leave its text in error. The device is closed again and the watch
    // stays empty, so the poll sees nothing to end.
    if (!a.midiOpen(plat::nativePath(fullPath), &error) || !a.midiPlay(&error)) {
        mciErrorBox(error);
        a.midiClose();
        return;
    }
    w.mediaId = id;
    w.device = xMEDIA_DEVICE_MIDI;
    w.done = 0;
    playing = 1;
    paused = 0;
}

void xcMidi::xStop() {
    if (xMediaDisabled() || !playing) return;
    plat::audio().midiClose();
    if (xMediaList.watchMidi.mediaId == id) xMediaList.watchMidi = xMediaWatch{};
    // Cleared before xUnload, which would otherwise call xStop again while playing is set.
    playing = 0;
    paused = 0;
    xUnload();
}

void xcMidi::xPause() {
    if (xMediaDisabled() || !playing || paused) return;
    paused = 1;
    std::string error;
    if (!plat::audio().midiPause(&error)) mciErrorBox(error);
}

void xcMidi::xResume() {
    if (xMediaDisabled() || !paused) return;
    paused = 0;
    std::string error;
    if (!plat::audio().midiResume(&error)) mciErrorBox(error);
}
