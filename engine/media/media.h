// The media manager: every sound, piece of music, CD track and video a
// program plays is a media object with a numeric id, listed in the resource
// file (chunk 3) and created when the engine opens. Programs play, stop,
// pause and resume media by id through the media list; the idle step polls
// the list to notice when music, CD tracks and videos end, to step FLC
// animations and to keep streamed sounds fed.
//
// At most one MIDI piece, one CD track and one video play at a time; each has
// its watch in the list. Digital sounds play at most four at a time.
#pragma once
#include <cstdint>

#include "engine/core/list.h"
#include "engine/core/media_record.h"

enum : uint16_t {
    xk_ERROR_MEDIAFILE = 20,      // the media's file is missing
    xk_ERROR_NOMEDIATABLE = 30,   // the resource file has no media list
    xk_ERROR_MEDIARECORD = 31,    // a media record could not be read whole
    xk_ERROR_NOSOUND = 32,        // the sound output could not be started
    xk_ERROR_SOUNDBUFFER = 33,    // no sound buffer could be made for a WAV
};

// The abstract media object. The operations keep this order in every kind.
class xcMedia {
public:
    virtual ~xcMedia() = default;
    virtual void xPlay() = 0;
    virtual void xStop() = 0;
    // 0 when loaded, else a status.
    virtual uint16_t xLoad() = 0;
    virtual void xUnload() = 0;
    virtual void xPause() = 0;
    virtual void xResume() = 0;
    virtual void xSetVolume(int32_t volume) = 0;

    // Copies id, name, folder kind, kind, preload and loop from a record.
    void xSetFrom(const xMediaRecord& r);

    int32_t id = 0;
    char fileName[32] = {};  // base name without extension, or a CD track number
    int32_t folderKind = 0;
    int16_t kind = 0;
    int32_t preload = 0;
    int32_t loop = 0;
    int32_t loaded = 0;
    int32_t playing = 0;
    int32_t paused = 0;
};

// Which media a player device serves now, and whether its end was noticed.
struct xMediaWatch {
    int32_t mediaId = 0;
    int32_t device = 0;  // 0 when none is open
    int32_t done = 0;
};

// A CD drive acceptor: 1 when a disc of that many tracks is the one wanted.
using xCdAcceptFn = int (*)(int16_t tracks);

class xcMediaList : public xcList {
public:
    xcMediaList() : xcList(sizeof(xcMedia*), 50) {}
    ~xcMediaList() override;

    // Engine open: starts the sound output and creates every media of the
    // resource file's list (records 1 on). 0, 30 no media list, 31 a record
    // unreadable, 32 no sound output. Nothing while media are off.
    uint16_t xLoad();
    // The media with that id; null when there is none or media are off.
    xcMedia* xFind(int32_t id);
    // Adds a media object made by the caller (the list owns it from now on).
    xcMedia* xAddMedia(xcMedia* media);
    // The idle step's poll.
    void xPoll();
    // A player device reported its end.
    void xMciNotify(int32_t device);
    // Stores the CD volume and sets it on the CD audio devices.
    void xSetCdVolume(int32_t volume);
    // Chooses the CD drive whose disc the acceptor takes (with two drives or
    // more); else drive 0.
    void xFindMusicCd(xCdAcceptFn acceptor);
    // Stops every playing media and destroys every object (exit, tests).
    void xReset();

    // Sound off: every playing sound stopped, every preloaded one unloaded,
    // the output released. Sound on: 0, or 32 when the output cannot start;
    // the preloaded sounds are loaded again.
    void xSoundOff();
    uint16_t xSoundOn();

    xMediaWatch watchMidi;
    int16_t maxSounds = 4;
    int32_t soundVolumeOffset = 0;  // added to every sound's volume (centibels)
    int32_t stereoSwap = 0;         // pans are negated when set
    xMediaWatch watchCd;
    int32_t cdVolume = 0x8000;
    int16_t cdDrive = 0;
    xMediaWatch watchAvi;
    int32_t currentFlc = 0;

    uint32_t deadlineMidi = 0, deadlineCd = 0, deadlineAvi = 0, deadlineFlc = 0;
    int16_t flcStep = 0;

private:
    void pollWatch(xMediaWatch& w, uint32_t& deadline, uint32_t period, bool (*stopped)(const xMediaWatch&));
    void endAction(int32_t mediaId);
};

// The digital sound system: the output's state and the sound slots.
struct xcSoundSystem {
    struct Slot {
        int32_t inUse = 0;
        class xcDigi* sound = nullptr;
    };
    int32_t soundOn = 0;
    int16_t playingCount = 0;
    Slot slots[8];
};

extern xcMediaList xMediaList;
extern xcSoundSystem xSoundSystem;

// The engine's exit path: every media stopped and destroyed.
void xCloseMedia();

// The media device ids the watches hold (any non-zero value means open).
enum : int32_t { xMEDIA_DEVICE_MIDI = 1, xMEDIA_DEVICE_CD = 2, xMEDIA_DEVICE_AVI = 3 };

// Milliseconds of the system tick count, as the poll deadlines use them.
uint32_t xMediaNow();
// True once `now` is at or past `deadline` (32-bit wrap-safe).
inline bool xMediaDue(uint32_t now, uint32_t deadline) { return int32_t(now - deadline) >= 0; }

// Media off for the rest of the run: the media list is never loaded.
void xDisableMedia();
bool xMediaDisabled();
// Tests: media on again.
void xResetMediaSwitch();
