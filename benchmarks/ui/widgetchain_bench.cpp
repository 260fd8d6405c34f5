// A chain of widgets, each the only child of the one before (made as scripts' UIWidget.create
// makes them), built and then disabled at its top, at four depths (linear: each depth twice the
// last costs twice as much), beside the same chain of plain nodes given the same parent links and
// disabled flags.

#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/memory/recycledblocks.h"
#include "support/uibench.h"
#include "ui/uiwidget.h"

namespace {

void BM_WidgetChainBuildAndDisable(benchmark::State& state)
{
    ensureLua();
    const auto depth = int(state.range(0));
    for(auto _ : state) {
        const auto top = makeRecycled<UIWidget>();
        UIWidgetPtr last = top;
        for(int i = 1; i < depth; ++i) {
            auto child = makeRecycled<UIWidget>();
            last->addChild(child);
            last = child;
        }
        top->setEnabled(false);
        if(!last->isDisabled()) {
            state.SkipWithError("the bottom of the chain is not disabled");
            break;
        }
        top->destroy();
        g_dispatcher.poll();
    }
    state.SetItemsProcessed(state.iterations() * depth);
}
BENCHMARK(BM_WidgetChainBuildAndDisable)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

struct PlainNode
{
    PlainNode* parent{nullptr};
    std::shared_ptr<PlainNode> child;
    bool enabled{true};
    bool disabled{false};
};

void BM_PlainChainBuildAndDisable(benchmark::State& state)
{
    const auto depth = int(state.range(0));
    for(auto _ : state) {
        auto top = std::make_shared<PlainNode>();
        PlainNode* last = top.get();
        for(int i = 1; i < depth; ++i) {
            last->child = std::make_shared<PlainNode>();
            last->child->parent = last;
            last = last->child.get();
        }
        top->enabled = false;
        for(PlainNode* node = top.get(); node; node = node->child.get())
            node->disabled = !node->enabled || (node->parent && node->parent->disabled);
        if(!last->disabled) {
            state.SkipWithError("the bottom of the chain is not disabled");
            break;
        }
        // unlinked from the top, each node's child moved out before the node goes, as a
        // recursive release would overflow the stack
        for(auto node = std::move(top); node;)
            node = std::move(node->child);
    }
    state.SetItemsProcessed(state.iterations() * depth);
}
BENCHMARK(BM_PlainChainBuildAndDisable)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace
