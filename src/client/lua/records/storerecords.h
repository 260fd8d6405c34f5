#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The store's records as the protocol reads them; scripts receive them as tables whose keys
// depend on the page's category and on the client version at the moment of the push.

struct StoreCategoryRecord
{
    std::string name;
    std::vector<StoreCategoryRecord> subCategories;
    uint8_t state{0};
    std::vector<std::string> icons;
    // Empty for a top-level category.
    std::string parent;
};

struct StoreBannerRecord
{
    std::string image;
    uint8_t bannerType{0};
    uint32_t offerId{0};
    uint8_t unknownByte1{0};
    uint8_t unknownByte2{0};
};

// An offer of the home page; the type says which of icon, mount, item or outfit it shows.
struct HomeOfferRecord
{
    std::string name;
    uint8_t unknownByte{0};
    uint32_t id{0};
    uint16_t unknownU16{0};
    uint32_t price{0};
    uint8_t coinType{0};
    uint16_t disabledReasonIndex{0};
    uint8_t unknownByte2{0};
    uint8_t type{0};
    std::string icon;
    uint16_t mountClientId{0};
    uint16_t itemType{0};
    uint16_t sexId{0};
    uint8_t lookHead{0};
    uint8_t lookBody{0};
    uint8_t lookLegs{0};
    uint8_t lookFeet{0};
    uint8_t tryOnType{0};
    uint16_t collection{0};
    uint16_t popularityScore{0};
    uint32_t stateNewUntil{0};
    uint8_t userConfiguration{0};
    uint16_t productsCapacity{0};
};

// One priced variant of a product offer.
struct StoreSubOfferRecord
{
    uint32_t id{0};
    uint16_t count{0};
    uint32_t price{0};
    uint8_t coinType{0};
    bool disabled{false};
    uint16_t disabledReason{0};
    uint16_t reasonIdDisable{0};
    uint8_t state{0};
    uint32_t validUntil{0};
    uint32_t basePrice{0};
    std::string name;
    std::string description;
    std::vector<std::string> icons;
    std::string parent;
};

struct StoreOfferRecord
{
    std::string name;
    std::vector<StoreSubOfferRecord> subOffers;
    uint32_t id{0};
    std::string description;
    uint32_t price{0};
    uint8_t state{0};
    uint32_t basePrice{0};
    bool disabled{false};
    std::string reasonIdDisable;
    uint8_t type{0};
    std::string icon;
    uint16_t mountId{0};
    uint16_t itemId{0};
    uint16_t outfitId{0};
    uint8_t outfitHead{0};
    uint8_t outfitBody{0};
    uint8_t outfitLegs{0};
    uint8_t outfitFeet{0};
    uint8_t sex{0};
    uint16_t maleOutfitId{0};
    uint16_t femaleOutfitId{0};
    uint8_t tryOnType{0};
    uint16_t collection{0};
    uint16_t popularityScore{0};
    uint32_t stateNewUntil{0};
    bool configurable{false};
    uint16_t productsCapacity{0};
};

// One page of the store: the home page ("Home") fills the home offers and banners, every other
// page the product offers; the search page ("Search") says whether it had too many results.
struct StoreOffersPageRecord
{
    std::string categoryName;
    uint32_t redirectId{0};
    std::vector<std::string> disableReasons;
    std::vector<HomeOfferRecord> homeOffers;
    std::vector<StoreOfferRecord> offers;
    std::vector<StoreBannerRecord> banners;
    uint8_t bannerDelay{0};
    bool tooManyResults{false};
    std::vector<std::string> menuFilter;
};

namespace store {

// The category names the store treats apart, compared whole and case-sensitive.
inline constexpr const char* HomeCategory = "Home";
inline constexpr const char* SearchCategory = "Search";

} // namespace store

int push_luavalue(const StoreCategoryRecord& category);
int push_luavalue(const StoreOffersPageRecord& page);
int push_luavalue(const HomeOfferRecord& offer);
int push_luavalue(const StoreOfferRecord& offer);
int push_luavalue(const StoreSubOfferRecord& subOffer);
