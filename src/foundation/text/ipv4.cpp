/*
 * Converts IPv4 addresses between text and packed values, and lists subnets, swapping octets
 * wherever asio or bit arithmetic needs the first octet highest.
 */
#include "foundation/text/ipv4.h"

#include <asio/ip/address_v4.hpp>

#include "foundation/text/exception.h"

namespace stdext {

namespace {

// Between our first-octet-lowest form and the first-octet-highest form that arithmetic on
// network and host bits needs.
uint32_t swapOctets(uint32_t value)
{
    // Reversing four bytes is its own inverse, so one function serves both directions.
    return (value >> 24) | ((value >> 8) & 0xff00u) | ((value << 8) & 0xff0000u) | (value << 24);
}

} // namespace

std::string ip_to_string(uint32_t ip)
{
    return asio::ip::address_v4(swapOctets(ip)).to_string();
}

uint32_t string_to_ip(const std::string& text)
{
    return swapOctets(asio::ip::make_address_v4(text).to_uint());
}

std::vector<uint32_t> listSubnetAddresses(uint32_t address, int prefix)
{
    // Returning here also keeps the shift below under 32 bits, beyond which it is undefined.
    if(prefix >= 32)
        return {address};
    if(prefix < MinSubnetPrefix)
        throw exception("subnet prefix {} is too short to list (at least {})", prefix, MinSubnetPrefix);

    const uint32_t hostMask = 0xffffffffu >> prefix;
    const uint32_t network = swapOctets(address) & ~hostMask;
    std::vector<uint32_t> addresses;
    addresses.reserve(hostMask + 1);
    for(uint32_t host = 0; host <= hostMask; ++host) {
        const uint32_t hostOrder = network | host;
        const uint32_t lastOctet = hostOrder & 0xffu;
        if(lastOctet != 0 && lastOctet != 255)
            addresses.push_back(swapOctets(hostOrder));
    }
    return addresses;
}

} // namespace stdext
