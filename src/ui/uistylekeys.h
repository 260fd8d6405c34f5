#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include <absl/container/flat_hash_map.h>

#include "foundation/text/namehash.h"
#include "foundation/zrml/zrmlnode.h"

class UIWidget;

// The style parsers look each entry's key up once in a table of handlers, so that a style of
// many keys costs one hash lookup per entry; most keys miss in all but one parser's table.
namespace ui_style {

using KeyHandler = void (*)(UIWidget& widget, const ZRMLNode& entry);

struct Key
{
    std::string_view name;
    KeyHandler apply;
};

class KeyTable
{
public:
    KeyTable(std::initializer_list<std::span<const Key>> groups)
    {
        for(const std::span<const Key> group : groups)
            for(const Key& key : group) {
                m_handlers.emplace(key.name, key.apply);
                if(!key.name.empty())
                    m_firstLetters.set(static_cast<uint8_t>(key.name.front()));
            }
    }
    KeyHandler find(std::string_view name) const
    {
        // A key whose first letter begins none of the table's keys is not hashed at all.
        if(name.empty() || !m_firstLetters.test(static_cast<uint8_t>(name.front())))
            return nullptr;
        const auto it = m_handlers.find(name);
        return it == m_handlers.end() ? nullptr : it->second;
    }

private:
    absl::flat_hash_map<std::string_view, KeyHandler, stdext::NameHash, stdext::NameEqual> m_handlers;
    std::bitset<256> m_firstLetters;
};

// The base parser's keys: appearance and behaviour, geometry and layout.
std::span<const Key> appearanceKeys();
std::span<const Key> geometryKeys();
// "anchors." followed by the anchored edge's name.
constexpr std::string_view AnchorPrefix = "anchors.";
void applyAnchor(UIWidget& widget, const ZRMLNode& entry);

// The value forms of style entries.
inline std::string text(const ZRMLNode& entry)
{
    return entry.value<std::string>();
}
int roundedInt(const ZRMLNode& entry);

} // namespace ui_style
