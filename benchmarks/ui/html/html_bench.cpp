#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/html/cssmatch.h"
#include "ui/html/htmlelements.h"
#include "ui/html/htmlentities.h"
#include "ui/html/htmlparser.h"

namespace {

// About 1 MB of typical module markup: rows of nested elements with attributes and text.
const std::string& moduleDocument()
{
    static const std::string html = [] {
        std::string out = "<html><body>";
        for(int i = 0; out.size() < 1'000'000; ++i)
            out += "<div class=\"row c" + std::to_string(i % 7) + "\" id=\"r" + std::to_string(i)
                + "\"><span title='t'>Name &amp; value</span><div><img src=a.png><b>" + std::to_string(i) + "</b></div></div>\n";
        return out + "</body></html>";
    }();
    return html;
}

size_t countElements(const HtmlNodePtr& root)
{
    size_t count = 0;
    std::vector<HtmlNodePtr> stack{root};
    while(!stack.empty()) {
        HtmlNodePtr node = std::move(stack.back());
        stack.pop_back();
        count += node->isElement();
        stack.insert(stack.end(), node->children.begin(), node->children.end());
    }
    return count;
}

// Tags and text split apart and copied out, without building a tree: the floor of a parse.
size_t splitTags(const std::string& html, std::vector<std::string>& tokens)
{
    tokens.clear();
    size_t elements = 0;
    for(size_t pos = 0; pos < html.size();) {
        if(html[pos] == '<') {
            const size_t end = html.find('>', pos);
            tokens.emplace_back(html, pos, end - pos + 1);
            elements += html[pos + 1] != '/';
            pos = end + 1;
        } else {
            const size_t end = std::min(html.find('<', pos), html.size());
            tokens.emplace_back(html, pos, end - pos);
            pos = end;
        }
    }
    return elements;
}

// A digest of a tree's elements, attributes, classes and text, in document order.
struct TreeDigest
{
    size_t elements = 0;
    size_t texts = 0;
    uint64_t hash = 1469598103934665603ull;

    void add(std::string_view text)
    {
        for(const char c : text)
            hash = (hash ^ uint8_t(c)) * 1099511628211ull;
        hash = (hash ^ 0xff) * 1099511628211ull;
    }
    bool operator==(const TreeDigest&) const = default;
};

bool isElementNode(const HtmlNode& node) { return node.isElement(); }
const auto& attributesOf(const HtmlNode& node) { return node.getAttributes(); }

void parseModuleDocument(benchmark::State& state)
{
    const std::string& html = moduleDocument();
    for(auto _ : state) {
        const HtmlNodePtr root = parseHtml(html);
        benchmark::DoNotOptimize(root.get());
    }
    const size_t elements = countElements(parseHtml(html)) - 1;
    std::vector<std::string> tokens;
    if(elements != splitTags(html, tokens))
        state.SkipWithError("the tree does not hold every element");
    state.SetBytesProcessed(int64_t(state.iterations() * html.size()));
}
BENCHMARK(parseModuleDocument)->Unit(benchmark::kMillisecond);

// The floor of a parse: the same element and text nodes, with the same attributes, classes and
// decoded text, parent and sibling links, and the document's indexes by tag, id and class,
// built by plain code from the same document (no implied closings: the document needs none).
struct PlainNode
{
    bool element = true;
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::string> classes;
    std::string text;
    std::vector<std::unique_ptr<PlainNode>> children;
    PlainNode* parent = nullptr;
    PlainNode* previous = nullptr;
    PlainNode* next = nullptr;
};

struct PlainDocument
{
    std::unique_ptr<PlainNode> root;
    std::unordered_map<std::string, std::vector<PlainNode*>> byTag, byClass;
    std::unordered_map<std::string, PlainNode*> byId;
};

bool isPlainBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::string plainLowered(std::string_view text)
{
    std::string out(text);
    for(char& c : out)
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return out;
}

PlainDocument parsePlainTree(std::string_view html)
{
    PlainDocument document;
    document.root = std::make_unique<PlainNode>();
    std::vector<PlainNode*> open{document.root.get()};
    const auto adopt = [&](std::unique_ptr<PlainNode> node) {
        PlainNode& parent = *open.back();
        node->parent = &parent;
        if(!parent.children.empty()) {
            node->previous = parent.children.back().get();
            parent.children.back()->next = node.get();
        }
        parent.children.push_back(std::move(node));
        return parent.children.back().get();
    };
    size_t pos = 0;
    const auto nameEnd = [&](size_t from) {
        while(from < html.size() && !isPlainBlank(html[from]) && html[from] != '>' && html[from] != '/' && html[from] != '=')
            ++from;
        return from;
    };
    while(pos < html.size()) {
        if(html[pos] != '<') {
            const size_t end = std::min(html.find('<', pos), html.size());
            const std::string_view raw = html.substr(pos, end - pos);
            pos = end;
            if(std::all_of(raw.begin(), raw.end(), isPlainBlank))
                continue;
            auto text = std::make_unique<PlainNode>();
            text->element = false;
            text->text = decodeHtmlEntities(raw);
            adopt(std::move(text));
            continue;
        }
        if(html[pos + 1] == '/') {
            const size_t end = nameEnd(pos + 2);
            const std::string name = plainLowered(html.substr(pos + 2, end - pos - 2));
            pos = html.find('>', end) + 1;
            while(open.size() > 1 && open.back()->tag != name)
                open.pop_back();
            if(open.size() > 1)
                open.pop_back();
            continue;
        }
        auto element = std::make_unique<PlainNode>();
        size_t end = nameEnd(pos + 1);
        element->tag = plainLowered(html.substr(pos + 1, end - pos - 1));
        pos = end;
        while(pos < html.size() && html[pos] != '>') {
            if(isPlainBlank(html[pos]) || html[pos] == '/') {
                ++pos;
                continue;
            }
            end = nameEnd(pos);
            std::string name = plainLowered(html.substr(pos, end - pos));
            pos = end;
            std::string_view value;
            if(html[pos] == '=') {
                const char quote = html[pos + 1];
                if(quote == '"' || quote == '\'') {
                    const size_t close = html.find(quote, pos + 2);
                    value = html.substr(pos + 2, close - pos - 2);
                    pos = close + 1;
                } else {
                    end = nameEnd(pos + 1);
                    value = html.substr(pos + 1, end - pos - 1);
                    pos = end;
                }
            }
            std::string decoded = decodeHtmlEntities(value);
            if(name == "class")
                for(size_t start = 0; start < decoded.size();) {
                    const size_t blank = std::min(decoded.find(' ', start), decoded.size());
                    if(blank > start)
                        element->classes.emplace_back(decoded, start, blank - start);
                    start = blank + 1;
                }
            element->attributes.emplace_back(std::move(name), std::move(decoded));
        }
        ++pos;
        PlainNode* added = adopt(std::move(element));
        document.byTag[added->tag].push_back(added);
        for(const auto& [name, value] : added->attributes)
            if(name == "id" && !value.empty())
                document.byId[value] = added;
        for(const std::string& className : added->classes)
            document.byClass[className].push_back(added);
        if(!isVoidElement(added->tag))
            open.push_back(added);
    }
    return document;
}

bool isElementNode(const PlainNode& node) { return node.element; }
const auto& attributesOf(const PlainNode& node) { return node.attributes; }

// The same digest of either tree, so that the two can be compared.
template<typename Node>
void digestTree(const Node& node, TreeDigest& digest)
{
    if(isElementNode(node)) {
        ++digest.elements;
        digest.add(node.tag);
        for(const auto& [name, value] : attributesOf(node)) {
            digest.add(name);
            digest.add(value);
        }
        for(const std::string& className : node.classes)
            digest.add(className);
    } else {
        ++digest.texts;
        digest.add(node.text);
    }
    for(const auto& child : node.children)
        digestTree(*child, digest);
}

void buildPlainTreeFloor(benchmark::State& state)
{
    const std::string& html = moduleDocument();
    size_t children = 0;
    for(auto _ : state) {
        const PlainDocument document = parsePlainTree(html);
        benchmark::DoNotOptimize(children = document.root->children.size());
    }
    // The same tree as the engine's: every element, attribute, class and text alike, and the
    // same index entries.
    TreeDigest plain, engine;
    const PlainDocument plainDocument = parsePlainTree(html);
    for(const auto& child : plainDocument.root->children)
        digestTree(*child, plain);
    const HtmlNodePtr engineRoot = parseHtml(html);
    for(const HtmlNodePtr& child : engineRoot->children)
        digestTree(*child, engine);
    const auto* divs = engineRoot->tagIndex("div");
    const auto* rows = engineRoot->classIndex("row");
    const bool sameIndexes = divs && rows && divs->size() == plainDocument.byTag.at("div").size()
                             && rows->size() == plainDocument.byClass.at("row").size()
                             && engineRoot->findById("r7").get() != nullptr && plainDocument.byId.contains("r7");
    if(!(plain == engine) || !sameIndexes || engine.elements < 10'000 || children == 0)
        state.SkipWithError("the plain tree differs from the engine's");
    state.SetBytesProcessed(int64_t(state.iterations() * html.size()));
}
BENCHMARK(buildPlainTreeFloor)->Unit(benchmark::kMillisecond);

void splitTagsFloor(benchmark::State& state)
{
    const std::string& html = moduleDocument();
    std::vector<std::string> tokens;
    size_t elements = 0;
    // Kept as an input only: GCC 12 with the address and undefined sanitizers loses a small
    // value passed through DoNotOptimize's in-out form.
    for(auto _ : state) {
        elements = splitTags(html, tokens);
        benchmark::DoNotOptimize(std::as_const(elements));
    }
    if(elements == 0)
        state.SkipWithError("nothing was split");
    state.SetBytesProcessed(int64_t(state.iterations() * html.size()));
}
BENCHMARK(splitTagsFloor)->Unit(benchmark::kMillisecond);

// The worst case of references: a megabyte of bare "&" with one ";" at the very end.
void decodeBareAmpersands(benchmark::State& state)
{
    const std::string text = std::string(1'000'000, '&') + ";";
    for(auto _ : state)
        if(decodeHtmlEntities(text).size() != text.size())
            state.SkipWithError("the text changed");
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(decodeBareAmpersands)->Unit(benchmark::kMillisecond);

// A 10,000-element tree: 2,500 rows, a quarter of them of class c, each with nested divs.
HtmlNodePtr rowTree()
{
    std::string html;
    for(int i = 0; i < 2500; ++i)
        html += i % 4 == 0 ? "<section class=c><div><div></div></div></section>" : "<section><div><div></div></div></section>";
    return parseHtml(html);
}

void querySelectorAllDescendants(benchmark::State& state)
{
    const HtmlNodePtr root = rowTree();
    size_t found = 0;
    for(auto _ : state)
        found = css::querySelectorAll(root, ".c div").size();
    if(found != 625 * 2)
        state.SkipWithError("wrong match count");
}
BENCHMARK(querySelectorAllDescendants)->Unit(benchmark::kMicrosecond);

// The floor: the same question answered by a hand-written walk in document order, which is the
// order the query gives the nodes of a parsed tree. It looks at every class, as the query must,
// and references only the nodes it gives.
void handWrittenDescendantWalk(benchmark::State& state)
{
    const HtmlNodePtr root = rowTree();
    size_t found = 0;
    for(auto _ : state) {
        std::vector<HtmlNodePtr> result;
        std::vector<std::pair<const HtmlNodePtr*, bool>> stack{{&root, false}};
        while(!stack.empty()) {
            const auto [node, inside] = stack.back();
            stack.pop_back();
            const HtmlNode& element = **node;
            if(inside && element.tag == "div")
                result.push_back(*node);
            const bool below = inside || std::find(element.classes.begin(), element.classes.end(), "c") != element.classes.end();
            for(auto child = element.children.rbegin(); child != element.children.rend(); ++child)
                stack.emplace_back(&*child, below);
        }
        found = result.size();
    }
    if(found != 625 * 2)
        state.SkipWithError("wrong match count");
}
BENCHMARK(handWrittenDescendantWalk)->Unit(benchmark::kMicrosecond);

// Appending rows one by one to one parent, as a script filling a list does. Path and floor keep
// their last tree, checked once the timing ends.
void appendRows(benchmark::State& state)
{
    const auto rows = size_t(state.range(0));
    HtmlNodePtr last;
    for(auto _ : state) {
        const HtmlNodePtr root = parseHtml("<ul></ul>");
        const HtmlNodePtr list = root->children.front();
        for(size_t i = 0; i < rows; ++i) {
            HtmlNodePtr row = HtmlNode::create();
            row->tag = "li";
            list->appendChild(row);
        }
        last = root;
    }
    if(!last || last->getElementsByTag("li").size() != rows)
        state.SkipWithError("rows missing from the index");
    state.SetItemsProcessed(int64_t(state.iterations() * rows));
}
// Five sizes, each twice the last: linear work costs twice as much at each.
BENCHMARK(appendRows)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The floor: the same rows as plain shared nodes, each linked to its parent and its previous
// sibling and listed in a tag index.
struct PlainRow
{
    std::string tag;
    std::weak_ptr<PlainRow> parent, previous, next;
    std::vector<std::shared_ptr<PlainRow>> children;
};

void appendRowsFloor(benchmark::State& state)
{
    const auto rows = size_t(state.range(0));
    std::shared_ptr<PlainRow> last;
    std::vector<std::weak_ptr<PlainRow>> lastIndex;
    for(auto _ : state) {
        const auto list = std::make_shared<PlainRow>();
        list->tag = "ul";
        std::vector<std::weak_ptr<PlainRow>> tagIndex;
        for(size_t i = 0; i < rows; ++i) {
            auto row = std::make_shared<PlainRow>();
            row->tag = "li";
            row->parent = list;
            if(!list->children.empty()) {
                row->previous = list->children.back();
                list->children.back()->next = row;
            }
            tagIndex.push_back(row);
            list->children.push_back(std::move(row));
        }
        last = list;
        lastIndex = std::move(tagIndex);
    }
    if(!last || lastIndex.size() != rows || lastIndex.back().expired())
        state.SkipWithError("rows missing from the index");
    state.SetItemsProcessed(int64_t(state.iterations() * rows));
}
BENCHMARK(appendRowsFloor)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace
