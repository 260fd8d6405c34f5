/*
 * Reads and writes a PhysFS file either directly through its handle or through a buffer in memory,
 * as m_caching decides. Caching a read stream loads the file and closes the handle, while a
 * writeable stream keeps its handle so that flush can write the buffer out. Both ways share
 * m_position, which moves with each successful transfer; after a failed one on the handle it is
 * taken again from PhysFS.
 */
#include "foundation/resources/filestream.h"

#include <algorithm>
#include <limits>

#include <physfs.h>

#include "foundation/text/exception.h"
#include "foundation/resources/physfserror.h"

FileStream::FileStream(std::string name, PHYSFS_File* fileHandle, bool writeable)
    : m_name(std::move(name)), m_fileHandle(fileHandle), m_writeable(writeable)
{
    if(m_fileHandle)
        takeHandlePosition();
}

// Close errors are dropped here, because an exception leaving a destructor ends the program.
// Buffered writes are not flushed: what came after the last flush() is lost.
FileStream::~FileStream()
{
    // After the virtual file system is shut down its handles are gone with it.
    closeHandle(false);
    m_data.clear();
    m_position = 0;
}

void FileStream::cache()
{
    // Set ahead of the early return, so that a writeable stream builds its data in memory too. A
    // read stream that is cached already has no handle left and keeps its buffer.
    m_caching = true;
    if(m_writeable || !m_fileHandle)
        return;

    const PHYSFS_sint64 position = PHYSFS_tell(m_fileHandle);
    const PHYSFS_sint64 length = PHYSFS_fileLength(m_fileHandle);
    // A negative length is unknown; positions in the buffer are 32-bit and loads signed 32-bit.
    if(length < 0 || length > std::numeric_limits<int32_t>::max())
        throwError("unable to read file data: file is too large or of unknown length");
    // The load starts at byte 0 wherever the stream stood, so that offsets in the buffer equal
    // offsets in the file.
    if(!PHYSFS_seek(m_fileHandle, 0))
        throwError("unable to read file data", true);
    m_data.resize(static_cast<std::size_t>(length));
    const PHYSFS_sint64 got = PHYSFS_readBytes(m_fileHandle, m_data.data(), static_cast<PHYSFS_uint64>(length));
    if(got != length) {
        m_data.clear();
        throwError("unable to read file data", true);
    }
    // PHYSFS_tell gives -1 on failure, which the clamp turns into the start of the buffer.
    m_position = static_cast<uint32_t>(std::clamp<PHYSFS_sint64>(position, 0, length));
    closeHandle(true);
}

void FileStream::closeHandle(bool raise)
{
    if(!m_fileHandle)
        return;
    PHYSFS_File* handle = m_fileHandle;
    // Cleared before closing, so that an exception from a failed close leaves no handle for the
    // destructor to close again.
    m_fileHandle = nullptr;
    if(PHYSFS_isInit() && !PHYSFS_close(handle) && raise)
        throwError("close failed", true);
}

void FileStream::close()
{
    // Unflushed buffered writes are discarded, so flush() has to come first.
    closeHandle(true);
    m_data.clear();
    m_position = 0;
}

void FileStream::flush()
{
    if(!m_writeable)
        throwError("filestream is not writeable");
    if(!m_fileHandle)
        return;
    // The whole buffer is written from the start each time, so a later flush replaces the earlier
    // output instead of adding to it.
    if(m_caching) {
        if(!PHYSFS_seek(m_fileHandle, 0))
            throwError("flush seek failed", true);
        if(PHYSFS_writeBytes(m_fileHandle, m_data.data(), m_data.size()) != static_cast<PHYSFS_sint64>(m_data.size()))
            throwError("flush write failed", true);
    }
    if(!PHYSFS_flush(m_fileHandle))
        throwError("flush failed", true);
}

uint32_t FileStream::read(void* buffer, uint32_t size, uint32_t count)
{
    if(size == 0 || count == 0)
        return 0;
    if(m_caching) {
        // Capping the position keeps the subtraction from wrapping. With 10 bytes left and
        // elements of 4, two elements are copied and the last 2 bytes stay unread.
        const uint32_t available = static_cast<uint32_t>(m_data.size()) - std::min<uint32_t>(m_position, m_data.size());
        const uint32_t elements = std::min(count, available / size);
        if(elements > 0) {
            std::memcpy(buffer, m_data.data() + m_position, std::size_t(elements) * size);
            m_position += elements * size;
        }
        return elements;
    }
    if(!m_fileHandle)
        throwError("read failed");
    const PHYSFS_sint64 got = PHYSFS_readBytes(m_fileHandle, buffer, PHYSFS_uint64(size) * count);
    if(got < 0) {
        takeHandlePosition();
        throwError("read failed", true);
    }
    // The handle has moved past a trailing partial element too: 10 bytes with elements of 4 return
    // 2 but advance the position by 10.
    m_position += static_cast<uint32_t>(got);
    return static_cast<uint32_t>(got / size);
}

void FileStream::readExactly(void* buffer, uint32_t count)
{
    if(m_caching) {
        if(std::size_t(m_position) + count > m_data.size())
            throwError("read failed");
        std::memcpy(buffer, m_data.data() + m_position, count);
        m_position += count;
        return;
    }
    if(!m_fileHandle)
        throwError("read failed", true);
    // Unlike in read(), a short read is a failure, so no half-filled value is returned.
    if(PHYSFS_readBytes(m_fileHandle, buffer, count) != count) {
        takeHandlePosition();
        throwError("read failed", true);
    }
    m_position += count;
}

void FileStream::write(const void* data, uint32_t count)
{
    if(m_caching) {
        // A write may straddle the end: at position 6 of 8 bytes, 4 bytes give end 10, so two are
        // overwritten and two added.
        const std::size_t end = std::size_t(m_position) + count;
        if(end > std::numeric_limits<uint32_t>::max())
            throwError("write failed: the file would pass 4 GiB");
        if(m_data.size() < end)
            m_data.resize(end);
        std::memcpy(m_data.data() + m_position, data, count);
        m_position = static_cast<uint32_t>(end);
        return;
    }
    if(!m_fileHandle)
        throwError("write failed", true);
    if(PHYSFS_writeBytes(m_fileHandle, data, count) != count) {
        takeHandlePosition();
        throwError("write failed", true);
    }
    m_position += count;
}

void FileStream::seekSlowly(uint32_t position)
{
    // The inline seek handles positions up to the buffer's end, so a cached stream gets here only
    // for one beyond it.
    if(m_caching)
        throwError("seek failed");
    if(!m_fileHandle)
        throwError("seek failed", true);
    if(!PHYSFS_seek(m_fileHandle, position)) {
        takeHandlePosition();
        throwError("seek failed", true);
    }
    m_position = position;
}

void FileStream::skip(uint32_t count)
{
    // Added in 64 bits so that the sum cannot wrap: 4294967290 plus 10 gives 4294967300, which is
    // refused.
    const uint64_t target = uint64_t(tell()) + count;
    if(target > std::numeric_limits<uint32_t>::max())
        throwError("seek failed");
    seek(static_cast<uint32_t>(target));
}

uint32_t FileStream::size() const
{
    if(m_caching || !m_fileHandle)
        return static_cast<uint32_t>(m_data.size());
    const PHYSFS_sint64 length = PHYSFS_fileLength(m_fileHandle);
    if(length < 0 || length > std::numeric_limits<uint32_t>::max())
        throwError("unable to get the file size: too large or unknown");
    return static_cast<uint32_t>(length);
}

void FileStream::takeHandlePosition()
{
    const PHYSFS_sint64 position = PHYSFS_tell(m_fileHandle);
    // When PhysFS cannot tell the position, the last known one stays.
    if(position >= 0)
        m_position = static_cast<uint32_t>(std::min<PHYSFS_sint64>(position, std::numeric_limits<uint32_t>::max()));
}

std::string FileStream::getString()
{
    // The length counts bytes and comes first: the bytes 3, 0, 'a', 'b', 'c' read as "abc" and
    // move the position by 5.
    const uint16_t length = getU16();
    if(length == 0)
        return {};
    if(length > MaxStringLength)
        throwError("[FileStream::getString] - Read failed because string is too big");
    if(m_caching) {
        if(std::size_t(m_position) + length > m_data.size())
            throwError("[FileStream::getString] - Read failed");
        std::string text(reinterpret_cast<const char*>(m_data.data() + m_position), length);
        m_position += length;
        return text;
    }
    std::string text(length, '\0');
    readExactly(text.data(), length);
    return text;
}

void FileStream::addString(std::string_view text)
{
    // The length is stored in 16 bits; a longer text could not be read back.
    if(text.size() > std::numeric_limits<uint16_t>::max())
        throwError("[FileStream::addString] - Write failed because string is too big");
    addU16(static_cast<uint16_t>(text.size()));
    write(text.data(), static_cast<uint32_t>(text.size()));
}

void FileStream::throwError(std::string_view message, bool withFileSystemError) const
{
    std::string text(message);
    if(withFileSystemError)
        text += ": " + physfsLastError();
    throw stdext::exception("in file '{}': {}", m_name, text);
}
