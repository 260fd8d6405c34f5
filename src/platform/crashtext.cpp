#include "platform/crashtext.h"

#include <cerrno>
#include <unistd.h>

CrashText& CrashText::append(std::string_view text)
{
    for(const char c : text) {
        if(m_size == m_capacity)
            break;
        m_data[m_size++] = c;
    }
    return *this;
}

CrashText& CrashText::appendDecimal(uint64_t value, int minDigits)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while(value != 0 && count < 24);
    while(count < minDigits && count < 24)
        digits[count++] = '0';
    while(count > 0)
        append(digits[--count]);
    return *this;
}

CrashText& CrashText::appendHex(uint64_t value, int minDigits, bool upperCase)
{
    const char* alphabet = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[16];
    int count = 0;
    do {
        digits[count++] = alphabet[value & 0xf];
        value >>= 4;
    } while(value != 0 && count < 16);
    while(count < minDigits && count < 16)
        digits[count++] = '0';
    while(count > 0)
        append(digits[--count]);
    return *this;
}

bool writeFully(int fd, std::string_view text)
{
    while(!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if(written < 0 && errno == EINTR)
            continue;
        if(written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
