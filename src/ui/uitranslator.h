#pragma once

#include <string_view>

#include "graphics/alignment.h"
#include "ui/uideclarations.h"

// The words of style files for alignments, placements, focus policies, states and anchor edges.
namespace Fw {

// "top-left" style words without the dashes ("topleft", "center"...); white space is ignored.
AlignmentFlag translateAlignment(std::string_view text);
// The dashed words of setPlacement; an unknown word is the top-left corner.
AlignmentFlag translatePlacement(std::string_view text);
AutoFocusPolicy translateAutoFocusPolicy(std::string_view text);
// InvalidState for a word that names no state.
WidgetState translateState(std::string_view text);
AnchorEdge translateAnchorEdge(std::string_view text);

} // namespace Fw
