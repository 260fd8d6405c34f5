/*
 * Keeps settings as children of one document and turns each read or write into finding, adding or
 * removing a child by its tag. Loading sets the file name that a later save writes to. Functions
 * that add a child first check that its key can be saved, so a bad key is refused when it is set
 * and not at save time.
 */
#include "foundation/zrml/config.h"

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/zrml/zrmlemitter.h"

// Starts with an empty document, so the other methods can use it before any file is loaded.
Config::Config() : m_document(ZRMLDocument::create()) {}

Config::LoadResult Config::loadFile(const std::string& fileName)
{
    // The name is kept even when loading fails: ConfigManager::create relies on this to save a new
    // file under it.
    m_fileName = fileName;
    if(!g_resources.fileExists(fileName))
        return LoadResult::Missing;
    try {
        // The member is assigned only after parsing has succeeded; an exception leaves the earlier
        // document in place.
        m_document = ZRMLDocument::parse(fileName);
        return LoadResult::Loaded;
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Unable to parse configuration file '{}': {}", fileName, e.what());
        return LoadResult::Damaged;
    }
}

bool Config::save()
{
    if(m_fileName.empty())
        return false;
    return m_document->save(m_fileName);
}

void Config::unload()
{
    if(m_fileName.empty())
        return;
    m_document = ZRMLDocument::create();
    m_fileName.clear();
}

bool Config::isSavableKey(const std::string& key)
{
    if(ZRMLEmitter::isWritableTag(key))
        return true;
    g_logger.errorFormatted("Configuration key '{}' cannot be saved and is refused", key);
    return false;
}

void Config::addAsKey(const std::string& key, const ZRMLNodePtr& node)
{
    // The new tag and the unique mark go on the clone, so the caller's node keeps its own tag.
    const ZRMLNodePtr copy = node->clone();
    copy->setTag(key);
    copy->setUnique();
    m_document->addChild(copy);
}

void Config::setValue(const std::string& key, const std::string& value)
{
    // An empty value removes the key instead of storing it; getValue gives an empty string for an
    // absent key as well.
    if(value.empty()) {
        remove(key);
        return;
    }
    if(isSavableKey(key))
        m_document->addChild(ZRMLNode::create(key, value));
}

std::string Config::getValue(const std::string& key) const
{
    const ZRMLNodePtr node = m_document->get(key);
    return node ? node->value<std::string>() : std::string();
}

void Config::setList(const std::string& key, const std::vector<std::string>& list)
{
    // The old entry goes first, so an empty list or a refused key still deletes it.
    remove(key);
    if(list.empty() || !isSavableKey(key))
        return;
    const ZRMLNodePtr node = ZRMLNode::create(key, true);
    for(const std::string& item : list)
        node->writeIn(item);
    m_document->addChild(node);
}

std::vector<std::string> Config::getList(const std::string& key) const
{
    std::vector<std::string> list;
    if(const ZRMLNodePtr node = m_document->get(key))
        for(const ZRMLNodePtr& child : node->children())
            list.push_back(child->value<std::string>());
    return list;
}

bool Config::exists(const std::string& key) const
{
    return m_document->get(key) != nullptr;
}

void Config::remove(const std::string& key)
{
    if(const ZRMLNodePtr node = m_document->get(key))
        m_document->removeChild(node);
}

void Config::setNode(const std::string& key, const ZRMLNodePtr& node)
{
    // A null node therefore just deletes the key.
    remove(key);
    if(node && isSavableKey(key))
        addAsKey(key, node);
}

ZRMLNodePtr Config::getNode(const std::string& key) const
{
    return m_document->get(key);
}

int Config::getNodeSize(const std::string& key) const
{
    const ZRMLNodePtr node = m_document->get(key);
    return node ? node->size() : 0;
}

ZRMLNodePtr Config::getOrCreateNode(const std::string& key, const ZRMLNodePtr& defaultNode)
{
    if(ZRMLNodePtr node = m_document->get(key))
        return node;
    // Null tells the caller that there was neither a node nor a usable default.
    if(!defaultNode || !isSavableKey(key))
        return nullptr;
    addAsKey(key, defaultNode);
    if(!m_fileName.empty())
        save();
    return defaultNode;
}

void Config::mergeNode(const std::string& key, const ZRMLNodePtr& node)
{
    // Unlike setNode, this leaves an existing node of that key in place and lets the document's
    // addChild deal with both.
    if(node && isSavableKey(key))
        addAsKey(key, node);
}
