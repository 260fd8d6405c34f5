#include "ui/html/cssmatch.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

namespace css {

namespace {

// The root of the query running on this thread; null outside a query.
thread_local const HtmlNode* queryScope = nullptr;

class QueryScope
{
public:
    explicit QueryScope(const HtmlNode* root) : m_previous(std::exchange(queryScope, root)) {}
    ~QueryScope() { queryScope = m_previous; }
    QueryScope(const QueryScope&) = delete;
    QueryScope& operator=(const QueryScope&) = delete;

private:
    const HtmlNode* m_previous;
};

// A number no other query, on any thread, has used: marks it leaves on nodes stand for no later query.
uint64_t nextQueryNumber()
{
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool inScope(const HtmlNodePtr& node)
{
    return !queryScope || node->isInclusiveDescendantOf(queryScope);
}

// Each non-empty piece between commas outside () and [], in order.
template<typename Take>
void forEachTopLevelPiece(std::string_view text, Take&& take)
{
    int parentheses = 0;
    int brackets = 0;
    size_t start = 0;
    for(size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        parentheses += c == '(' ? 1 : c == ')' ? -1 : 0;
        brackets += c == '[' ? 1 : c == ']' ? -1 : 0;
        if(c == ',' && parentheses == 0 && brackets == 0) {
            if(i > start)
                take(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if(text.size() > start)
        take(text.substr(start));
}

bool isAnyTag(const std::string& tag)
{
    return tag.empty() || (tag.size() == 1 && tag[0] == '*');
}

// The tests of a compound that read only an element's tag and classes: inlined into the walk
// that tries them on every node.
[[gnu::always_inline]] inline bool matchesTagAndClasses(const HtmlNode& element, const Selector& compound)
{
    if(!isAnyTag(compound.tag) && compound.tag != element.tag)
        return false;
    // Most elements have no class at all.
    if(element.classes.empty())
        return compound.classes.empty();
    for(const std::string& className : compound.classes) {
        bool found = false;
        for(const std::string& own : element.classes)
            if(own == className) {
                found = true;
                break;
            }
        if(!found)
            return false;
    }
    return true;
}

bool asksOnlyTagAndClasses(const Selector& compound)
{
    return compound.id.empty() && compound.attributes.empty() && compound.pseudoClasses.empty();
}

bool isTrueFlag(const std::string& value)
{
    return value == "true" || value == "1";
}

// Every node below the root and the root itself: the root first, then the subtree of its last
// child, then that of the child before, each in the same order.
template<typename Visit>
void walkReverse(const HtmlNodePtr& root, Visit&& visit)
{
    std::vector<HtmlNodePtr> stack{root};
    while(!stack.empty()) {
        HtmlNodePtr node = std::move(stack.back());
        stack.pop_back();
        visit(node);
        stack.insert(stack.end(), node->children.begin(), node->children.end());
    }
}

// Whether an element below the node (not the node itself) satisfies the test.
template<typename Test>
bool anyElementDescendant(const HtmlNodePtr& node, Test&& test)
{
    std::vector<HtmlNodePtr> stack;
    const auto pushElements = [&](const HtmlNode& parent) {
        for(const HtmlNodePtr& child : parent.children)
            if(child->isElement())
                stack.push_back(child);
    };
    pushElements(*node);
    while(!stack.empty()) {
        HtmlNodePtr element = std::move(stack.back());
        stack.pop_back();
        if(test(element))
            return true;
        pushElements(*element);
    }
    return false;
}

// The counts of the parent's element children, with the positions of all of them, taken in one
// walk: counting for each sibling on its own costs quadratic time in a long list.
const HtmlNode::ChildCounts& childCounts(HtmlNode& parent)
{
    if(!parent.childCounts) {
        auto counts = std::make_unique<HtmlNode::ChildCounts>();
        for(const HtmlNodePtr& child : parent.children) {
            if(!child->isElement())
                continue;
            child->elementPosition = counts->elements++;
            child->typePosition = counts->byTag[child->tag]++;
        }
        parent.childCounts = std::move(counts);
    }
    return *parent.childCounts;
}

int32_t elementPosition(HtmlNode& node)
{
    if(node.elementPosition >= 0)
        return node.elementPosition;
    const HtmlNodePtr parent = node.getParent();
    if(parent)
        childCounts(*parent);
    if(node.elementPosition < 0) {
        // No parent, or a node that is no element and so got no position in the count.
        node.elementPosition = node.typePosition = 0;
        if(parent)
            for(const HtmlNodePtr& child : parent->children) {
                if(child.get() == &node)
                    break;
                node.elementPosition += child->isElement();
                node.typePosition += child->isElement() && child->tag == node.tag;
            }
    }
    return node.elementPosition;
}

int32_t typePosition(HtmlNode& node)
{
    elementPosition(node);
    return node.typePosition;
}

// Element siblings after the node (of its tag only, when asked).
int32_t countAfter(HtmlNode& node, bool sameTag)
{
    const HtmlNodePtr parent = node.getParent();
    if(!parent)
        return 0;
    const HtmlNode::ChildCounts& counts = childCounts(*parent);
    if(!sameTag)
        return counts.elements - 1 - elementPosition(node);
    const auto it = counts.byTag.find(node.tag);
    return (it == counts.byTag.end() ? 0 : it->second) - 1 - typePosition(node);
}

// Element siblings of any tag, or of the node's tag, the node included.
int32_t countSiblings(HtmlNode& node, bool sameTag)
{
    return (sameTag ? typePosition(node) : elementPosition(node)) + countAfter(node, sameTag) + 1;
}

// The argument of a functional pseudo-class written "<name>(<argument>)".
bool functionArgument(std::string_view text, std::string_view opening, std::string_view& argument)
{
    if(text.size() < opening.size() + 1 || text.substr(0, opening.size()) != opening || text.back() != ')')
        return false;
    argument = text.substr(opening.size(), text.size() - opening.size() - 1);
    return true;
}

// Whether the subject compound of any usable piece of the list matches the node. The pieces'
// combinators and left-hand compounds are not consulted.
std::optional<bool> anyPieceSubjectMatches(const HtmlNodePtr& node, const ComplexSelector& selector, std::string_view list)
{
    std::optional<bool> result;
    for(const std::string& piece : splitTopLevelCommas(list)) {
        const ComplexSelectorPtr parsed = getCachedSelector(piece);
        if(parsed->empty())
            continue;
        if(matchesCompound(selector, node, parsed->front()))
            return true;
        result = false;
    }
    return result;
}

// One right-to-left match. Failures are remembered per (node, compound), so selectors with many
// descendant or sibling links stay polynomial on deep or wide trees.
class Matcher
{
public:
    explicit Matcher(const ComplexSelector& selector) : m_selector(selector) {}

    bool matches(const HtmlNodePtr& node, size_t index)
    {
        if(!node || index >= m_selector.size())
            return false;
        // One combinator cannot blow up: only longer selectors pay for remembering failures.
        if(m_selector.size() <= 2)
            return matchUncached(node, index);
        const auto key = std::make_pair(node.get(), index);
        if(m_failures.contains(key))
            return false;
        const bool result = matchUncached(node, index);
        if(!result)
            m_failures.insert(key);
        return result;
    }

private:
    bool matchUncached(const HtmlNodePtr& node, size_t index)
    {
        const Selector& compound = m_selector[index];
        if(!matchesCompound(m_selector, node, compound))
            return false;
        if(index + 1 == m_selector.size())
            return true;

        switch(compound.combinator) {
            case Combinator::Descendant:
                for(HtmlNodePtr up = node->getParent(); up; up = up->getParent())
                    if(matches(up, index + 1))
                        return true;
                return false;
            case Combinator::Child:
                return matches(node->getParent(), index + 1);
            case Combinator::NextSibling: {
                const HtmlNodePtr before = previousElement(*node);
                return before && matches(before, index + 1);
            }
            case Combinator::SubsequentSibling:
                return anyFrom(previousElement(*node), index + 1);
        }
        return false;
    }

    static HtmlNodePtr previousElement(const HtmlNode& node)
    {
        HtmlNodePtr before = node.previousSibling.lock();
        while(before && !before->isElement())
            before = before->previousSibling.lock();
        return before;
    }

    // Whether this element or one before it among its siblings matches from the index. Kept per
    // element, so that every element of a long list does not test all those before it again.
    bool anyFrom(HtmlNodePtr start, size_t index)
    {
        std::vector<HtmlNodePtr> pending;
        bool found = false;
        for(; start; start = previousElement(*start)) {
            const auto known = m_anyFrom.find(std::make_pair(start.get(), index));
            if(known != m_anyFrom.end()) {
                found = known->second;
                break;
            }
            pending.push_back(start);
        }
        for(auto it = pending.rbegin(); it != pending.rend(); ++it) {
            found = found || matches(*it, index);
            m_anyFrom.emplace(std::make_pair(it->get(), index), found);
        }
        return found;
    }

    const ComplexSelector& m_selector;
    absl::flat_hash_set<std::pair<const HtmlNode*, size_t>> m_failures;
    absl::flat_hash_map<std::pair<const HtmlNode*, size_t>, bool> m_anyFrom;
};

// Every node of the root's subtree that matches a selector whose combinators only look up the
// tree, worked out from the top down: a node's matches follow from its parent's and from what
// matched above the parent, so each node is tried once instead of once per candidate below it.
// Gives up (false) after visiting `budget` nodes, where walking up from each candidate costs less.
class SubtreeMatcher
{
public:
    static bool suits(const ComplexSelector& selector)
    {
        if(selector.size() > 64 || selector.front().matchesTextNodes())
            return false;
        return std::all_of(selector.begin(), selector.end(), [](const Selector& compound) {
            return compound.combinator == Combinator::Descendant || compound.combinator == Combinator::Child;
        });
    }

    explicit SubtreeMatcher(const ComplexSelector& selector) : m_selector(selector), m_mark(nextQueryNumber())
    {
        for(size_t i = 0; i < selector.size(); ++i) {
            if(asksOnlyTagAndClasses(selector[i]))
                m_tagAndClassesOnly |= uint64_t(1) << i;
            if(i + 1 < selector.size() && selector[i].combinator == Combinator::Child)
                m_childLinks |= uint64_t(1) << (i + 1);
        }
    }

    bool run(const HtmlNodePtr& root, size_t budget)
    {
        // What matched above the root: its ancestors, from the top down.
        std::vector<HtmlNodePtr> ancestors;
        for(HtmlNodePtr up = root->getParent(); up; up = up->getParent())
            ancestors.push_back(up);
        uint64_t above = 0;
        uint64_t parent = 0;
        for(auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
            above |= parent;
            parent = matchesOf(*it, above, parent);
        }

        // Children are taken from the last, the order of walkReverse; a frame holds a node on the
        // way down whose earlier children are still to visit, so the stack is no deeper than the
        // tree instead of as wide.
        struct Frame
        {
            const HtmlNode* node;
            uint64_t above; // what matched above its children
            uint64_t matches; // what it matched
            size_t next; // its children still to visit: those before this index
        };
        std::vector<Frame> frames;
        const HtmlNodePtr* node = &root;
        uint64_t nodeAbove = above | parent;
        uint64_t nodeParent = parent;
        for(size_t visited = 1; visited <= budget; ++visited) {
            const uint64_t matches = matchesOf(*node, nodeAbove, nodeParent);
            if(matches & 1) {
                (*node)->queryMark = m_mark;
                m_inWalkOrder.push_back(node);
            }
            // The last child comes next; a frame keeps the others, when there are others.
            if(const size_t count = (*node)->children.size(); count > 0) {
                if(count > 1)
                    frames.push_back({node->get(), nodeAbove | matches, matches, count - 1});
                node = &(*node)->children[count - 1];
                nodeAbove |= matches;
                nodeParent = matches;
                continue;
            }
            while(!frames.empty() && frames.back().next == 0)
                frames.pop_back();
            if(frames.empty())
                return true;
            Frame& frame = frames.back();
            node = &frame.node->children[--frame.next];
            nodeAbove = frame.above;
            nodeParent = frame.matches;
        }
        return false;
    }

    bool matched(const HtmlNode& node) const { return node.queryMark == m_mark; }
    // The matches in the order of walkReverse from the root, the root included when it matched.
    const std::vector<const HtmlNodePtr*>& inWalkOrder() const { return m_inWalkOrder; }

private:
    // Bit i: the node matches from compound i on, given the compounds matched by its proper
    // ancestors (above) and by its parent.
    uint64_t matchesOf(const HtmlNodePtr& node, uint64_t above, uint64_t parent) const
    {
        // Compound i is worth testing when compound i + 1 matched where its combinator looks; the
        // last compound always is.
        const uint64_t linked = (((above & ~m_childLinks) | (parent & m_childLinks)) >> 1) | m_lastCompound;
        uint64_t matches = 0;
        for(uint64_t rest = linked; rest != 0; rest &= rest - 1) {
            const auto i = size_t(std::countr_zero(rest));
            if(matchesCompoundAt(node, i))
                matches |= uint64_t(1) << i;
        }
        return matches;
    }

    // Compounds of tags and classes alone are tested in place: most of a walk's tests are these.
    bool matchesCompoundAt(const HtmlNodePtr& node, size_t i) const
    {
        if((m_tagAndClassesOnly >> i) & 1)
            return node->isElement() && matchesTagAndClasses(*node, m_selector[i]);
        return matchesCompound(m_selector, node, m_selector[i]);
    }

    const ComplexSelector& m_selector;
    // Each matcher marks its matches with a number of its own: no set to fill and look up, and
    // no mark of an earlier query can pass for one of this query.
    const uint64_t m_mark;
    uint64_t m_tagAndClassesOnly{0}; // bit i: compound i asks for nothing but a tag and classes
    uint64_t m_childLinks{0}; // bit i + 1: compound i looks for compound i + 1 on the parent only
    const uint64_t m_lastCompound{uint64_t(1) << (m_selector.size() - 1)};
    std::vector<const HtmlNodePtr*> m_inWalkOrder; // into the children lists, unchanged while the query runs
};

bool hasElementInScope(const std::vector<HtmlNode::IndexEntry>* entries)
{
    return entries && std::any_of(entries->begin(), entries->end(), [](const HtmlNode::IndexEntry& entry) {
               const HtmlNode* node = entry.live();
               return node && node->isElement() && (!queryScope || node->isInclusiveDescendantOf(queryScope));
           });
}

// The candidates collectCandidates gathers that match, in its order, from the subtree's matches.
// Only the choice of the index to read needs to know what is in scope, and then only when none
// of its nodes matched.
template<typename Take>
bool takeMatchedCandidates(const HtmlNodePtr& root, const Selector& subject, const SubtreeMatcher& matcher, Take&& take)
{
    const HtmlNodePtr document = root->getDocumentRoot();
    const bool anyTag = isAnyTag(subject.tag);
    // The index entries read in place: only the nodes taken are referenced.
    const auto takeMatched = [&](const std::vector<HtmlNode::IndexEntry>* entries, bool& any) {
        if(!entries)
            return true;
        for(const HtmlNode::IndexEntry& entry : *entries) {
            HtmlNode* node = entry.live();
            if(!node || !matcher.matched(*node) || node == root.get() || !node->isElement())
                continue;
            any = true;
            if(!anyTag && node->tag != subject.tag)
                continue;
            if(!take(entry.weak.lock()))
                return false;
        }
        return true;
    };
    bool any = false;
    if(!subject.id.empty()) {
        const HtmlNodePtr node = document->findById(subject.id);
        if(!node || node == root || !node->isElement() || !matcher.matched(*node) || (!anyTag && node->tag != subject.tag))
            return true;
        return take(node);
    }
    if(!subject.classes.empty()) {
        const std::vector<HtmlNode::IndexEntry>* entries = document->classIndex(subject.classes.front());
        if(!takeMatched(entries, any))
            return false;
        if(any || hasElementInScope(entries))
            return true;
    }
    if(!anyTag) {
        const std::vector<HtmlNode::IndexEntry>* entries = document->tagIndex(subject.tag);
        if(!takeMatched(entries, any))
            return false;
        if(any || hasElementInScope(entries))
            return true;
    }
    for(const HtmlNodePtr* node : matcher.inWalkOrder())
        if(*node != root && (*node)->isElement() && !take(*node))
            return false;
    return true;
}

// How many nodes a walk down the subtree may visit for each candidate before walking up from
// the candidates is the cheaper way.
constexpr size_t SubtreeVisitsPerCandidate = 8;

// About how many candidates the document's indexes give for the subject; every node when none applies.
size_t indexedCandidates(HtmlNode& root, const Selector& subject)
{
    if(!subject.id.empty())
        return 1;
    if(!subject.classes.empty())
        if(const auto* entries = root.classIndex(subject.classes.front()); entries && !entries->empty())
            return entries->size();
    if(!isAnyTag(subject.tag))
        if(const auto* entries = root.tagIndex(subject.tag); entries && !entries->empty())
            return entries->size();
    return std::numeric_limits<size_t>::max() / SubtreeVisitsPerCandidate;
}

template<typename Take>
void runQuery(const HtmlNodePtr& root, std::string_view selectorList, bool wantsAll, Take&& take)
{
    const HtmlNodePtr owned = root->shared_from_this();
    const std::vector<std::string> pieces = splitTopLevelCommas(selectorList);
    if(pieces.empty())
        return;
    QueryScope scope(owned.get());
    for(const std::string& piece : pieces) {
        const ComplexSelectorPtr selector = getCachedSelector(piece);
        if(selector->empty())
            continue;
        if(wantsAll && SubtreeMatcher::suits(*selector)) {
            SubtreeMatcher subtree(*selector);
            if(subtree.run(owned, indexedCandidates(*owned, selector->front()) * SubtreeVisitsPerCandidate)) {
                if(!takeMatchedCandidates(owned, selector->front(), subtree, take))
                    return;
                continue;
            }
        }
        std::vector<HtmlNodePtr> candidates;
        collectCandidates(owned, *selector, candidates);
        Matcher matcher(*selector);
        for(const HtmlNodePtr& candidate : candidates)
            if(candidate != owned && matcher.matches(candidate, 0) && !take(candidate))
                return;
    }
}

} // namespace

HtmlNodePtr querySelector(const HtmlNodePtr& root, std::string_view selectorList)
{
    HtmlNodePtr found;
    runQuery(root, selectorList, false, [&](HtmlNodePtr node) {
        found = std::move(node);
        return false;
    });
    return found;
}

std::vector<HtmlNodePtr> querySelectorAll(const HtmlNodePtr& root, std::string_view selectorList)
{
    std::vector<HtmlNodePtr> result;
    const uint64_t query = nextQueryNumber();
    runQuery(root, selectorList, true, [&](HtmlNodePtr node) {
        if(node->takenMark != query) {
            node->takenMark = query;
            result.push_back(std::move(node));
        }
        return true;
    });
    return result;
}

NodeSetQuery::NodeSetQuery(const HtmlNodePtr& root, const std::vector<HtmlNodePtr>& nodes)
    : m_root(root->shared_from_this()), m_document(root->getDocumentRoot())
{
    for(const HtmlNodePtr& node : nodes) {
        if(!node || node == m_root || !node->isInclusiveDescendantOf(m_root.get()))
            continue;
        m_nodes.push_back(node);
        if(node->isElement()) {
            m_tags.insert(node->tag);
            m_classes.insert(node->classes.begin(), node->classes.end());
        }
    }
}

bool NodeSetQuery::mayMatch(const Selector& subject) const
{
    // A text node matches only a compound that asks for no tag, id or class.
    if(!isAnyTag(subject.tag) && !m_tags.contains(subject.tag))
        return false;
    return std::all_of(subject.classes.begin(), subject.classes.end(), [&](const std::string& name) { return m_classes.contains(name); });
}

std::vector<HtmlNodePtr> NodeSetQuery::matching(std::string_view selectorList) const
{
    std::vector<HtmlNodePtr> result;
    if(m_nodes.empty())
        return result;
    QueryScope scope(m_root.get());
    // Only a later piece can give a node again: the first fills no set.
    absl::flat_hash_set<const HtmlNode*> taken;
    size_t pieces = 0;
    forEachTopLevelPiece(selectorList, [&](std::string_view piece) {
        const bool later = pieces++ > 0;
        if(pieces == 2)
            for(const HtmlNodePtr& node : result)
                taken.insert(node.get());
        const ComplexSelectorPtr selector = getCachedSelector(piece);
        if(selector->empty() || !mayMatch(selector->front()))
            return;
        // The candidates the query would gather: text nodes only for the text-node
        // pseudo-classes, and for an id only the element the index holds for it.
        const Selector& subject = selector->front();
        const bool texts = subject.matchesTextNodes();
        const HtmlNodePtr byId = !texts && !subject.id.empty() ? m_document->findById(subject.id) : nullptr;
        Matcher matcher(*selector);
        for(const HtmlNodePtr& node : m_nodes) {
            const bool candidate = texts ? node->isElement() || node->type == HtmlNodeType::Text
                                         : node->isElement() && (subject.id.empty() || node == byId);
            if(candidate && matcher.matches(node, 0) && (!later || taken.insert(node.get()).second))
                result.push_back(node);
        }
    });
    return result;
}

bool matchesComplexSelector(const HtmlNodePtr& node, const ComplexSelector& selector, size_t index)
{
    return Matcher(selector).matches(node, index);
}

bool matchesCompound(const ComplexSelector& selector, const HtmlNodePtr& node, const Selector& compound)
{
    if(!node)
        return false;
    if(node->type == HtmlNodeType::Text)
        return compound.matchesTextNodes() && isAnyTag(compound.tag) && compound.id.empty() && compound.classes.empty()
            && compound.attributes.empty();
    if(!node->isElement())
        return false;

    if(!matchesTagAndClasses(*node, compound))
        return false;
    if(!compound.id.empty() && compound.id != node->getAttr("id"))
        return false;
    for(const AttributeSelector& test : compound.attributes) {
        const bool holds = test.op == AttributeOperator::Exists ? node->hasAttr(test.name)
                                                                : matchesAttributeValue(node->getAttr(test.name), test);
        if(!holds)
            return false;
    }
    const PseudoClassContext context{node, selector};
    for(const std::string& pseudoClass : compound.pseudoClasses)
        if(!matchesPseudoClass(context, pseudoClass))
            return false;
    return true;
}

bool matchesAttributeValue(std::string_view value, const AttributeSelector& test)
{
    const std::string_view s = test.value;
    switch(test.op) {
        case AttributeOperator::Equals:
            return value == s;
        case AttributeOperator::Includes: {
            if(s.empty())
                return false;
            constexpr std::string_view spaces = " \t\n\v\f\r";
            for(size_t start = value.find_first_not_of(spaces); start != std::string_view::npos;) {
                const size_t end = std::min(value.find_first_of(spaces, start), value.size());
                if(value.substr(start, end - start) == s)
                    return true;
                start = value.find_first_not_of(spaces, end);
            }
            return false;
        }
        case AttributeOperator::Prefix:
            return value.starts_with(s);
        case AttributeOperator::Suffix:
            return value.ends_with(s);
        case AttributeOperator::Substring:
            return value.find(s) != std::string_view::npos;
        case AttributeOperator::DashMatch:
            return value == s || (value.size() > s.size() && value.starts_with(s) && value[s.size()] == '-');
        case AttributeOperator::Exists:
            break;
    }
    return false;
}

bool matchesPseudoClass(const PseudoClassContext& context, std::string_view text)
{
    HtmlNode& node = *context.node;
    if(text == "node-all" || text == "all-node" || text == "nodes")
        return true;
    if(text == "hover")
        return node.hovered;
    if(text == "focus" || text == "focus-visible")
        return node.focused;
    if(text == "active")
        return node.active;
    if(text == "focus-within")
        return node.focused || anyElementDescendant(context.node, [](const HtmlNodePtr& e) { return e->focused; });
    if(text == "disabled" || text == "enabled") {
        const bool disabled = node.hasAttr("disabled") || isTrueFlag(node.getAttr("aria-disabled"));
        return text == "disabled" ? disabled : !disabled;
    }
    if(text == "checked")
        return isTrueFlag(node.getAttr("aria-checked")) || node.hasAttr("checked");
    if(text == "root")
        return !node.getParent();
    if(text == "scope")
        return queryScope && queryScope == &node;

    const bool hasParent = node.getParent() != nullptr;
    if(text == "first-child")
        return hasParent && elementPosition(node) == 0;
    if(text == "last-child")
        return hasParent && countAfter(node, false) == 0;
    if(text == "only-child")
        return hasParent && countSiblings(node, false) == 1;
    if(text == "only-of-type") {
        return hasParent && countSiblings(node, true) == 1;
    }
    if(text == "empty")
        return std::none_of(node.children.begin(), node.children.end(), [](const HtmlNodePtr& child) {
            return child->isElement() || (child->type == HtmlNodeType::Text && !child->text.empty());
        });

    std::string_view argument;
    if(functionArgument(text, "nth-child(", argument))
        return matchesNth(elementPosition(node) + 1, argument);
    if(functionArgument(text, "nth-last-child(", argument))
        return matchesNth(countAfter(node, false) + 1, argument);
    if(text == "first-of-type")
        return hasParent && typePosition(node) == 0;
    if(text == "last-of-type")
        return hasParent && countAfter(node, true) == 0;
    if(functionArgument(text, "nth-of-type(", argument))
        return matchesNth(typePosition(node) + 1, argument);
    if(functionArgument(text, "nth-last-of-type(", argument))
        return matchesNth(countAfter(node, true) + 1, argument);
    if(functionArgument(text, "not(", argument))
        return !anyPieceSubjectMatches(context.node, context.selector, argument).value_or(false);
    if(functionArgument(text, "is(", argument) || functionArgument(text, "where(", argument))
        return anyPieceSubjectMatches(context.node, context.selector, argument).value_or(false);
    if(functionArgument(text, "has(", argument)) {
        const ComplexSelectorPtr inner = getCachedSelector(argument);
        if(inner->empty())
            return false;
        Matcher matcher(*inner);
        return anyElementDescendant(context.node, [&](const HtmlNodePtr& e) { return matcher.matches(e, 0); });
    }
    // Names outside the table restrict nothing.
    return true;
}

void collectCandidates(const HtmlNodePtr& root, const ComplexSelector& selector, std::vector<HtmlNodePtr>& out)
{
    const Selector& subject = selector.front();
    const HtmlNodePtr document = root->getDocumentRoot();
    const auto keepInScope = [](std::vector<HtmlNodePtr> nodes) {
        std::erase_if(nodes, [](const HtmlNodePtr& n) { return !n->isElement() || !inScope(n); });
        return nodes;
    };

    if(subject.matchesTextNodes()) {
        walkReverse(root, [&](const HtmlNodePtr& node) {
            if((node->isElement() || node->type == HtmlNodeType::Text) && inScope(node))
                out.push_back(node);
        });
        return;
    }
    if(!subject.id.empty()) {
        if(const HtmlNodePtr node = document->findById(subject.id); node && node->isElement() && inScope(node))
            out.push_back(node);
        return;
    }
    if(!subject.classes.empty()) {
        std::vector<HtmlNodePtr> nodes = keepInScope(document->getElementsByClass(subject.classes.front()));
        if(!nodes.empty()) {
            if(!isAnyTag(subject.tag))
                std::erase_if(nodes, [&](const HtmlNodePtr& n) { return n->tag != subject.tag; });
            out.insert(out.end(), nodes.begin(), nodes.end());
            return;
        }
    }
    if(!isAnyTag(subject.tag)) {
        const std::vector<HtmlNodePtr> nodes = keepInScope(document->getElementsByTag(subject.tag));
        if(!nodes.empty()) {
            out.insert(out.end(), nodes.begin(), nodes.end());
            return;
        }
    }
    walkReverse(root, [&](const HtmlNodePtr& node) {
        if(node->isElement())
            out.push_back(node);
    });
}

std::vector<std::string> splitTopLevelCommas(std::string_view text)
{
    std::vector<std::string> pieces;
    forEachTopLevelPiece(text, [&](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

} // namespace css
