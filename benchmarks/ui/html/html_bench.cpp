#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/html/cssmatch.h"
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

void parseModuleDocument(benchmark::State& state)
{
    const std::string& html = moduleDocument();
    size_t elements = 0;
    for(auto _ : state) {
        const HtmlNodePtr root = parseHtml(html);
        elements = countElements(root) - 1;
    }
    std::vector<std::string> tokens;
    if(elements != splitTags(html, tokens))
        state.SkipWithError("the tree does not hold every element");
    state.SetBytesProcessed(int64_t(state.iterations() * html.size()));
}
BENCHMARK(parseModuleDocument)->Unit(benchmark::kMillisecond);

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

// The floor: the same question answered by a hand-written walk.
void handWrittenDescendantWalk(benchmark::State& state)
{
    const HtmlNodePtr root = rowTree();
    size_t found = 0;
    for(auto _ : state) {
        std::vector<HtmlNodePtr> result;
        std::vector<std::pair<HtmlNodePtr, bool>> stack{{root, false}};
        while(!stack.empty()) {
            auto [node, inside] = std::move(stack.back());
            stack.pop_back();
            if(inside && node->tag == "div")
                result.push_back(node);
            const bool below = inside || (!node->classes.empty() && node->classes.front() == "c");
            for(const HtmlNodePtr& child : node->children)
                stack.emplace_back(child, below);
        }
        found = result.size();
    }
    if(found != 625 * 2)
        state.SkipWithError("wrong match count");
}
BENCHMARK(handWrittenDescendantWalk)->Unit(benchmark::kMicrosecond);

// Appending rows one by one to one parent, as a script filling a list does.
void appendRows(benchmark::State& state)
{
    const auto rows = size_t(state.range(0));
    for(auto _ : state) {
        const HtmlNodePtr root = parseHtml("<ul></ul>");
        const HtmlNodePtr list = root->children.front();
        for(size_t i = 0; i < rows; ++i) {
            HtmlNodePtr row = HtmlNode::create();
            row->tag = "li";
            list->appendChild(row);
        }
        if(root->getElementsByTag("li").size() != rows)
            state.SkipWithError("rows missing from the index");
    }
    state.SetItemsProcessed(int64_t(state.iterations() * rows));
}
BENCHMARK(appendRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
