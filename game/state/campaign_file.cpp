/*
 * Reads, checks and writes the three kinds of file a campaign folder holds. One route takes the
 * running campaign's folder and fails while campaignName() is empty; the other builds the path
 * from a folder name the caller gives. For the campaign and reward files both routes fill a
 * fixed-size buffer and end in the same parser, which works on a local record and replaces the
 * caller's only after the last check. Their writers run that parser over their own bytes before
 * any file is written.
 */
#include "game/state/campaign_file.h"

#include <cstring>

#include "engine/core/file.h"
#include "engine/core/le.h"
#include "game/state/data_dir.h"
#include "game/state/game_options.h"
#include "game/state/record_io.h"

namespace {

// A name field that ends within its bytes and is empty or a plain name.
bool nameFieldFits(const char (&field)[9]) {
    // The end of the name is tested first, since isPlainName gets only a pointer and cannot know
    // the field stops at 9 bytes.
    if (!rec::nameTerminated(field)) return false;
    return field[0] == 0 || isPlainName(field);
}

// The first `size` bytes of a file of the running campaign's folder;
// false when there is no campaign, the file is missing or shorter.
bool readCampaignBytes(const char* name, uint8_t* out, size_t size) {
    if (!campaignName()[0]) return false;
    xcFile f;
    if (!f.xOpen(name, xFILE_READ, kFolderCampaign)) return false;
    return f.xRead(out, uint32_t(size)) == size;
}

// The first `size` bytes of CAMPAIGN\<folder>\<name>; false for a folder
// that is not a plain name, a missing or shorter file.
bool readFolderBytes(const std::string& folder, const std::string& name, uint8_t* out, size_t size) {
    // The folder name is checked before it becomes part of a path.
    if (folder.empty() || !isPlainName(folder.c_str())) return false;
    xcFile f;
    if (!f.xOpen(("CAMPAIGN\\" + folder + "\\" + name).c_str(), xFILE_READ, 0)) return false;
    return f.xRead(out, uint32_t(size)) == size;
}

// Shared last step of the three writers; it repeats the folder check of readFolderBytes, so a
// folder refused for reading is refused for writing too.
template <class T>
bool writeFolderRecord(const std::string& folder, const std::string& name, const T& record) {
    if (folder.empty() || !isPlainName(folder.c_str())) return false;
    return rec::saveRecordFile("CAMPAIGN\\" + folder + "\\" + name, kFolderCurrent, record);
}

}  // namespace

// Bytes beyond the record's size are ignored; fewer refuse the file.
bool parseCampaignFile(const uint8_t* bytes, size_t size, CampaignFile& out) {
    CampaignFile file;
    if (!bytes || size < sizeof file || !tavr::loadRecord(file, bytes, sizeof file)) return false;
    if (file.scenarioCount < 1) return false;
    // The cap must come before the loop below, which compares against the count: a stored 12 is
    // treated as 10.
    if (file.scenarioCount > kCampaignScenarios) file.scenarioCount = kCampaignScenarios;
    file.title[sizeof file.title - 1] = 0;
    if (!nameFieldFits(file.folder) || !nameFieldFits(file.worldType)) return false;
    for (int i = 0; i < kCampaignScenarios; ++i) {
        // All ten entries are checked, even those past the count. With a count of 3, entries 0 to
        // 2 need a scenario name, while 3 to 9 may be empty but must still be terminated and
        // plain.
        for (const auto* field : {&file.scenario[i], &file.videoBefore[i], &file.videoAfter[i], &file.textBefore[i],
                                  &file.textAfter[i]})
            if (!nameFieldFits(*field)) return false;
        if (i < file.scenarioCount && (!file.scenario[i][0] || std::strlen(file.scenario[i]) > 8)) return false;
    }
    out = file;
    return true;
}

bool readCampaignFile(CampaignFile& out) {
    uint8_t bytes[sizeof(CampaignFile)];
    return readCampaignBytes("CAMPAIGN.DAT", bytes, sizeof bytes) && parseCampaignFile(bytes, sizeof bytes, out);
}

bool readCampaignFileOf(const std::string& folder, CampaignFile& out) {
    uint8_t bytes[sizeof(CampaignFile)];
    return readFolderBytes(folder, "CAMPAIGN.DAT", bytes, sizeof bytes) && parseCampaignFile(bytes, sizeof bytes, out);
}

// The index counts from 0, so ten scenarios use OPT0.DAT to OPT9.DAT.
std::string campaignOptionsName(int index) { return "OPT" + std::to_string(index) + ".DAT"; }
std::string campaignRewardName(int index) { return "REWARD" + std::to_string(index) + ".DAT"; }

// Any result other than Whole is reported as failure.
bool readCampaignOptions(int index, GameOptions& options) {
    if (index < 0 || index >= kCampaignScenarios || !campaignName()[0]) return false;
    return readGameOptionsFile(campaignOptionsName(index).c_str(), kFolderCampaign, options) == OptionsFileRead::Whole;
}

bool readCampaignOptionsOf(const std::string& folder, int index, GameOptions& options) {
    if (index < 0 || index >= kCampaignScenarios || folder.empty() || !isPlainName(folder.c_str())) return false;
    const std::string name = "CAMPAIGN\\" + folder + "\\" + campaignOptionsName(index);
    return readGameOptionsFile(name.c_str(), kFolderCurrent, options) == OptionsFileRead::Whole;
}

// The options are tested with findBadGameOptions rather than by a parser, and before the path is
// built.
bool writeCampaignOptions(const std::string& folder, int index, const GameOptions& options) {
    if (index < 0 || index >= kCampaignScenarios || findBadGameOptions(options)) return false;
    return writeFolderRecord(folder, campaignOptionsName(index), options);
}

// Shifting by 5 and keeping two bits isolates the preset: 0x40 gives 2, hence preset 6. The other
// bits of the byte have no effect.
int campaignDifficultyPreset(uint8_t optionByte1) {
    switch ((optionByte1 >> 5) & 3) {
        case 1: return 5;
        case 2: return 6;
        case 3: return 4;
        default: return 0;
    }
}

// Inverse of campaignDifficultyPreset. Mask 0x60 clears bits 5 and 6 and leaves the rest: byte
// 0x21 with preset 6 becomes 0x41.
void setCampaignDifficultyPreset(GameOptions& options, int preset) {
    const int bits = preset == 5 ? 1 : preset == 6 ? 2 : preset == 4 ? 3 : 0;
    options.byte[1] = uint8_t((options.byte[1] & ~0x60) | (bits << 5));
}

bool parseCampaignReward(const uint8_t* bytes, size_t size, CampaignReward& out) {
    CampaignReward reward;
    if (!bytes || size < sizeof reward || !tavr::loadRecord(reward, bytes, sizeof reward)) return false;
    // The count bounds the index into the four pairs, so it is checked before the loop; pairs past
    // it are not looked at.
    if (reward.count < 0 || reward.count > 4) return false;
    for (int i = 0; i < reward.count; ++i) {
        const CampaignReward::Pair& p = reward.pair[i];
        if (p.kind < 1 || p.kind > 5 || p.points < 0 || p.points > 99) return false;
    }
    out = reward;
    return true;
}

bool readCampaignReward(int index, CampaignReward& out) {
    if (index < 0 || index >= kCampaignScenarios) return false;
    uint8_t bytes[sizeof(CampaignReward)];
    return readCampaignBytes(campaignRewardName(index).c_str(), bytes, sizeof bytes) &&
           parseCampaignReward(bytes, sizeof bytes, out);
}

bool readCampaignRewardOf(const std::string& folder, int index, CampaignReward& out) {
    if (index < 0 || index >= kCampaignScenarios) return false;
    uint8_t bytes[sizeof(CampaignReward)];
    return readFolderBytes(folder, campaignRewardName(index), bytes, sizeof bytes) &&
           parseCampaignReward(bytes, sizeof bytes, out);
}

// The record is turned into bytes and parsed as a reader would do it; a refusal ends the call
// before the file is opened for writing.
bool writeCampaignFile(const std::string& folder, const CampaignFile& file) {
    uint8_t bytes[sizeof file];
    tavr::storeRecord(bytes, file);
    CampaignFile check;
    return parseCampaignFile(bytes, sizeof bytes, check) && writeFolderRecord(folder, "CAMPAIGN.DAT", file);
}

bool writeCampaignReward(const std::string& folder, int index, const CampaignReward& reward) {
    if (index < 0 || index >= kCampaignScenarios) return false;
    uint8_t bytes[sizeof reward];
    tavr::storeRecord(bytes, reward);
    CampaignReward check;
    return parseCampaignReward(bytes, sizeof bytes, check) && writeFolderRecord(folder, campaignRewardName(index), reward);
}

// An empty result stands for an empty, unterminated or unsuitable field alike, so callers cannot
// tell these apart.
std::string campaignFileName(const char (&field)[9]) {
    if (!rec::nameTerminated(field)) return {};
    const std::string name = rec::nameOf(field);
    return isPlainName(name.c_str()) ? name : std::string();
}
