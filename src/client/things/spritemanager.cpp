/*
 * Loads a sprite file or a CWM file and hands out single decoded sprites from it, or passes the
 * request to the sprite sheets. A load reads the header and tables into a new FileState and
 * publishes it through m_state only when complete. Readers take their own reference to that state,
 * so a reload or unload does not pull it from under them. Options must be set before loading, as
 * they decide the header layout and how streams are opened. Each stream is claimed through its
 * handle's flag, because decoding moves the stream's position.
 */
#include "client/things/spritemanager.h"

#include <charconv>

#include "client/things/spriteappearances.h"
#include "client/things/thingrules.h"
#include "foundation/text/exception.h"
#include "foundation/resources/filestream.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/dispatch/threadpool.h"
#include "lua/luainterface.h"

namespace {

// Each thread keeps its stream number for the life of the process.
std::size_t threadHandleNumber()
{
    static std::atomic<std::size_t> nextNumber{0};
    thread_local const std::size_t number = nextNumber++;
    return number;
}

uint32_t parseSpriteId(const std::string& name)
{
    uint32_t id = 0;
    // The end check refuses trailing text: "12" is accepted, while "12a" parses as 12 but stops
    // before the end and throws.
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    if(name.empty() || error != std::errc() || end != name.data() + name.size())
        throw stdext::exception("invalid sprite name '{}' in the CWM table", name);
    return id;
}

} // namespace

void SpriteManager::setOptions(const Options& options)
{
    m_options = options;
    // Size and alpha are copied out of the options because decoding reads them atomically,
    // possibly on other threads.
    m_spriteSize = options.spriteSize;
    m_alphaSprites = options.version.has(Krv::GameSpriteAlpha);
}

uint32_t SpriteManager::getSprSignature() const
{
    const auto state = m_state.load();
    return state ? state->signature : 0;
}

uint32_t SpriteManager::getSpritesCount() const
{
    const auto state = m_state.load();
    return state ? state->spritesCount : 0;
}

bool SpriteManager::loadSpr(const std::string& file)
{
    // The old state goes first, so a failed load leaves no sprites rather than those of the
    // previous file.
    m_cwm = false;
    m_loaded = false;
    m_state.store(nullptr);

    // A CWM file takes precedence: if it exists but fails to load, the sprite file is not tried.
    const std::string cwmName = ResourceManager::guessFilePath(file, "cwm");
    if(g_resources.fileExists(cwmName)) {
        m_cwm = true;
        return loadCwmFile(cwmName);
    }
    const std::string sprName = ResourceManager::guessFilePath(file, "spr");
    if(!g_resources.fileExists(sprName))
        return false;
    return loadSprFile(sprName);
}

std::vector<SpriteManager::FileHandlePtr> SpriteManager::openHandles(const std::string& fileName) const
{
    const std::size_t count = g_threadPool ? g_threadPool->getThreadCount() : ThreadPool::defaultThreadCount();
    std::vector<FileHandlePtr> handles(std::max<std::size_t>(count, 1));
    for(auto& handle : handles)
        handle = std::make_shared<FileHandle>();
    // With asynchronous loading each handle gets its own stream, so threads can decode side by
    // side. Otherwise only the first handle has one, and pickHandle() must then keep to index 0.
    if(m_options.asyncTextureLoading) {
        for(auto& handle : handles)
            handle->stream = g_resources.openFile(fileName);
    } else {
        handles.front()->stream = g_resources.openFile(fileName);
        handles.front()->stream->cache();
    }
    return handles;
}

bool SpriteManager::loadSprFile(const std::string& fileName)
{
    return loadWith(fileName, &SpriteManager::readSprFile, "onLoadSpr");
}

bool SpriteManager::loadCwmFile(const std::string& fileName)
{
    if(m_options.spriteSize <= 32) {
        g_logger.errorFormatted("Change your sprite size to 64x64 or larger for CWM support '{}'", fileName);
        return false;
    }
    return loadWith(fileName, &SpriteManager::readCwmFile, "onLoadCWMSpr");
}

bool SpriteManager::loadWith(const std::string& fileName, Reader read, const char* loadedEvent)
{
    try {
        auto state = (this->*read)(fileName);
        // A reader that returns null has already logged its reason; one that throws is logged
        // below.
        if(!state)
            return false;
        m_fileName = fileName;
        m_state.store(std::move(state));
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to load sprites from '{}': {}", fileName, e.what());
        return false;
    }
    m_loaded = true;
    // Called after the state is published, so a script handling the event can already request
    // sprites.
    g_lua.callGlobalField("g_sprites", loadedEvent, fileName);
    return true;
}

std::shared_ptr<SpriteManager::FileState> SpriteManager::readSprFile(const std::string& fileName) const
{
    auto state = std::make_shared<FileState>();
    state->handles = openHandles(fileName);
    state->perThreadHandles = m_options.asyncTextureLoading;
    FileStream& fin = *state->handles.front()->stream;
    state->signature = fin.getU32();
    state->spritesCount = m_options.version.has(Krv::GameSpriteIds32Bit) ? fin.getU32() : fin.getU16();
    state->spritesOffset = fin.tell();
    // With a 32-bit count of 1000 the table starts at byte 8 and must fit before byte 4008. The
    // 64-bit sum keeps a huge count from wrapping past the test.
    if(uint64_t(state->spritesOffset) + uint64_t(state->spritesCount) * 4 > fin.size())
        throw stdext::exception("the sprite address table passes the end of the file");
    return state;
}

std::shared_ptr<SpriteManager::FileState> SpriteManager::readCwmFile(const std::string& fileName) const
{
    auto state = std::make_shared<FileState>();
    state->cwm = true;
    state->handles = openHandles(fileName);
    state->perThreadHandles = m_options.asyncTextureLoading;
    FileStream& fin = *state->handles.front()->stream;
    if(fin.getU8() != 1) {
        g_logger.errorFormatted("Invalid CWM file version - {}", fileName);
        return nullptr;
    }
    state->spritesCount = fin.getU16();
    const uint32_t entryCount = fin.getU32();
    // An entry takes at least ten bytes; a count the file cannot hold is refused unread.
    if(uint64_t(entryCount) * 10 > fin.size() - fin.tell())
        throw stdext::exception("the CWM table passes the end of the file");
    auto entries = std::make_shared<CwmTable>();
    entries->reserve(entryCount);
    // A repeated name keeps its last entry, and a name that is not a number abandons the whole
    // load.
    for(uint32_t i = 0; i < entryCount; ++i) {
        CwmEntry entry;
        entry.offset = fin.getU32();
        entry.size = fin.getU32();
        (*entries)[parseSpriteId(fin.getString())] = entry;
    }
    state->spritesOffset = fin.tell();
    state->cwmEntries = std::move(entries);
    if(state->spritesCount == 0) {
        g_logger.errorFormatted("Failed to load sprites from '{}' - no sprites", fileName);
        return nullptr;
    }
    return state;
}

void SpriteManager::unload()
{
    // Readers that still hold the old state finish with it; its streams close after them.
    m_state.store(nullptr);
}

// Reopens the streams of the loaded file under the current options, without reading its tables
// again. The copied state keeps counts and offsets; if opening fails, the old state stays in use.
void SpriteManager::init()
{
    const auto current = m_state.load();
    if(!current || m_fileName.empty())
        return;
    try {
        auto state = std::make_shared<FileState>(*current);
        state->handles = openHandles(m_fileName);
        state->perThreadHandles = m_options.asyncTextureLoading;
        m_state.store(std::move(state));
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to load sprites from '{}': {}", m_fileName, e.what());
    }
}

const SpriteManager::FileHandlePtr* SpriteManager::pickHandle(const FileState& state) const
{
    if(state.handles.empty())
        return nullptr;
    // Thread number 5 with 4 handles uses handle 1. Numbers can outgrow the handles, so two
    // threads may share one, which the flag in getSpriteImage() resolves.
    return &state.handles[state.perThreadHandles ? threadHandleNumber() % state.handles.size() : 0];
}

ImagePtr SpriteManager::getSpriteImage(uint32_t id, bool& busy) const
{
    // the versions in force now, not those of the last loadSpr: an asset set of sheets needs none
    return getSpriteImage(id, busy, thingRules().version.usesSpriteSheets());
}

// On the file path busy is only set, not cleared, so the caller must pass it in as false. Null
// with busy still false means there is no usable sprite.
ImagePtr SpriteManager::getSpriteImage(uint32_t id, bool& busy, bool fromSheets) const
{
    if(fromSheets)
        return g_spriteAppearances.getSpriteImage(static_cast<int>(id), busy);

    const FileStatePtr state = m_state.load();
    if(!state)
        return nullptr;
    const FileHandlePtr* picked = pickHandle(*state);
    if(!picked || !(*picked)->stream)
        return nullptr;
    FileHandle& handle = **picked;
    // Works as a lock that does not wait: whoever finds 1 already there leaves with busy set. The
    // acquire pairs with the release below, handing the stream over in a settled state.
    if(handle.state.exchange(1, std::memory_order_acquire) == 1) {
        busy = true;
        return nullptr;
    }

    ImagePtr image;
    // Exceptions are caught here so that the handle is released below; otherwise it would stay
    // busy for good.
    try {
        image = state->cwm ? decodeCwmSprite(id, *state, *handle.stream) : decodeSprite(id, *state, *handle.stream);
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to get sprite id {}: {}", id, e.what());
    }
    handle.state.store(0, std::memory_order_release);
    return image;
}
