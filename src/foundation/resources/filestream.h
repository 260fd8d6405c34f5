#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct PHYSFS_File;

// One open file of the virtual file system with typed little-endian reads and writes. After
// cache() it works on a memory copy of the whole file (read streams) or builds the file in memory
// until flush() (write streams). Every failure raises stdext::exception naming the file.
class FileStream : public std::enable_shared_from_this<FileStream>
{
public:
    static constexpr uint16_t MaxStringLength = 8191;

    FileStream(std::string name, PHYSFS_File* fileHandle, bool writeable);
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    void cache();
    void close();
    void flush();

    // Reads up to count elements of size bytes; returns the number of whole elements read.
    uint32_t read(void* buffer, uint32_t size, uint32_t count = 1);
    void write(const void* data, uint32_t count);
    void seek(uint32_t position)
    {
        if(m_caching && position <= m_data.size())
            m_position = position;
        else
            seekSlowly(position);
    }
    void skip(uint32_t count);
    uint32_t size() const;
    uint32_t tell() const { return m_position; }

    uint8_t getU8() { return getValue<uint8_t>(); }
    uint16_t getU16() { return getValue<uint16_t>(); }
    uint32_t getU32() { return getValue<uint32_t>(); }
    int32_t get32() { return static_cast<int32_t>(getValue<uint32_t>()); }
    std::string getString();

    void addU8(uint8_t value) { addValue(value); }
    void addU16(uint16_t value) { addValue(value); }
    void addU32(uint32_t value) { addValue(value); }
    void addString(std::string_view text);

    const std::string& name() const { return m_name; }
    bool isCaching() const { return m_caching; }
    bool isWriteable() const { return m_writeable; }

private:
    static_assert(std::endian::native == std::endian::little, "values are copied as stored on disk");

    // Typed reads from the buffer are the hot path of asset loading: a bounds check and a copy.
    // The buffer only holds bytes while caching, so the bounds check alone picks the fast path.
    // Both paths end in one store of the position, the slow one with the position it returns: so
    // the compiler keeps the position in a register from one read to the next, instead of
    // reloading it after the slow path's call on every read.
    template<typename T>
    T getValue()
    {
        const uint32_t position = m_position;
        T value;
        uint32_t next;
        if(std::size_t(position) + sizeof(T) <= m_data.size()) [[likely]] {
            std::memcpy(&value, m_data.data() + position, sizeof(T));
            next = position + sizeof(T);
        } else {
            const SlowRead<T> read = getValueSlowly<T>();
            value = read.value;
            next = read.position;
        }
        m_position = next;
        return value;
    }

    template<typename T>
    struct SlowRead
    {
        T value;
        uint32_t position;
    };

    template<typename T>
    [[gnu::noinline]] SlowRead<T> getValueSlowly()
    {
        T value;
        readExactly(&value, sizeof(T));
        return {value, m_position};
    }

    template<typename T>
    void addValue(T value)
    {
        write(&value, sizeof(T));
    }

    void seekSlowly(uint32_t position);
    void readExactly(void* buffer, uint32_t count);
    // After a failed operation on the handle, where it stopped is only known to the handle.
    void takeHandlePosition();
    void closeHandle(bool raise);
    [[noreturn]] void throwError(std::string_view message, bool withFileSystemError = false) const;

    std::vector<uint8_t> m_data;
    std::string m_name;
    PHYSFS_File* m_fileHandle;
    // The position in the buffer while caching, else the handle's, kept here as it moves.
    uint32_t m_position{0};
    bool m_writeable;
    bool m_caching{false};
};

using FileStreamPtr = std::shared_ptr<FileStream>;
