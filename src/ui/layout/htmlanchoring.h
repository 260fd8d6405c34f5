#pragma once

#include "ui/layout/uianchor.h"
#include "ui/uideclarations.h"

// What the anchor layout adds for widgets built from HTML: inline runs, collapsing margins and
// the offsets of positioned boxes turn into the margin term of each anchor.
namespace html {

// The run a widget starts: the top margin its inline siblings line up on, and the width a
// centred run takes (0 when it starts none).
struct AnchorRun
{
    int top{0};
    int width{0};
};

AnchorRun anchorRunOf(const UIWidget& widget);

// The nearest ancestor that is positioned (the root widget is), or none for a detached tree.
UIWidgetPtr containingBlockOf(const UIWidget& widget);

// An absolute widget's edge whose offset is given is placed against its containing block.
bool anchorsToContainingBlock(const UIWidget& widget, Fw::AnchorEdge anchoredEdge);

// The margin term of an anchor of an HTML widget: its own margin on that edge, adjusted for the
// widget it hangs on (reference being the widget "parent" stands for).
int htmlMarginTerm(Fw::AnchorEdge anchoredEdge, Fw::AnchorEdge hookedEdge, int margin, const UIWidget& widget,
                   const UIWidget& hooked, const UIWidget& reference, const AnchorRun& run);

} // namespace html
