// Keeping battle reports: after every battle whose defender is a human side
// (control -1), a report of it goes into g's table when the side's report
// filter asks for it (bit 0 attacks repelled, bit 1 attacks lost, bit 2
// battles with heroes), into the lowest free slot; with every slot taken
// it is dropped. The defending side's unseen flag is set, its count raised
// and the slot remembered. The screen that pages through them is
// game/screens/battle_reports.
//
// Contract: reads the record and result as the rules left them before the
// battle is applied (the armies still stand); changes only g's report
// table. Defending losses are counted from the event codes up to the
// outcome (within the written codes): a defending unit falls at codes 5, 8,
// 10 and 20 (a slaying strike names its fall itself); a hero is a unit of
// figure type 16. The attacker's name is the side's, or that of the last
// hero among the attackers, cut to 15 bytes and ended.
#pragma once

struct BattleRecord;
struct BattleResult;
struct BattleReport;

void addBattleReport(const BattleRecord& record, const BattleResult& result);
// The report as it would be stored (no filter, nothing written); false when
// the battle makes none (the defender is not a human side).
bool buildBattleReport(const BattleRecord& record, const BattleResult& result, BattleReport& out);
