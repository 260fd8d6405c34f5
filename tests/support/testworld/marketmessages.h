#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/testworld/worldmessages.h"

// The market, store and loot messages of the test world. Their fields change with the version
// and the game features, so the tests write the version's fields and these add the frame of
// each message: its opcode and the counts of its lists.
namespace testworld::messages {

namespace detail {

template<typename Count>
Writer& list(Writer& writer, const std::vector<std::string>& entries)
{
    if constexpr(sizeof(Count) == 1)
        writer.u8(static_cast<uint8_t>(entries.size()));
    else if constexpr(sizeof(Count) == 2)
        writer.u16(static_cast<uint16_t>(entries.size()));
    else
        writer.u32(static_cast<uint32_t>(entries.size()));
    for(const std::string& entry : entries)
        writer.raw(entry);
    return writer;
}

} // namespace detail

// 0xF6: the head (before 1281 the balance and vocation, then the offer count; from 1281 the
// offer count alone), then the items the player can offer.
inline std::string marketEnter(const std::string& head, const std::vector<std::string>& items)
{
    Writer writer;
    writer.u8(0xF6).raw(head);
    return detail::list<uint16_t>(writer, items).bytes;
}

// 0xF9: the request (a 16-bit item id or special value before 1281, a kind and maybe an item
// from 1281), then the buy and the sell offers.
inline std::string marketBrowse(const std::string& request, const std::vector<std::string>& buy,
                                const std::vector<std::string>& sell)
{
    Writer writer;
    writer.u8(0xF9).raw(request);
    detail::list<uint32_t>(writer, buy);
    return detail::list<uint32_t>(writer, sell).bytes;
}

// One statistics row as versions before 1281 write it.
inline std::string marketStatistic(uint32_t transactions, uint32_t a, uint32_t b, uint32_t c)
{
    return Writer{}.u32(transactions).u32(a).u32(b).u32(c).bytes;
}

// 0xF8: the item (with its tier where one is sent), its attributes as written, then the purchase
// and the sale statistics.
inline std::string marketDetail(const std::string& item, const std::string& attributes,
                                const std::vector<std::string>& purchases, const std::vector<std::string>& sales)
{
    Writer writer;
    writer.u8(0xF8).raw(item).raw(attributes);
    detail::list<uint8_t>(writer, purchases);
    return detail::list<uint8_t>(writer, sales).bytes;
}

// A store category as versions from 1291 with category states write it.
inline std::string storeCategory(const std::string& name, uint8_t state, const std::vector<std::string>& icons,
                                 const std::string& parent)
{
    Writer writer;
    writer.str(name).u8(state).u8(static_cast<uint8_t>(icons.size()));
    for(const std::string& icon : icons)
        writer.str(icon);
    return writer.str(parent).bytes;
}

// 0xFB: the head (coin balances up to 1100), the categories and the tail (two bytes from 1332).
inline std::string storeCategories(const std::string& head, const std::vector<std::string>& categories,
                                   const std::string& tail = "")
{
    Writer writer;
    writer.u8(0xFB).raw(head);
    return detail::list<uint16_t>(writer, categories).raw(tail).bytes;
}

// 0xFC: the page's head up to its offer count, the offers, then what the page adds after them.
inline std::string storeOffers(const std::string& head, const std::vector<std::string>& offers,
                               const std::string& tail = "")
{
    Writer writer;
    writer.u8(0xFC).raw(head);
    return detail::list<uint16_t>(writer, offers).raw(tail).bytes;
}

// 0xFD: the page numbers as the version writes them, then the entries.
inline std::string storeHistory(const std::string& pages, const std::vector<std::string>& entries)
{
    Writer writer;
    writer.u8(0xFD).raw(pages);
    return detail::list<uint8_t>(writer, entries).bytes;
}

inline std::string storeError(uint8_t type, const std::string& text) { return Writer{}.u8(0xE0).u8(type).str(text).bytes; }
inline std::string storeOfferDescription(uint32_t offerId, const std::string& text)
{
    return Writer{}.u8(0xEA).u32(offerId).str(text).bytes;
}
// 0xF2 as versions from 1291 write it (the fourth value only with the fourth coin's feature).
inline std::string storeCoinUpdate(uint8_t flag, const std::string& fields = "")
{
    return Writer{}.u8(0xF2).u8(flag).raw(fields).bytes;
}

// 0xC0: the flag, then entries of a category and one or (from 1332) two item ids.
inline std::string quickLootContainers(bool flag, const std::vector<std::string>& entries)
{
    Writer writer;
    writer.u8(0xC0).u8(flag ? 1 : 0);
    return detail::list<uint8_t>(writer, entries).bytes;
}
inline std::string lootStats(const std::string& item, const std::string& name)
{
    return Writer{}.u8(0xCF).raw(item).str(name).bytes;
}
// 0xF4: entries of an item id, a count as wide as the features make it, and a text.
inline std::string itemInfo(const std::vector<std::string>& entries)
{
    Writer writer;
    writer.u8(0xF4);
    return detail::list<uint8_t>(writer, entries).bytes;
}

} // namespace testworld::messages
