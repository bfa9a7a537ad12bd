// The options of one game between games: GameOptions (g.Options) and the
// extra options in their files (DATA\OPTIONS.DAT and DATA\OPT101.DAT on one
// machine, DATA\OPTIONS.NET and DATA\OPT101.NET in a network game), the
// switches a game may not keep, and the handlers of the messages that set
// them.
#pragma once

struct ExtraOptions;
struct GameOptions;

inline constexpr const char* kOptionsFile = "DATA\\OPTIONS.DAT";
inline constexpr const char* kExtraOptionsFile = "DATA\\OPT101.DAT";
inline constexpr const char* kNetOptionsFile = "DATA\\OPTIONS.NET";
inline constexpr const char* kNetExtraOptionsFile = "DATA\\OPT101.NET";
// A scenario's own options (the tutorial's), in its folder.
inline constexpr const char* kScenarioOptionsFile = "OPT.DAT";

// Set while the scenario of the coming game is a random world of a special
// kind: its start modes are the generator's, so the options keep both at 0.
// The random world screen sets it; every entry of the main menu clears it.
void setRandomKindFlag(bool on);
bool randomKindFlag();

// Clears what this game may not keep: in a network game byte 2 bit 0 and
// byte 3 bits 0-1 (switches for one machine), under the random kind flag
// both start modes (byte 5 bits 0-5).
void clearForbiddenOptions(GameOptions& options);

// When the set-up opens. One machine: OPTIONS.DAT (a missing or short file
// gives preset 0), then OPT101.DAT when OPTIONS.DAT exists and opens. The
// host of a network game: OPTIONS.NET (else preset 1), sent to every machine
// with SetGameOptions, and OPT101.NET sent with SetOpt101Options. Other
// players read nothing. Under the play harness nothing is read: preset 0.
// True when the options file was read whole.
bool loadGameOptions();
// When a game starts: both files of this kind of game, the second only
// when the first was written. Nothing in a campaign or under the play
// harness. False when nothing was written; failures are only logged.
bool saveGameOptions();

// Handlers of SetGameOptions (318), ApplyOptionPreset (319),
// SetTurnTimeLimit (362) and SetOpt101Options (487); each clears what the
// game may not keep and refills the options summary when it is on top.
void msgSetGameOptions(const GameOptions& options);
void msgApplyOptionPreset(int preset);
void msgSetTurnTimeLimit(int limit);
void msgSetOpt101Options(const ExtraOptions& extra);
