#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The blessings dialog: each blessing with its counts, the death penalties and the log.
struct BlessEntryRecord
{
    uint16_t blessBit{0};
    uint8_t playerBlessCount{0};
    uint8_t storeCount{0};
};

struct BlessLogRecord
{
    uint32_t timestamp{0};
    uint8_t colorMessage{0};
    std::string message;
};

struct BlessDialogRecord
{
    uint8_t totalBless{0};
    std::vector<BlessEntryRecord> blesses;
    uint8_t premium{0};
    uint8_t promotion{0};
    uint8_t pvpMinXpLoss{0};
    uint8_t pvpMaxXpLoss{0};
    uint8_t pveExpLoss{0};
    uint8_t equipPvpLoss{0};
    uint8_t equipPveLoss{0};
    uint8_t skull{0};
    uint8_t aol{0};
    std::vector<BlessLogRecord> logs;
};

// The daily reward: a free and a premium reward per day, the bonuses and the dragons.
struct DailyRewardItemRecord
{
    uint16_t itemId{0};
    std::string name;
    uint32_t weight{0};
};

struct DailyRewardBundleRecord
{
    uint8_t bundleType{0};
    uint16_t itemId{0};
    std::string name;
    uint8_t count{0};
};

struct DailyRewardDayRecord
{
    uint8_t redeemMode{0};
    uint8_t itemsToSelect{0};
    std::vector<DailyRewardItemRecord> selectableItems;
    std::vector<DailyRewardBundleRecord> bundleItems;
};

struct DailyRewardBonusRecord
{
    std::string name;
    uint8_t id{0};
};

struct DailyRewardRecord
{
    uint8_t days{0};
    std::vector<DailyRewardDayRecord> freeRewards;
    std::vector<DailyRewardDayRecord> premiumRewards;
    std::vector<DailyRewardBonusRecord> bonuses;
    uint8_t maxUnlockableDragons{0};
};

// One member of the party analyzer, and a member's name.
struct PartyMemberStatsRecord
{
    uint32_t memberId{0};
    uint8_t highlight{0};
    uint64_t loot{0};
    uint64_t supply{0};
    uint64_t damage{0};
    uint64_t healing{0};
};

struct PartyMemberNameRecord
{
    uint32_t memberId{0};
    std::string memberName;
};

// Each record becomes a table with the field names the scripts know ("blessBitwise", "store",
// "historyMessage", "memberID" ...). Wide values keep their whole value, as numbers.
int push_luavalue(const BlessEntryRecord& entry);
int push_luavalue(const BlessLogRecord& entry);
int push_luavalue(const BlessDialogRecord& dialog);
int push_luavalue(const DailyRewardItemRecord& item);
int push_luavalue(const DailyRewardBundleRecord& item);
int push_luavalue(const DailyRewardDayRecord& day);
int push_luavalue(const DailyRewardBonusRecord& bonus);
int push_luavalue(const DailyRewardRecord& reward);
int push_luavalue(const PartyMemberStatsRecord& member);
int push_luavalue(const PartyMemberNameRecord& member);
