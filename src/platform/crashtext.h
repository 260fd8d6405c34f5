#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Text built into storage of the caller's, without allocating or locking, so that a signal
// handler can format with it. Text beyond the capacity is dropped.
class CrashText
{
public:
    CrashText(char* storage, std::size_t capacity) : m_data(storage), m_capacity(capacity) {}

    void clear() { m_size = 0; }
    std::string_view view() const { return {m_data, m_size}; }
    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

    CrashText& append(std::string_view text);
    CrashText& append(char c) { return append(std::string_view(&c, 1)); }
    CrashText& appendDecimal(uint64_t value, int minDigits = 1);
    CrashText& appendHex(uint64_t value, int minDigits, bool upperCase);

private:
    char* m_data;
    std::size_t m_capacity;
    std::size_t m_size{0};
};

// A CrashText with its own storage.
template<std::size_t Capacity>
class CrashBuffer : public CrashText
{
public:
    CrashBuffer() : CrashText(m_storage, Capacity) {}
    CrashBuffer(const CrashBuffer&) = delete;
    CrashBuffer& operator=(const CrashBuffer&) = delete;

private:
    char m_storage[Capacity];
};

// write(2) until everything is out or the descriptor fails; false when it failed.
bool writeFully(int fd, std::string_view text);
