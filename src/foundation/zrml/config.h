#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/zrml/zrmldocument.h"
#include "lua/luaobject.h"

class Config;
using ConfigPtr = std::shared_ptr<Config>;

// One small key-value file (settings and the like) held as a ZRML document. A key is the tag of a
// direct child of the document; every operation works on the first non-null child of that tag.
class Config : public LuaObject
{
public:
    enum class LoadResult
    {
        Loaded,
        Missing,
        Damaged // present but unreadable or not ZRML; the previous document is kept
    };

    Config();

    bool load(const std::string& fileName) { return loadFile(fileName) == LoadResult::Loaded; }
    LoadResult loadFile(const std::string& fileName);
    bool save();
    // Drops the document and the file name; the config then acts as an empty one without a file.
    void unload();

    void setValue(const std::string& key, const std::string& value);
    std::string getValue(const std::string& key) const;
    void setList(const std::string& key, const std::vector<std::string>& list);
    std::vector<std::string> getList(const std::string& key) const;
    bool exists(const std::string& key) const;
    void remove(const std::string& key);
    void setNode(const std::string& key, const ZRMLNodePtr& node);
    ZRMLNodePtr getNode(const std::string& key) const;
    int getNodeSize(const std::string& key) const;
    ZRMLNodePtr getOrCreateNode(const std::string& key, const ZRMLNodePtr& defaultNode = nullptr);
    void mergeNode(const std::string& key, const ZRMLNodePtr& node);
    void clear() { m_document->clear(); }

    const std::string& getFileName() const { return m_fileName; }
    const ZRMLDocumentPtr& getDocument() const { return m_document; }

private:
    // Keys that a save could not write back as the same key are refused with a logged error.
    static bool isSavableKey(const std::string& key);
    void addAsKey(const std::string& key, const ZRMLNodePtr& node);

    std::string m_fileName;
    ZRMLDocumentPtr m_document;
};
