#pragma once

// The groups of UIWidget's functions, each registered in the order scripts list them.
namespace uiwidgetbindings {

// Tree and focus, style and anchors, actions, settings, tree queries, geometry and state
// changes, state tests and plain getters.
void registerTree();
// Position, size, colours, background, icon, borders, margins, paddings and their getters.
void registerBaseStyle();
// Image, text, font and shader, neighbours, HTML documents, draw orders and text events.
void registerContent();

} // namespace uiwidgetbindings
