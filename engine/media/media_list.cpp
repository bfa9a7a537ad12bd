/*
 * Owns the program's media objects and keeps the devices and the list in agreement. xLoad empties
 * the list, starts the sound output and creates one object per usable record of the resource file.
 * From then on xPoll, called regularly, checks the MIDI, CD and video watches, steps the current
 * FLC and services the sounds in their slots. An end is first marked as done in a watch, by the
 * poll or by xMciNotify, and then handled by endAction, which stops the media and restarts it if
 * it loops. At exit xCloseMedia must run while the platform still exists.
 */
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/media/digi.h"
#include "engine/media/flc.h"
#include "engine/core/le.h"
#include "engine/core/long_step.h"
#include "engine/media/mci_media.h"
#include "engine/media/media.h"
#include "engine/platform/audio.h"
#include "engine/platform/clock.h"
#include "engine/core/res_file.h"
#include "engine/media/media.h"

xcMediaList xMediaList;
xcSoundSystem xSoundSystem;

uint32_t xMediaNow() { return uint32_t(plat::clock().ms()); }

void xcMedia::xSetFrom(const xMediaRecord& r) {
    id = r.id;
    tavr::copyField(fileName, sizeof fileName, tavr::fieldText(r.fileName, sizeof r.fileName).c_str());
    folderKind = r.folderKind;
    kind = int16_t(r.kind);
    preload = r.preload;
    loop = r.loop;
}

xcMediaList::~xcMediaList() {
    // The platform may be gone by now: only the objects are freed here; the
    // exit path (xCloseMedia) stops and unloads them first.
    for (auto** p = static_cast<xcMedia**>(xFirst(0)); p; p = static_cast<xcMedia**>(xNext(1))) delete *p;
}

namespace {

// Null means either an unknown kind or no memory; xLoad skips the record in both cases.
xcMedia* makeMedia(int32_t kind) {
    switch (kind) {
        case xMEDIA_MIDI: return new (std::nothrow) xcMidi;
        case xMEDIA_DIGI: return new (std::nothrow) xcDigi;
        case xMEDIA_CD: return new (std::nothrow) xcCdAudio;
        case xMEDIA_AVI: return new (std::nothrow) xcAvi;
        case xMEDIA_FLC: return new (std::nothrow) xcFlc;
        default: return nullptr;
    }
}

// Paused does not count as stopped, otherwise the poll would end a piece that is merely waiting.
bool deviceStopped(plat::DeviceMode m) { return m != plat::DeviceMode::Playing && m != plat::DeviceMode::Paused; }

bool midiStopped(const xMediaWatch& w) { return !w.device || deviceStopped(plat::audio().midiMode()); }
bool cdStopped(const xMediaWatch& w) { return !w.device || deviceStopped(plat::audio().cdMode()); }
bool aviStopped(const xMediaWatch& w) {
    if (!w.device) return true;
    auto* avi = dynamic_cast<xcAvi*>(xMediaList.xFind(w.mediaId));
    // A video that is no longer in the list also counts as stopped.
    return !avi || avi->xEnded();
}

}  // namespace

uint16_t xcMediaList::xLoad() {
    if (xMediaDisabled()) return 0;
    xReset();
    static bool registered = false;
    // Registered once however often xLoad runs, and tried again if it failed. As xMediaList
    // already exists by then, the handler runs before its destructor.
    if (!registered) registered = std::atexit(xCloseMedia) == 0;
    // Must follow xReset, which clears soundOn. The list is empty here, so no sound is loaded yet;
    // preloading happens in the loop below.
    if (xSoundOn() != 0) return xk_ERROR_NOSOUND;
    xResChunkHeader header{};
    if (!xResFile.xFindChunk(xRES_MEDIA, 0, &header)) return xk_ERROR_NOMEDIATABLE;
    std::vector<uint8_t> body = xResFile.xReadChunk(xRES_MEDIA, 0, &header);
    xLog(9, "xcMediaList::xLoad: %d media\n", header.count);
    // Record 0 is not a media, so a count of 5 creates at most four objects.
    for (int32_t i = 1; i < header.count; ++i) {
        xMediaRecord r{};
        size_t at = size_t(i) * size_t(header.recordSize);
        // Records may be longer than the structure, since the step is the file's recordSize, but
        // not shorter.
        if (size_t(header.recordSize) < sizeof r || at > body.size() ||
            !tavr::loadRecord(r, body.data() + at, body.size() - at))
            return xk_ERROR_MEDIARECORD;
        xcMedia* m = makeMedia(r.kind);
        if (!m) continue;  // a kind we do not know is left out
        m->xSetFrom(r);
        if (!xAddMedia(m)) return xk_ERROR_MEDIARECORD;
        if (r.kind == xMEDIA_DIGI && r.preload) {
            static_cast<xcDigi*>(m)->load(true);
            xLongStep();
        }
    }
    return 0;
}

// Ownership passes even on failure: if the list cannot take the object it is deleted, and the
// caller must not use the pointer again.
xcMedia* xcMediaList::xAddMedia(xcMedia* media) {
    if (!media) return nullptr;
    if (!xAdd(&media)) {
        delete media;
        return nullptr;
    }
    return media;
}

xcMedia* xcMediaList::xFind(int32_t id) {
    if (xMediaDisabled()) return nullptr;
    // A walk of its own: callers may be inside another walk of the list.
    for (int32_t i = 0; i < int32_t(xCount()); ++i) {
        auto** p = static_cast<xcMedia**>(xGoTo(i));
        if (p && *p && (*p)->id == id) return *p;
    }
    return nullptr;
}

// Stopping comes before replaying because a player returns at once when its watch still holds the
// same id, as xcMidi::xPlay does. Paused media are left as they are.
void xcMediaList::endAction(int32_t mediaId) {
    xcMedia* m = xFind(mediaId);
    if (!m || m->paused) return;
    m->xStop();
    if (m->loop) m->xPlay();
}

void xcMediaList::pollWatch(xMediaWatch& w, uint32_t& deadline, uint32_t period,
                            bool (*stopped)(const xMediaWatch&)) {
    uint32_t now = xMediaNow();
    // The device is asked at most once per period: a check at 5000 with period 1000 sets the next
    // for 6000.
    if (w.mediaId && xMediaDue(now, deadline)) {
        deadline = now + period;
        if (stopped(w)) w.done = 1;
    }
    // Outside the deadline test, so an end reported by xMciNotify is handled at the next poll
    // without waiting. done is cleared first because a looping media sets the watch up anew inside
    // endAction.
    if (w.done) {
        w.done = 0;
        endAction(w.mediaId);
    }
}

void xcMediaList::xPoll() {
    if (xMediaDisabled()) return;
    pollWatch(watchMidi, deadlineMidi, 100, midiStopped);
    pollWatch(watchCd, deadlineCd, 1000, cdStopped);
    // The video shows its pictures as they fall due; its end is noticed as
    // the others' are.
    if (watchAvi.mediaId)
        if (auto* avi = dynamic_cast<xcAvi*>(xFind(watchAvi.mediaId))) avi->xService();
    pollWatch(watchAvi, deadlineAvi, 100, aviStopped);
    if (currentFlc) {
        uint32_t now = xMediaNow();
        if (xMediaDue(now, deadlineFlc)) {
            deadlineFlc = now + 100;
            // Four due steps of 100 ms make one advance, so the animation moves at most about
            // every 400 ms.
            flcStep = int16_t((flcStep + 1) % 4);
            if (flcStep == 0)
                if (auto* flc = dynamic_cast<xcFlc*>(xFind(currentFlc))) flc->xAdvance();
        }
    }
    // There are 8 slots, so a larger maxSounds must not carry the loop past them.
    int16_t max = maxSounds < 8 ? maxSounds : 8;
    for (int16_t i = 0; i < max; ++i)
        if (xSoundSystem.slots[i].inUse && xSoundSystem.slots[i].sound) xSoundSystem.slots[i].sound->xService();
}

void xcMediaList::xMciNotify(int32_t device) {
    if (!device) return;
    // Only marks the watch; stopping or looping is left to the poll.
    for (xMediaWatch* w : {&watchMidi, &watchCd, &watchAvi})
        if (w->device == device) w->done = 1;
}

void xcMediaList::xSetCdVolume(int32_t volume) {
    cdVolume = volume;
    // The device gets the low 16 bits, while cdVolume keeps the value as given.
    uint16_t v = uint16_t(volume & 0xFFFF);
    plat::audio().cdSetVolume(v, v);
}

void xcMediaList::xFindMusicCd(xCdAcceptFn acceptor) {
    cdDrive = 0;
    plat::Audio& a = plat::audio();
    int drives = a.cdDriveCount();
    if (!acceptor || drives < 2) return;
    for (int i = 0; i < drives; ++i) {
        if (!a.cdOpen(i)) continue;
        int tracks = a.cdTrackCount();
        // The drive is closed before the acceptor decides, so no drive stays open. The first disc
        // accepted wins, and drive 0 stands if none is.
        a.cdClose();
        if (acceptor(int16_t(tracks))) {
            cdDrive = int16_t(i);
            return;
        }
    }
}

void xcMediaList::xSoundOff() {
    for (auto& s : xSoundSystem.slots)
        if (s.inUse && s.sound) s.sound->xStop();
    // Sounds are stopped and preloaded ones unloaded while the output is still open. xSoundOn
    // loads the same preloaded set again.
    for (int32_t i = 0; i < int32_t(xCount()); ++i) {
        auto** p = static_cast<xcMedia**>(xGoTo(i));
        if (p && *p && (*p)->kind == xMEDIA_DIGI && (*p)->preload) (*p)->xUnload();
    }
    plat::audio().closeSound();
    xSoundSystem.soundOn = 0;
}

uint16_t xcMediaList::xSoundOn() {
    if (!plat::audio().openSound()) return xk_ERROR_NOSOUND;
    xSoundSystem.soundOn = 1;
    for (int32_t i = 0; i < int32_t(xCount()); ++i) {
        auto** p = static_cast<xcMedia**>(xGoTo(i));
        if (p && *p && (*p)->kind == xMEDIA_DIGI && (*p)->preload) static_cast<xcDigi*>(*p)->load(true);
    }
    return 0;
}

void xcMediaList::xReset() {
    // Everything is stopped and unloaded before anything is deleted, because xStop may look up the
    // list or the watches.
    for (int32_t i = 0; i < int32_t(xCount()); ++i) {
        auto** p = static_cast<xcMedia**>(xGoTo(i));
        if (!p || !*p) continue;
        if ((*p)->playing) (*p)->xStop();
        (*p)->xUnload();
    }
    for (int32_t i = 0; i < int32_t(xCount()); ++i) {
        auto** p = static_cast<xcMedia**>(xGoTo(i));
        if (p) delete *p;
    }
    xClear();
    watchMidi = watchCd = watchAvi = xMediaWatch{};
    maxSounds = 4;
    soundVolumeOffset = 0;
    stereoSwap = 0;
    cdVolume = 0x8000;
    cdDrive = 0;
    currentFlc = 0;
    deadlineMidi = deadlineCd = deadlineAvi = deadlineFlc = 0;
    flcStep = 0;
    // The slots hold pointers to sounds that have just been deleted, so they are cleared too.
    xSoundSystem = xcSoundSystem{};
}

void xCloseMedia() {
    xMediaList.xReset();
    plat::audio().closeSound();
}

namespace {
bool g_mediaOff = false;
}  // namespace

void xDisableMedia() { g_mediaOff = true; }
bool xMediaDisabled() { return g_mediaOff; }
void xResetMediaSwitch() { g_mediaOff = false; }
