// The game messages, one row per id, in rising order:
//   X(id, Name, size, acts on, answer, seed offset, flags, fields)
// Sizes, acts-on values, flags and field builders are message_catalogue.h's.
// Sides are 0..7 unless the handler also takes the neutral side (side8);
// an army is an index in use; "value" fields are taken as they come.
#pragma once

// clang-format off
#define THN3_GAME_MESSAGES(X) \
    X(300, Relayed, fixed(4), kAll, 0, -1, kHostOnly | kOwnSender, fields(player(0), range(2, 301, 521))) \
    X(301, PlayerQuits, fixed(0), kSender, 0, -1, kFlush, fields()) \
    X(302, LobbyPlayer, fixed(36), kAll, 0, -1, 0, fields(name(0, 32), value(32), value(34))) \
    X(303, RequestMenuState, fixed(0), kAll, 0, -1, 0, fields()) \
    X(304, Flush, fixed(0), kAll, 0, -1, 0, fields()) \
    X(305, ChooseScenario, fixed(18), kAll, 0, -1, kHostOnly, fields(value(0), fileName(2, 16))) \
    X(306, EnterMainMenu, fixed(0), kAll, 0, -1, kFlush, fields()) \
    X(307, RequestSideControl, fixed(4), kHost, 484, -1, 0, fields(side(0), range(2, -1, 3))) \
    X(309, SetPlayerName, fixed(22), kAll, 0, -1, 0, fields(side(0), name(2, 20))) \
    X(310, PlayerReady, fixed(4), kAll, 0, 0, kOwnSender | kSeedFromHost, fields(value32(0))) \
    X(311, CheckPlayersReady, fixed(0), kAll, 0, -1, 0, fields()) \
    X(312, LeaveSetup, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(315, TurnStart, fixed(4), kAll, 0, 0, kHostOnly | kOwnSender, fields(value32(0))) \
    X(316, SetSideShields, fixed(30), kAll, 0, -1, 0, fields(side(0), text(2, 9), text(11, 9), text(20, 10))) \
    X(318, SetGameOptions, fixed(42), kAll, 0, -1, kHostOnly, fields(record(0, 42, RecordKind::Options))) \
    X(319, ApplyOptionPreset, fixed(2), kAll, 0, -1, kHostOnly, fields(value(0))) \
    X(320, RequestSelectNextStack, fixed(2), kHost, 323, -1, 0, fields(side(0))) \
    X(321, RequestSkipStack, fixed(2), kHost, 324, -1, 0, fields(side(0))) \
    X(322, RequestHoldStack, fixed(2), kHost, 325, -1, 0, fields(side(0))) \
    X(323, SelectNextStack, fixed(2), kAll, 0, -1, kHostOnly, fields(side(0))) \
    X(324, SkipStack, fixed(2), kAll, 0, -1, kHostOnly, fields(side(0))) \
    X(325, HoldStack, fixed(2), kAll, 0, -1, kHostOnly, fields(side(0))) \
    X(326, DeselectStack, fixed(2), kAll, 0, -1, 0, fields(side(0))) \
    X(327, RequestSelectStack, fixed(4), kHost, 489, -1, 0, fields(side(0), army(2))) \
    X(328, RequestHireHero, fixed(214), kHost, 432, -1, 0, fields(record(0, 214, RecordKind::HeroOffer))) \
    X(329, RequestRegroupArmies, fixed(38), kHost, 483, -1, kOwnSender, \
      fields(side(0), range(2, 0, 8), array(4, 8, Check::Army, 1), array(20, 8, Check::Any, 1), value(36))) \
    X(330, SetStackDestination, fixed(6), kAll, 0, -1, 0, fields(side(0), squareXOrNone(2), squareY(4))) \
    X(331, RequestStackMove, fixed(2), kAll, 0, -1, 0, fields(side(0))) \
    X(332, RequestCancelMove, fixed(4), kHost, 468, -1, 0, fields(side(0), value(2))) \
    X(333, StackMove, counted(12, 8), kAll, 0, -1, kOwnSender, fields(range(0, 0, 8), opaque(2, 96))) \
    X(334, SideArmyUpdate, fixed(2), kAll, 0, -1, 0, fields(side(0))) \
    X(335, AttackOrder, fixed(12), kAll, 0, -1, kOwnSender, fields(squareX(0), squareY(2), side(4), value32(8))) \
    X(336, BattleDone, fixed(2), kAll, 0, -1, 0, fields(side(0))) \
    X(337, RequestAddGold, fixed(4), kHost, 461, -1, 0, fields(side8(0), value(2))) \
    X(339, RequestProduceArmy, fixed(8), kHost, 431, -1, 0, fields(city(0), value(2), value(4), value(6))) \
    X(340, SetCityProduction, fixed(4), kAll, 0, -1, 0, fields(city(0), range(2, -1, 3))) \
    X(341, RequestSideProduction, fixed(2), kHost, 438, -1, 0, fields(side(0))) \
    X(342, SetCityVector, fixed(4), kAll, 0, -1, 0, fields(city(0), num(2, Check::CityOrNone))) \
    X(343, RequestRazeCity, fixed(6), kHost, 464, -1, 0, fields(city(0), side(2), value(4))) \
    X(344, RequestSackCity, fixed(4), kHost, 465, -1, 0, fields(city(0), side(2))) \
    X(345, RequestPillageCity, fixed(4), kHost, 466, -1, 0, fields(city(0), side(2))) \
    X(346, RequestPickUpItem, fixed(4), kHost, 459, -1, 0, fields(army(0), item(2))) \
    X(347, RequestDropItem, fixed(8), kHost, 460, -1, 0, fields(army(0), item(2), squareX(4), squareY(6))) \
    X(348, RequestSearchRuin, fixed(40), kHost, 433, -1, 0, fields(record(0, 40, RecordKind::RuinSearch))) \
    X(349, RequestSetHeroLevel, fixed(6), kHost, 492, -1, 0, fields(army(0), value(2), value(4))) \
    X(350, RequestUseHeroAbility, fixed(4), kHost, 462, -1, 0, fields(army(0), value(2))) \
    X(352, RequestCastSpell, fixed(92), kHost, 437, -1, kOwnSender, \
      fields(heroArmy(0), name(2, 16), range(18, 0, 32767), record(20, 64, RecordKind::SpellEffects), value32(84), \
             value32(88))) \
    X(353, ReorderStack, fixed(60), kAll, 0, -1, kOwnSender, \
      fields(array(0, 8, Check::Army, 3), rangedArray(16, 8, 0, 254, 3), opaque(32, 26), range(58, 1, 8))) \
    X(354, ClearLoneGroupIds, fixed(2), kAll, 0, -1, kFlush, fields(side(0))) \
    X(360, RequestPlaceBoughtArmy, fixed(8), kHost, 434, -1, 0, fields(side(0), value(2), squareX(4), squareY(6))) \
    X(361, RequestRemoveBoughtArmy, fixed(6), kHost, 435, -1, 0, fields(side(0), army(2), value(4))) \
    X(362, SetTurnTimeLimit, fixed(2), kAll, 0, -1, kHostOnly, fields(range(0, 0, 31))) \
    X(363, SetGameLimit, fixed(4), kAll, 0, -1, kHostOnly, fields(range(0, 0, 1), value(2))) \
    X(364, SetDifficultyPreset, fixed(2), kAll, 0, -1, kHostOnly, fields(range(0, 0, 6))) \
    X(365, RequestEndTurn, fixed(2), kHost, 488, -1, 0, fields(side(0))) \
    X(366, PlayerReadyForTurn, fixed(0), kAll, 0, -1, 0, fields()) \
    X(367, AllPlayersReady, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(368, BuyCityProduction, fixed(10), kAll, 0, -1, 0, fields(city(0), side(2), value(4), range(6, 0, 3), value(8))) \
    X(369, VectorStackByCity, fixed(2), kAll, 0, -1, 0, fields(side(0))) \
    X(370, RequestSetQuest, fixed(18), kHost, 479, -1, 0, fields(side(0), record(2, 16, RecordKind::Quest))) \
    X(371, RequestClearQuest, fixed(4), kHost, 480, -1, 0, fields(side(0), value(2))) \
    X(372, RequestQuestReward, fixed(10), kHost, 436, -1, 0, fields(side(0), range(2, 0, 8), value(4), value(6), value(8))) \
    X(373, SaveGame, fixed(41), kAll, 0, -1, kHostOnly, fields(fileName(0, 40), byteValue(40))) \
    X(374, LoadGame, fixed(42), kAll, 0, -1, kHostOnly, fields(fileName(0, 40), value(40))) \
    X(375, RequestRebuildCity, fixed(6), kHost, 456, -1, 0, fields(city(0), value(2), value(4))) \
    X(376, OpenRandomWorld, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(377, CloseRandomWorld, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(378, GenerateRandomWorld, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(379, SetRandomWorldName, fixed(9), kAll, 0, -1, kHostOnly, fields(name(0, 9))) \
    X(380, SetRandomWorldSeed, fixed(2), kAll, 0, -1, kHostOnly, fields(value(0))) \
    X(381, SetRandomWorldTerrain, fixed(2), kAll, 0, -1, kHostOnly, fields(value(0))) \
    X(382, SetRandomWorldSize, fixed(2), kAll, 0, -1, kHostOnly, fields(range(0, 0, 5))) \
    X(383, SetRandomWorldCities, fixed(2), kAll, 0, -1, kHostOnly, fields(range(0, 0, 80))) \
    X(384, SetRandomWorldRuins, fixed(2), kAll, 0, -1, kHostOnly, fields(range(0, 0, 50))) \
    X(385, SetRandomWorldSites, fixed(2), kAll, 0, -1, kHostOnly, fields(range(0, 0, 50))) \
    X(386, SetRandomWorldFourthCount, fixed(2), kAll, 0, -1, kHostOnly, fields(value(0))) \
    X(387, RandomWorldProgress, fixed(2), kAll, 0, -1, kHostOnly, fields(range(0, 0, 100))) \
    X(388, SetRandomWorldFlag, fixed(2), kAll, 0, -1, kHostOnly, fields(value(0))) \
    X(389, SetRandomWorldAmount1, fixed(2), kAll, 0, -1, kHostOnly, fields(range(0, 0, 4))) \
    X(390, SetRandomWorldAmount2, fixed(2), kAll, 0, -1, kHostOnly, fields(range(0, 0, 4))) \
    X(391, SetRandomWorldAmount3, fixed(2), kAll, 0, -1, kHostOnly, fields(range(0, 0, 4))) \
    X(392, SetRandomWorldKind, fixed(2), kAll, 0, -1, kHostOnly, fields(range(0, 0, 9))) \
    X(393, SetRandomWorldSlot, fixed(4), kAll, 0, -1, kHostOnly, fields(range(0, 0, 3), value(2))) \
    X(394, RequestExploreRect, fixed(10), kHost, 476, -1, 0, \
      fields(side(0), squareX(2), squareY(4), range(6, 0, 128), range(8, 0, 160))) \
    X(395, RevealRuinToSide, fixed(70), kAll, 0, -1, 0, fields(side(0), ruin(2), byteValue(4), text(5, 63), value(68))) \
    X(396, RequestDeleteArmy, fixed(2), kHost, 439, -1, 0, fields(army(0))) \
    X(397, RequestSearchSite, fixed(4), kHost, 463, -1, 0, fields(site(0), side(2))) \
    X(398, RequestPayPlaceOffer, fixed(6), kHost, 457, -1, 0, fields(site(0), side(2), value(4))) \
    X(399, AddMana, fixed(6), kAll, 0, -1, 0, fields(side8(0), value(2), value(4))) \
    X(400, FreeEffectSlot, fixed(2), kAll, 0, -1, 0, fields(spellSlot(0))) \
    X(401, CancelSpellsForUpkeep, fixed(4), kAll, 0, -1, 0, fields(side(0), value(2))) \
    X(402, SellItem, fixed(6), kAll, 0, -1, 0, fields(side(0), item(2), value(4))) \
    X(403, BuyItem, fixed(6), kAll, 0, -1, 0, fields(army(0), item(2), value(4))) \
    X(404, SetSideSetup, fixed(232), kAll, 0, -1, 0, fields(side(0), record(4, 228, RecordKind::ArmySet))) \
    X(405, DiplomacyState, fixed(6), kAll, 0, -1, 0, fields(side(0), side(2), range(4, 0, 2))) \
    X(406, DiplomacyProposal, fixed(8), kAll, 0, -1, 0, fields(side(0), side(2), range(4, 0, 2), range(6, 0, 1))) \
    X(407, TransferGold, fixed(6), kAll, 0, -1, 0, fields(side(0), side(2), value(4))) \
    X(408, AwardMedal, fixed(2), kAll, 0, -1, kHostOnly, fields(army(0))) \
    X(409, RequestDisbandArmy, fixed(2), kHost, 458, -1, 0, fields(army(0))) \
    X(410, RequestQuestDone, fixed(2), kHost, 481, -1, 0, fields(side(0))) \
    X(411, Surrender, fixed(4), kAll, 0, -1, 0, fields(side(0), side(2))) \
    X(412, RequestResign, fixed(4), kHost, 440, -1, 0, fields(side(0), value(2))) \
    X(413, SideController, fixed(4), kAll, 0, -1, kHostOnly, fields(side(0), range(2, 0, 1))) \
    X(414, SetPreferences, fixed(14), kAll, 0, -1, kHostOnly, \
      fields(range(0, 0, 3, 1), opaque(1, 7), value(8), value(10), value(12))) \
    X(415, HostSettings, fixed(42), kAll, 0, -1, kHostOnly, fields(value(0), fileName(2, 40))) \
    X(416, QuerySaveFile, textSize(40), kAll, 0, -1, kHostOnly | kOwnSender, fields(fileName(0, 40))) \
    X(417, SaveFileAnswer, fixed(2), kAll, 0, -1, 0, fields(value(0))) \
    X(418, ClaimSideRequest, fixed(6), kHost, 419, -1, 0, fields(senderPlayer(0), side(2), range(4, 0, 3))) \
    X(419, SetSideClaim, fixed(6), kAll, 0, -1, kHostOnly, fields(player(0), side(2), range(4, 0, 3))) \
    X(420, ApplySideClaims, fixed(16), kAll, 0, -1, kHostOnly, fields(opaque(0, 16))) \
    X(421, CancelClaimSides, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(422, ArmyRecord, fixed(30), kNonHost, 0, -1, kHostOnly | kOwnSender, \
      fields(num(0, Check::ArmySlot), record(2, 28, RecordKind::Army))) \
    X(423, CityRecord, fixed(224), kNonHost, 0, -1, kHostOnly | kOwnSender, \
      fields(city(0), record(2, 222, RecordKind::City))) \
    X(424, ComputerTurnGo, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(426, ComputerTurnSync1, fixed(0), kAll, 0, -1, kDirect, fields()) \
    X(427, ComputerTurnSync2, fixed(0), kAll, 0, -1, kDirect, fields()) \
    X(428, PlayerMessage, fixed(74), kAll, 0, -1, 0, fields(value(0), opaque(2, 8), text(10, 64))) \
    X(429, BattleStartSync, fixed(0), kAll, 0, -1, kDirect, fields()) \
    X(430, BattleEndSync, fixed(0), kAll, 0, -1, kDirect, fields()) \
    X(431, ProduceArmy, fixed(8), kAll, 0, -1, kHostOnly, fields(city(0), value(2), value(4), value(6))) \
    X(432, HireHero, fixed(214), kAll, 0, -1, kHostOnly, fields(record(0, 214, RecordKind::HeroOffer))) \
    X(433, SearchRuinResult, fixed(40), kAll, 0, -1, kHostOnly, fields(record(0, 40, RecordKind::RuinSearch))) \
    X(434, PlaceStartArmy, fixed(8), kAll, 0, -1, kHostOnly, fields(side(0), value(2), squareX(4), squareY(6))) \
    X(435, RemoveStartArmy, fixed(6), kAll, 0, -1, kHostOnly, fields(side(0), army(2), value(4))) \
    X(436, QuestReward, fixed(10), kAll, 0, -1, kHostOnly, fields(side(0), range(2, 0, 8), value(4), value(6), value(8))) \
    X(437, CastSpell, fixed(92), kAll, 0, 84, kHostOnly, \
      fields(heroArmy(0), name(2, 16), range(18, 0, 32767), record(20, 64, RecordKind::SpellEffects), value32(84), \
             value32(88))) \
    X(438, SideProduction, fixed(2), kAll, 0, -1, kHostOnly, fields(side(0))) \
    X(439, DeleteArmy, fixed(2), kAll, 0, -1, kHostOnly, fields(army(0))) \
    X(440, Resign, fixed(4), kAll, 0, -1, kHostOnly, fields(side(0), value(2))) \
    X(441, ArmyTypeOrder, fixed(32), kAll, 0, -1, kOwnSender, fields(side(0), rangedArray(2, 15, 0, 14, -1))) \
    X(442, DiplomacyEvent, fixed(4), kAll, 0, -1, 0, fields(side(0), side(2))) \
    X(443, Chat, fixed(106), kAll, 0, -1, 0, fields(value(0), text(2, 64), name(66, 40))) \
    X(444, ScenarioPresence, fixed(8), kAll, 0, -1, 0, fields(value(0), value32(4))) \
    X(445, ScenarioReady, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(446, ScenarioTransferCancel, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(447, SetMenuCheck17, fixed(2), kAll, 0, -1, kHostOnly, fields(value(0))) \
    X(448, VectorStack, fixed(4), kAll, 0, -1, 0, fields(side(0), city(2))) \
    X(449, ComputerState, fixed(44), kNonHost, 0, -1, kHostOnly, fields(opaque(0, 44))) \
    X(450, KillArmy, fixed(4), kAll, 0, -1, kHostOnly, fields(army(0), value(2))) \
    X(451, TurnTimeLimit, fixed(2), kAll, 0, -1, kHostOnly, fields(range(0, 0, 31))) \
    X(452, RequestFocusCity, fixed(4), kHost, 477, -1, 0, fields(side(0), city(2))) \
    X(454, ComputerProgress, fixed(6), kAll, 0, -1, kHostOnly | kOwnSender, fields(value(0), value(2), value(4))) \
    X(455, SetRandomWorldHidden, fixed(2), kAll, 0, -1, kHostOnly, fields(value(0))) \
    X(456, RebuildCity, fixed(6), kAll, 0, -1, kHostOnly, fields(city(0), value(2), value(4))) \
    X(457, PayPlaceOffer, fixed(6), kAll, 0, -1, kHostOnly, fields(site(0), side(2), value(4))) \
    X(458, DisbandArmy, fixed(2), kAll, 0, -1, kHostOnly, fields(army(0))) \
    X(459, PickUpItem, fixed(4), kAll, 0, -1, kHostOnly, fields(army(0), item(2))) \
    X(460, DropItem, fixed(8), kAll, 0, -1, kHostOnly, fields(army(0), item(2), squareX(4), squareY(6))) \
    X(461, AddGold, fixed(4), kAll, 0, -1, kHostOnly, fields(side8(0), value(2))) \
    X(462, UseHeroAbility, fixed(4), kAll, 0, -1, kHostOnly, fields(army(0), value(2))) \
    X(463, SearchSite, fixed(4), kAll, 0, -1, kHostOnly, fields(site(0), side(2))) \
    X(464, RazeCity, fixed(6), kAll, 0, -1, kHostOnly, fields(city(0), side(2), value(4))) \
    X(465, SackCity, fixed(4), kAll, 0, -1, kHostOnly, fields(city(0), side(2))) \
    X(466, PillageCity, fixed(4), kAll, 0, -1, kHostOnly, fields(city(0), side(2))) \
    X(467, SetMenuSlider25, fixed(2), kAll, 0, -1, kHostOnly, fields(value(0))) \
    X(468, CancelMove, fixed(4), kAll, 0, -1, kHostOnly, fields(side(0), value(2))) \
    X(469, StateChecksum, fixed(12), kAll, 0, -1, 0, fields(senderPlayer(0, 4), value32(4), range(8, -1, 2, 4))) \
    X(470, TransferProgress, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(471, TransferBlock, counted(2, 9), kAll, 0, -1, kHostOnly | kOwnSender, \
      fields(range(0, 0, 9), array(2, 9, Check::Player, 0))) \
    X(472, TransferEnd, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(473, TransferData, fixed(262), kAll, 0, -1, kHostOnly, \
      fields(range(0, -1, 13), range(2, 0, 256), range(4, 0, 20480), opaque(6, 256))) \
    X(474, RequestStateChecksum, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(475, GameStops, fixed(2), kAll, 0, -1, kDirect, fields(range(0, 0, 7))) \
    X(476, ExploreRect, fixed(10), kAll, 0, -1, kHostOnly, \
      fields(side(0), squareX(2), squareY(4), range(6, 0, 128), range(8, 0, 160))) \
    X(477, FocusCity, fixed(4), kAll, 0, -1, kHostOnly, fields(side(0), city(2))) \
    X(478, SideMark, fixed(4), kAll, 0, -1, 0, fields(side(0), value(2))) \
    X(479, SetQuest, fixed(18), kAll, 0, -1, kHostOnly, fields(side(0), record(2, 16, RecordKind::Quest))) \
    X(480, ClearQuest, fixed(4), kAll, 0, -1, kHostOnly, fields(side(0), value(2))) \
    X(481, QuestDone, fixed(2), kAll, 0, -1, kHostOnly, fields(side(0))) \
    X(482, SideFlag, fixed(4), kAll, 0, -1, 0, fields(side(0), value(2))) \
    X(483, RegroupArmies, fixed(38), kAll, 0, -1, kHostOnly | kOwnSender, \
      fields(side(0), range(2, 0, 8), array(4, 8, Check::Army, 1), array(20, 8, Check::Any, 1), value(36))) \
    X(484, SetSideControl, fixed(6), kAll, 0, -1, kHostOnly, fields(player(0), side(2), range(4, -1, 3))) \
    X(485, SetupScreenOpened, fixed(2), kAll, 0, -1, 0, fields(senderPlayer(0))) \
    X(486, SetupScreenReady, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(487, SetOpt101Options, fixed(24), kAll, 0, -1, kHostOnly, fields(opaque(0, 24))) \
    X(488, PlayerEndsTurn, fixed(4), kAll, 0, -1, kHostOnly, fields(side(0), player(2))) \
    X(489, SelectStack, fixed(4), kAll, 0, -1, kHostOnly, fields(side(0), army(2))) \
    X(490, RequestMoveStackToCity, fixed(4), kHost, 491, -1, 0, fields(side(0), city(2))) \
    X(491, MoveStackToCity, fixed(4), kAll, 0, -1, kHostOnly, fields(side(0), city(2))) \
    X(492, SetHeroLevel, fixed(6), kAll, 0, -1, kHostOnly, fields(army(0), value(2), value(4))) \
    X(493, RequestStartCity, fixed(4), kAll, 0, -1, 0, fields(side(0), num(2, Check::StartPlace))) \
    X(494, GrantStartCity, fixed(4), kAll, 0, -1, kHostOnly, fields(side(0), num(2, Check::StartPlace))) \
    X(495, AssignStartCity, fixed(4), kAll, 0, -1, kHostOnly, fields(side(0), num(2, Check::StartPlace))) \
    X(496, StartCityChoiceDone, fixed(2), kAll, 0, -1, 0, fields(senderPlayer(0))) \
    X(497, EndStartCityChoice, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(498, RequestEndQuest, fixed(2), kHost, 499, -1, 0, fields(side(0))) \
    X(499, EndQuest, fixed(2), kAll, 0, -1, kHostOnly, fields(side(0))) \
    X(500, SetCityOptionA, fixed(4), kAll, 0, -1, 0, fields(city(0), value(2))) \
    X(501, SetCityOptionB, fixed(4), kAll, 0, -1, 0, fields(city(0), value(2))) \
    X(502, ArrangeCityArmies, fixed(2), kAll, 0, -1, 0, fields(side(0))) \
    X(503, SetMenuCheck23, fixed(2), kAll, 0, -1, kHostOnly, fields(value(0))) \
    X(505, SetSideProperties, fixed(8), kAll, 0, -1, 0, fields(range(0, 0, 7, 4), value32(4))) \
    X(506, SetRandomWorldChoice, fixed(2), kAll, 0, -1, kHostOnly, fields(value(0))) \
    X(507, TurnBannerAck, fixed(0), kAll, 0, -1, 0, fields()) \
    X(508, TurnBannerDone, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(509, ArmyPurchaseDone, fixed(0), kAll, 0, -1, 0, fields()) \
    X(510, EndArmyPurchase, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(511, StartCityReady, fixed(0), kAll, 0, -1, 0, fields()) \
    X(512, StartCityReadyAll, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(513, SetMenuState, fixed(184), kAll, 0, -1, kHostOnly, fields(record(0, 184, RecordKind::Rules))) \
    X(514, SetRandomWorldMode, fixed(2), kAll, 0, -1, kHostOnly, fields(value(0))) \
    X(515, ScenarioTransferOffer, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(516, ScenarioTransferAccept, fixed(0), kAll, 0, -1, 0, fields()) \
    X(517, ScenarioTransferRefuse, fixed(0), kAll, 0, -1, 0, fields()) \
    X(518, ScenarioFileData, fixed(248), kAll, 0, -1, kHostOnly | kOwnSender, \
      fields(value32(0), value32(4), opaque(8, 240))) \
    X(519, ClaimSidesDone, fixed(0), kAll, 0, -1, 0, fields()) \
    X(520, AllSidesClaimed, fixed(0), kAll, 0, -1, kHostOnly, fields()) \
    X(521, AddGameLogStat, fixed(0), kAll, 0, -1, 0, fields())
// clang-format on
