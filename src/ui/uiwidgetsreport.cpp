// The statistics' report on live widgets: it reads the widget tree, so it lives with the widgets.
#include "foundation/stats/stats.h"

#include <algorithm>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <fmt/format.h>

#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// The widgets reached from the root in pre-order, each with its depth and descendant count.
struct TreeNode
{
    const UIWidget* widget;
    int depth;
    std::size_t parent;
    uint32_t descendants{0};
};

constexpr std::size_t NoParent = SIZE_MAX;

std::vector<TreeNode> walkTree(const UIWidget* root)
{
    std::vector<TreeNode> nodes;
    if(!root)
        return nodes;
    // No recursion: a chain of widgets may be deeper than the stack.
    std::vector<TreeNode> pending{{root, 0, NoParent}};
    while(!pending.empty()) {
        const TreeNode node = pending.back();
        pending.pop_back();
        const std::size_t at = nodes.size();
        nodes.push_back(node);
        const auto& children = node.widget->getChildren();
        for(auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back({child->get(), node.depth + 1, at});
    }
    // A node comes after its parent, so a backward pass adds each subtree into its parent's count.
    for(std::size_t i = nodes.size(); i-- > 1;)
        nodes[nodes[i].parent].descendants += nodes[i].descendants + 1;
    return nodes;
}

struct SourceGroup
{
    uint32_t widgets{0};
    uint64_t uses{0};
};
using SourceGroups = absl::flat_hash_map<std::string_view, SourceGroup>;

void addTo(SourceGroups& groups, const UIWidget& widget)
{
    SourceGroup& group = groups[widget.getSource()];
    ++group.widgets;
    group.uses += static_cast<uint64_t>(widget.weak_from_this().use_count());
}

// The groups of more than the given number of widgets, most widgets first (then by source,
// last first), at most limit rows but always the first.
void writeGroups(std::string& text, const SourceGroups& groups, uint32_t moreThan, int limit)
{
    std::vector<std::pair<std::string_view, SourceGroup>> rows;
    for(const auto& [source, group] : groups)
        if(group.widgets > moreThan)
            rows.emplace_back(source, group);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.second.widgets != b.second.widgets ? a.second.widgets > b.second.widgets : a.first > b.first;
    });
    rows.resize(std::min(rows.size(), static_cast<std::size_t>(std::max(limit, 1))));
    for(const auto& [source, group] : rows)
        text += fmt::format("{}|{}|{}\n", source, group.widgets, group.uses);
}

} // namespace

std::string Stats::getWidgetsInfo(int limit, bool pretty)
{
    const std::vector<TreeNode> tree = walkTree(g_ui.getRootWidget().get());
    absl::flat_hash_set<const UIWidget*> reached;
    reached.reserve(tree.size());
    for(const TreeNode& node : tree)
        reached.insert(node.widget);

    SourceGroups all, unused;
    uint32_t unreachable = 0;
    for(const LiveWidget& live : m_widgets) {
        addTo(all, *live.widget);
        if(!reached.contains(live.widget)) {
            addTo(unused, *live.widget);
            ++unreachable;
        }
    }

    const uint32_t created = m_widgetsCreated, destroyed = m_widgetsDestroyed;
    std::string text = pretty ? fmt::format("Widgets: {} ({}/{}/{})\n", created - destroyed, destroyed, created, unreachable)
                              : fmt::format("{}|{}|{}|{}\n", created - destroyed, destroyed, created, unreachable);
    text += countLine("Textures", Counted::Texture, pretty);
    text += countLine("Creatures", Counted::Creature, pretty);
    text += countLine("Things", Counted::Thing, pretty);

    // Only the large subtrees near the root: a node that is too deep or too small is left out
    // with everything below it.
    constexpr uint32_t MinDescendants = 50;
    text += "Active widgets (Widget|Childerns)\n";
    for(std::size_t i = 0; i < tree.size();) {
        const TreeNode& node = tree[i];
        if(node.depth < limit && node.descendants >= MinDescendants) {
            text += fmt::format("{}{}|{}\n", std::string(static_cast<std::size_t>(node.depth), '-'), node.widget->getId(), node.descendants);
            ++i;
        } else
            i += node.descendants + 1;
    }

    constexpr uint32_t MinGroupWidgets = 20;
    text += pretty ? "\n\nAll Widgets (Source|Widgets|UseCount)\n\n" : "AllWidgets|Source|Widgets|UseCount\n";
    writeGroups(text, all, MinGroupWidgets, limit);
    text += pretty ? "\n\nUnused Widgets (Source|Widgets|UseCount)\n\n" : "UnusedWidgets|Source|Widgets|UseCount\n";
    writeGroups(text, unused, 0, limit);
    return text;
}
