#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/game/item.h"

// What the server tells of the forge and of imbuements, as the scripts receive it.

struct ForgeTierPrice
{
    uint8_t tier{0};
    uint64_t price{0};
};

struct ForgeClassPrice
{
    uint8_t classId{0};
    std::vector<ForgeTierPrice> tiers;
};

struct ForgeGrade
{
    uint8_t tier{0};
    uint8_t exaltedCores{0};
};

// The forge's prices and rules. The convergence dust values only reach scripts where the server
// has convergence.
struct ForgeData
{
    std::vector<ForgeClassPrice> classPrices;
    std::vector<ForgeGrade> fusionGrades;
    std::vector<ForgeTierPrice> convergenceFusionPrices;
    std::vector<ForgeTierPrice> convergenceTransferPrices;
    uint8_t dustPercent{0};
    uint8_t dustToSliver{0};
    uint8_t sliverToCore{0};
    uint8_t dustPercentUpgrade{0};
    uint16_t maxDustLevel{0};
    uint16_t maxDustCap{0};
    uint8_t normalDustFusion{0};
    uint8_t convergenceDustFusion{0};
    uint8_t normalDustTransfer{0};
    uint8_t convergenceDustTransfer{0};
    uint8_t fusionChanceBase{0};
    uint8_t fusionChanceImproved{0};
    uint8_t fusionReduceTierLoss{0};
    bool hasConvergence{false};
};

struct ForgeItem
{
    uint16_t id{0};
    uint8_t tier{0};
    uint16_t count{0};
};

struct ForgeTransfer
{
    std::vector<ForgeItem> donors;
    std::vector<ForgeItem> receivers;
};

// The forge window's contents.
struct ForgeOpenData
{
    std::vector<ForgeItem> fusionItems;
    std::vector<std::vector<ForgeItem>> convergenceFusion;
    std::vector<ForgeTransfer> transfers;
    std::vector<ForgeTransfer> convergenceTransfers;
    uint16_t dustLevel{0};
};

// The outcome of one forge action.
struct ForgeResult
{
    uint8_t actionType{0};
    bool convergence{false};
    bool success{false};
    uint16_t leftItemId{0};
    uint8_t leftTier{0};
    uint16_t rightItemId{0};
    uint8_t rightTier{0};
    uint8_t bonus{0};
    uint8_t coreCount{0};
};

struct ForgeHistoryEntry
{
    uint32_t createdAt{0};
    uint8_t actionType{0};
    std::string description;
    uint8_t bonus{0};
};

struct ImbuementSource
{
    ItemPtr item;
    std::string description;
};

struct Imbuement
{
    uint32_t id{0};
    std::string name;
    std::string description;
    std::string group;
    uint16_t imageId{0};
    uint32_t duration{0};
    bool premiumOnly{false};
    std::vector<ImbuementSource> sources;
    uint32_t cost{0};
    uint8_t successRate{0};
    uint32_t protectionCost{0};
};

// One imbued slot of the tracker.
struct ImbuementTrackerSlot
{
    std::string name;
    uint16_t iconId{0};
    uint32_t duration{0};
    bool state{false};
};

// One imbued piece of equipment of the tracker: its filled slots by index.
struct ImbuementTrackerItem
{
    uint8_t slot{0};
    uint8_t totalSlots{0};
    ItemPtr item;
    std::map<uint8_t, ImbuementTrackerSlot> slots;
};

// A filled slot of the imbuing window: its imbuement and the server's two values for it.
struct ImbuementSlot
{
    Imbuement imbuement;
    uint32_t first{0};
    uint32_t second{0};
};

// Unsigned fields keep their whole value; 64-bit prices are exact up to 2^53.
int push_luavalue(const ForgeTierPrice& price);
int push_luavalue(const ForgeClassPrice& price);
int push_luavalue(const ForgeGrade& grade);
int push_luavalue(const ForgeData& data);
int push_luavalue(const ForgeItem& item);
int push_luavalue(const ForgeTransfer& transfer);
int push_luavalue(const ForgeOpenData& data);
int push_luavalue(const ForgeResult& result);
int push_luavalue(const ForgeHistoryEntry& entry);
int push_luavalue(const ImbuementSource& source);
int push_luavalue(const Imbuement& imbuement);
int push_luavalue(const ImbuementTrackerItem& item);
// An array: {imbuement, first, second}.
int push_luavalue(const ImbuementSlot& slot);
