#pragma once

#include <cstdint>
#include <string>
#include <vector>

// IPv4 addresses as 32-bit values whose lowest byte is the first octet.
namespace stdext {

std::string ip_to_string(uint32_t ip);
// Raises for anything but a dotted IPv4 address.
uint32_t string_to_ip(const std::string& text);

// The usable host addresses of the address's subnet (last octet neither 0 nor 255); a prefix of 32
// or more gives the address alone. Prefixes below MinSubnetPrefix would list too many addresses
// and raise stdext::exception.
constexpr int MinSubnetPrefix = 16;
std::vector<uint32_t> listSubnetAddresses(uint32_t address, int prefix);

} // namespace stdext
