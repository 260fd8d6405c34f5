// Drawing of the graph widget: its lines, the hover information and the side labels.

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "client/ui/uigraph.h"
#include "graphics/drawpool/drawhash.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/painter.h"
#include "graphics/text/bitmapfont.h"
#include "platform/platformwindow.h"

namespace {

const Color LabelColor(192, 192, 192);
constexpr float QuarterTurn = -1.5707964f;

// Records a line through the points, drawn when the pool is replayed.
void addLine(const std::vector<Point>& points, int width, const Color& color)
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    // A single point makes no line, so a graph with one value shows none.
    if(points.size() < 2 || !pool)
        return;
    std::vector<float> vertices;
    vertices.reserve(points.size() * 2);
    for(const Point& p : points)
        vertices.insert(vertices.end(), {float(p.x), float(p.y)});
    // The hash takes in the points, the colour and the width, which is all the action draws with.
    // It must be computed before the lambda is built, because that moves the vertices away.
    uint64_t hash = DrawHash::bytes(vertices.data(), vertices.size() * sizeof(float));
    const uint32_t rgba = color.rgba();
    hash ^= DrawHash::bytes(&rgba, sizeof(rgba)) + uint64_t(width);
    // The action runs after this function has returned, so it owns its vertices and captures
    // nothing by reference.
    pool->addAction(
        [vertices = std::move(vertices), width, color] {
            g_painter->setColor(color);
            g_painter->drawVertices(vertices.data(), int(vertices.size() / 2), float(width));
        },
        hash);
}

// Keeps the rectangle's height with its vertical centre at c.
void centreOn(Rect& r, int c)
{
    // The height is read first and set again last, so moving the top edge cannot change it. For
    // height 15 and c = 50 the top becomes 50 - 7 = 43.
    const int height = r.height();
    r.setTop(c - (height - 1) / 2);
    r.setHeight(height);
}

void moveVertically(Rect& r, int top)
{
    const int height = r.height();
    r.setTop(top);
    r.setHeight(height);
}

bool overlaps(const Rect& a, const Rect& b)
{
    // Edges belong to the rectangles: a right edge of 10 overlaps a left edge of 10, but not one
    // of 11.
    return !(a.right() < b.left() || b.right() < a.left() || a.bottom() < b.top() || b.bottom() < a.top());
}

} // namespace

// Finds the value nearest to the mouse and lays out its line, text, box and marker. True means the
// layout was redone, and the box is then back at its raw place until updateInfoBoxes has run.
bool UIGraph::updateGraphInfo(Graph& graph, const Rect& area)
{
    if(graph.values.empty())
        return false;
    const int n = int(graph.values.size()) - 1;
    // Five values over a width of 100 stand 25 apart. A mouse 40 from the left edge gives 40 / 25
    // + 0.5 = 2.1, so index 2; positions outside the area clamp to the first or last value.
    const float stepX = float(area.width()) / float(std::max(n, 1));
    const int mouseX = g_window.getMousePosition().x;
    // a rectangle without width puts every value at its left edge
    const int i = stepX > 0.0f ? std::clamp(int(float(mouseX - area.left()) / stepX + 0.5f), 0, n) : 0;
    // The index starts at -1, so the first call for a graph with values gets past this test.
    if(i == graph.infoIndex)
        return false;
    graph.infoIndex = i;
    const float x = float(i) * stepX + float(area.left());
    graph.infoLineStart = Point(int(x), area.top());
    graph.infoLineEnd = Point(int(x), area.bottom());
    const int32_t value = graph.values[std::size_t(i)];
    graph.infoValue = fmt::format("{} {}", graph.infoText, formatValue(value));

    const auto [minIt, maxIt] = std::minmax_element(graph.values.begin(), graph.values.end());
    const double range = *maxIt - *minIt == 0 ? 1.0 : double(int64_t(*maxIt) - *minIt);
    // The same formula as in cacheGraphs, so that the marker sits on the plotted line.
    const double h = area.bottom() - area.top() + 1;
    const double y = area.top() + h - double(int64_t(value) - *minIt) / range * h;

    const BitmapFontPtr& font = getBitmapFont();
    const Size text = font ? font->calculateTextBoxSize(graph.infoValue) : Size(0, 0);
    const int tw = text.width(), th = text.height();
    Rect& box = graph.infoRect;
    const int top = int(y - (th + 8) / 2);
    int left, right;
    // The box goes to the side of the line with more room: left of it in the right half of the
    // area, right of it in the left half.
    if(x >= float(area.left() + (area.right() - area.left()) / 2)) {
        right = int(x - 10);
        left = right - tw - 23;
    } else {
        left = int(x + 10);
        right = left + tw + 23;
    }
    // Edges are inclusive, so the box is th + 8 high. A text 14 high gives 22 rows, and a value at
    // y = 100 puts the top at 89.
    box = Rect(Point(left, top), Point(right, top + th + 7));
    // For a text height of 14 this is top + 10 - 6, leaving 4 rows free above the text and 4
    // below.
    const int textTop = top + (th + 7) / 2 - (th - 1) / 2;
    graph.infoTextRect = Rect(Point(right - tw - 3, textTop), Point(right - 4, textTop + th - 1));
    // The horizontal inset equals the one that centres the square in a field as wide as the box is
    // high.
    graph.colorRect.moveTo(left + (th + 8 - graph.colorRect.width()) / 2,
                           top + (th + 7) / 2 - (graph.colorRect.height() - 1) / 2);
    graph.innerPointRect.moveTo(int(x - 3), int(y - 3));
    // The two marker sizes differ by 2, so the outer one starts 1 pixel further out and shows as a
    // rim.
    graph.outerPointRect.moveTo(graph.innerPointRect.left() - (graph.outerPointRect.width() - graph.innerPointRect.width()) / 2,
                                graph.innerPointRect.top() - (graph.outerPointRect.height() - graph.innerPointRect.height()) / 2);
    // Kept apart from infoRect, which updateInfoBoxes shifts, so that each new placement starts
    // from the raw spot and shifts do not add up.
    graph.unshiftedInfoRect = box;
    return true;
}

// Places the boxes in graph order: a box gives way to those already placed before it, and these do
// not move again.
void UIGraph::updateInfoBoxes(const Rect& area)
{
    std::vector<Rect> placed(m_graphs.size(), Rect());
    for(std::size_t i = 0; i < m_graphs.size(); ++i) {
        Graph& graph = m_graphs[i];
        Rect& box = graph.infoRect;
        // Text and colour square are centred on the box again after each move, otherwise they
        // would stay behind.
        const auto moveTo = [&](int top) {
            moveVertically(box, top);
            const int c = box.top() + (box.bottom() - box.top()) / 2;
            centreOn(graph.infoTextRect, c);
            centreOn(graph.colorRect, c);
        };
        box = graph.unshiftedInfoRect;
        // This moves the box nowhere, but brings its text and colour square back to the unshifted
        // position.
        moveTo(box.top());
        for(std::size_t j = 0; j < placed.size(); ++j) {
            if(j == i)
                continue;
            const Rect& other = placed[j];
            // First choice is above the other box with one free row: for a top of 50 and a height
            // of 22 the new top is 27 and the bottom 48, leaving row 49 empty.
            if(overlaps(box, other))
                moveTo(other.top() - 2 - (box.height() - 1));
            if(box.top() < area.top())
                moveTo(area.top());
            // Holding the box inside the top of the area may have pushed it onto the other one
            // again; then it goes below, again with one free row.
            if(overlaps(box, other))
                moveTo(other.bottom() + 2);
            if(box.bottom() > area.bottom())
                moveTo(area.bottom() - (box.height() - 1));
        }
        placed[i] = box;
    }
}

void UIGraph::drawInfo()
{
    // every marker first, then every box over them
    for(const Graph& graph : m_graphs) {
        if(!graph.visible || graph.values.empty())
            continue;
        g_drawPool.addFilledRect(graph.outerPointRect, Color::white);
        g_drawPool.addFilledRect(graph.innerPointRect, graph.lineColor);
    }
    const BitmapFontPtr& font = getBitmapFont();
    for(const Graph& graph : m_graphs) {
        if(!graph.visible || graph.values.empty())
            continue;
        g_drawPool.addFilledRect(graph.infoRect, graph.textBackground);
        g_drawPool.addFilledRect(graph.colorRect, graph.lineColor);
        // Without a font the boxes and squares are still drawn, just without text.
        if(font)
            font->drawText(graph.infoValue, graph.infoTextRect, LabelColor, Fw::AlignLeftCenter);
    }
}

void UIGraph::drawLabels(const Rect& area)
{
    const BitmapFontPtr& font = getBitmapFont();
    // The pool is not tested here because drawSelf returns early when there is none.
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!font)
        return;
    const std::pair<const std::string*, int> labels[] = {{&m_maxLabel, area.top()},
                                                         {&m_minLabel, area.bottom()},
                                                         {&m_averageLabel, area.top() + (area.bottom() - area.top()) / 2}};
    // a dark outline, then the label
    const std::pair<Point, Color> passes[] = {
        {{-1, -1}, Color(0, 0, 0, 200)}, {{1, -1}, Color(0, 0, 0, 200)}, {{-1, 1}, Color(0, 0, 0, 200)},
        {{1, 1}, Color(0, 0, 0, 200)},   {{0, -1}, Color(0, 0, 0, 150)}, {{0, 1}, Color(0, 0, 0, 150)},
        {{-1, 0}, Color(0, 0, 0, 150)},  {{1, 0}, Color(0, 0, 0, 150)},  {{0, 0}, LabelColor}};
    for(const auto& [text, y] : labels) {
        // Push and pop must stay paired for each label, or the turn would carry over to whatever
        // is drawn next.
        pool->pushTransformMatrix();
        pool->rotate(float(area.left() - 10), float(y), QuarterTurn);
        // The box is 100 by 16 and centred on the turning point, so the turned text stays centred
        // 10 pixels left of the area, level with y.
        const Rect box(Point(area.left() - 60, y - 8), Point(area.left() + 39, y + 7));
        // The unshifted pass has to come last, as it covers the middle of the outline.
        for(const auto& [shift, color] : passes) {
            Rect shifted = box;
            shifted.translate(shift.x, shift.y);
            font->drawText(*text, shifted, color, Fw::AlignCenter);
        }
        pool->popTransformMatrix();
    }
}

void UIGraph::drawSelf(DrawPoolType drawPane)
{
    if(drawPane != DrawPoolType::FOREGROUND || !g_drawPool.getCurrentPool())
        return;
    drawBackgroundLayer();
    drawImageLayer();
    // Must run before the lines are added, since it fills graph.points.
    cacheGraphs();
    if(!m_graphs.empty()) {
        const Rect area = getPaddingRect();
        for(const Graph& graph : m_graphs)
            if(graph.visible)
                addLine(graph.points, graph.lineWidth, graph.lineColor);
        const bool showInfo = m_showInfo && hasState(Fw::HoverState);
        bool changed = false;
        for(Graph& graph : m_graphs) {
            if(!graph.visible || !showInfo)
                continue;
            // The |= calls updateGraphInfo for each shown graph; a || would skip the rest after
            // the first change.
            changed |= updateGraphInfo(graph, area);
            addLine({graph.infoLineStart, graph.infoLineEnd}, 1, graph.infoLineColor);
        }
        // One changed box can collide with the others, so all of them are placed again.
        if(changed)
            updateInfoBoxes(area);
        if(showInfo)
            drawInfo();
        const BitmapFontPtr& font = getBitmapFont();
        if(!m_title.empty() && font)
            font->drawText(m_title, area, LabelColor, Fw::AlignTopCenter);
        if(m_showLabels)
            drawLabels(area);
    }
    drawOverlayLayers();
}
