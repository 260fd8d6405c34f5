// The image layer: its source, its setters, and its vertices (nine slices, tiles or a crop
// fitted to the widget's aspect ratio), rebuilt only when the screen rectangle or the texture's
// atlas placement changes, or for tiles what can be seen of them.

#include <limits>
#include <optional>

#include "foundation/crypt/crypt.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/texture/animatedtexture.h"
#include "graphics/texture/atlaspacker.h"
#include "graphics/texture/texturemanager.h"
#include "ui/uiwidget.h"

namespace {

// Where nothing tells what can be seen: every tile is made.
constexpr Rect WholeArea(Point(std::numeric_limits<int>::min(), std::numeric_limits<int>::min()),
                         Point(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));

// The largest centred part of a texture of the given size with dest's aspect ratio.
Rect fittedCrop(const Size& texture, const Rect& dest)
{
    const int tw = texture.width(), th = texture.height();
    const int dw = dest.width(), dh = dest.height();
    // An empty destination has no aspect ratio and would divide by zero below, so the whole
    // texture is taken.
    if(dw <= 0 || dh <= 0)
        return Rect(0, 0, tw, th);
    // This is the width that the full texture height needs for dest's ratio, multiplied in 64 bits
    // so that large sizes do not overflow. For a 64x64 texture and a 50x100 dest, gw is 32 and the
    // crop starts at x 16; for a 100x50 dest, gw is 128, too wide, so hh becomes 32 and the crop
    // starts at y 16.
    const int gw = int(int64_t(dw) * th / dh);
    if(gw <= tw)
        return Rect((tw - gw) / 2, 0, gw, th);
    const int hh = int(int64_t(dh) * tw / dw);
    return Rect(0, (th - hh) / 2, tw, hh);
}

} // namespace

int UIWidget::getImageTextureWidth() const
{
    auto& image = imagePart();
    return image.imageTexture ? image.imageTexture->getWidth() : 0;
}

int UIWidget::getImageTextureHeight() const
{
    auto& image = imagePart();
    return image.imageTexture ? image.imageTexture->getHeight() : 0;
}

void UIWidget::resetImageCache()
{
    auto& image = imagePart();
    // A blank rectangle never equals one that drawImage goes on to draw, so the next draw rebuilds
    // the vertices.
    if(!image.imageCachedScreenRect.isNull())
        image.imageCachedScreenRect = Rect();
}

void UIWidget::setGeneratedImageTexture(const TexturePtr& texture)
{
    resetImageCache();
    // The path is dropped because this texture did not come from one. Unlike setImageSource, the
    // widget keeps its rectangle whatever the texture's size.
    imagePart().imageSource.clear();
    imagePart().imageTexture = texture;
}

void UIWidget::setImageSource(std::string_view source, bool base64)
{
    resetImageCache();
    if(source.empty()) {
        imagePart().imageTexture = nullptr;
        imagePart().imageSource.clear();
        return;
    }
    if(base64) {
        imagePart().imageTexture = g_textures.loadTexture(Crypt::base64Decode(source));
    } else {
        imagePart().imageSource = source;
        // The smoothing flag is read at load time, so it has to be set before the source.
        imagePart().imageTexture = g_textures.getTexture(imagePart().imageSource, isImageSmooth());
    }
    // After a failed load the texture is null: drawImage draws nothing and the widget keeps its
    // size.
    if(!imagePart().imageTexture)
        return;

    if(imagePart().imageTexture->isAnimatedTexture()) {
        // With individual animation only this widget's timer and frame start over. Otherwise the
        // texture object itself restarts, which shows in every widget that draws the same object.
        if(hasFlag(FlagImageIndividualAnimation)) {
            imagePart().imageAnimationTimer.restart();
            imagePart().imageAnimationFrame = 0;
        } else {
            std::static_pointer_cast<AnimatedTexture>(imagePart().imageTexture)->restart();
        }
    }

    // A usable rectangle is kept unless auto resize is on. Otherwise the texture fills in what is
    // missing: a widget 0 wide and 20 high with a 32x32 texture becomes 32x20, and with auto
    // resize 32x32.
    if(m_rect.isValid() && !isImageAutoResize())
        return;
    const int width = m_rect.width() <= 0 || isImageAutoResize() ? imagePart().imageTexture->getWidth() : m_rect.width();
    const int height = m_rect.height() <= 0 || isImageAutoResize() ? imagePart().imageTexture->getHeight() : m_rect.height();
    setRect(Rect(m_rect.topLeft(), Size(width, height)));
}

void UIWidget::setImageColor(const Color& color)
{
    imagePart().imageColor = color;
    resetImageCache();
}

void UIWidget::setImageRect(const Rect& rect)
{
    imagePart().imageRect = rect;
    resetImageCache();
}

void UIWidget::setImageOffset(const Point& offset)
{
    imagePart().imageRect.moveTo(offset);
    resetImageCache();
}

void UIWidget::setImageOffsetX(int x)
{
    imagePart().imageRect.setLeft(x);
    resetImageCache();
}

void UIWidget::setImageOffsetY(int y)
{
    imagePart().imageRect.setTop(y);
    resetImageCache();
}

void UIWidget::setImageSize(const Size& size)
{
    imagePart().imageRect.setSize(size);
    resetImageCache();
}

void UIWidget::setImageWidth(int width)
{
    imagePart().imageRect.setWidth(width);
    resetImageCache();
}

void UIWidget::setImageHeight(int height)
{
    imagePart().imageRect.setHeight(height);
    resetImageCache();
}

// The clip is in texture pixels, before any atlas offset. An invalid rectangle selects the whole
// texture, and a fixed ratio without borders ignores the clip.
void UIWidget::setImageClip(const Rect& rect)
{
    imagePart().imageClip = rect;
    resetImageCache();
}

void UIWidget::setImageBorder(int border)
{
    imagePart().imageBorder.setAll(border);
    // Setting a border, even to 0, selects the nine-slice path, which takes precedence over fixed
    // ratio and repetition. No border setter clears the flag again.
    setFlag(FlagImageBordered, true);
    resetImageCache();
}

void UIWidget::setImageBorderTop(int border)
{
    imagePart().imageBorder.top = border;
    setFlag(FlagImageBordered, true);
    resetImageCache();
}

void UIWidget::setImageBorderRight(int border)
{
    imagePart().imageBorder.right = border;
    setFlag(FlagImageBordered, true);
    resetImageCache();
}

void UIWidget::setImageBorderBottom(int border)
{
    imagePart().imageBorder.bottom = border;
    setFlag(FlagImageBordered, true);
    resetImageCache();
}

void UIWidget::setImageBorderLeft(int border)
{
    imagePart().imageBorder.left = border;
    setFlag(FlagImageBordered, true);
    resetImageCache();
}

void UIWidget::setImageFixedRatio(bool fixedRatio)
{
    setFlag(FlagImageFixedRatio, fixedRatio);
    resetImageCache();
}

void UIWidget::setImageRepeated(bool repeated)
{
    setFlag(FlagImageRepeated, repeated);
    resetImageCache();
}

void UIWidget::drawImage(const Rect& screenRect)
{
    // Reading through view() keeps a widget that never had an image from being given an image part
    // just by being drawn.
    if(!m_imagePart.view().imageTexture || !screenRect.isValid())
        return;
    ImagePart& image = imagePart();
    const DrawPool* pool = g_drawPool.getCurrentPool();
    const AtlasRegion* region = nullptr;
    if(pool && pool->getAtlas()) {
        region = image.imageTexture->getAtlasRegion(pool->getAtlas()->getSlot());
        // The acquire load pairs with a release store of the flag, so the region's position is
        // visible once the flag is seen set. Until then the texture is drawn without the atlas.
        if(region && !region->enabled.load(std::memory_order_acquire))
            region = nullptr;
    }
    // The atlas offset is baked into the vertices, so a different region, or losing one, must
    // force a rebuild.
    if(region != image.imageAtlasRegion) {
        image.imageAtlasRegion = region;
        image.imageCachedScreenRect = Rect();
    }
    if(!image.imageCoordsBuffer)
        image.imageCoordsBuffer = std::make_shared<CoordsBuffer>();
    // Tiles are made only where they can be seen (a widget may be far larger than the screen);
    // a single rectangle is cut by the target itself.
    Rect visibleArea;
    // For a single rectangle visibleArea stays at its default, so a change of the visible area
    // costs it no rebuild.
    if(isImageBordered() || isImageRepeated()) {
        const std::optional<Rect> area = pool ? pool->getVisibleArea() : std::nullopt;
        visibleArea = area ? *area : WholeArea;
    }
    if(screenRect != image.imageCachedScreenRect || visibleArea != image.imageCachedVisibleArea)
        rebuildImageCoords(screenRect, region, visibleArea);

    TexturePtr texture = image.imageTexture;
    if(texture->isAnimatedTexture() && hasFlag(FlagImageIndividualAnimation)) {
        // Only the texture changes from frame to frame; the vertices were built from imageTexture
        // and serve all frames.
        texture = std::static_pointer_cast<AnimatedTexture>(texture)->get(image.imageAnimationFrame, image.imageAnimationTimer);
        if(!texture)
            return;
    }
    g_drawPool.addTexturedCoordsBuffer(texture, image.imageCoordsBuffer, image.imageColor);
}

void UIWidget::rebuildImageCoords(const Rect& screenRect, const AtlasRegion* region, const Rect& visibleArea)
{
    auto& image = imagePart();
    image.imageCachedScreenRect = screenRect;
    image.imageCachedVisibleArea = visibleArea;
    CoordsBuffer& coords = *image.imageCoordsBuffer;
    coords.clear();

    Rect dest = screenRect;
    // imageRect is relative to the widget. With a widget at 100,100 and an imageRect from 10,5 to
    // 29,24, dest runs from 110,105 to 129,124. Without a valid size only the offset counts: the
    // widget's full rectangle is shifted and keeps its size.
    dest.translate(image.imageRect.x1, image.imageRect.y1);
    if(image.imageRect.isValid()) {
        dest.x2 = screenRect.x1 + image.imageRect.x2;
        dest.y2 = screenRect.y1 + image.imageRect.y2;
    }
    const Rect clip = image.imageClip.isValid() ? image.imageClip : Rect(Point(0, 0), image.imageTexture->getSize());
    // An atlas placement moves every source into the atlas layer.
    const auto source = [region](Rect src) {
        if(region)
            src.translate(region->x, region->y);
        return src;
    };

    if(isImageBordered()) {
        const Rect& d = dest;
        const Rect& k = clip;
        const int t = image.imageBorder.top, r = image.imageBorder.right, b = image.imageBorder.bottom, l = image.imageBorder.left;
        // What the borders leave on screen for the middle column and row. With borders of 8, a
        // 100x40 dest and a 32x32 clip, the middle is 84x24, filled with tiles of the 16x16 source
        // centre, while the corners stay 8x8.
        const int cw = d.width() - l - r;
        const int ch = d.height() - t - b;
        const auto piece = [&](int x1, int y1, int x2, int y2, int sx1, int sy1, int sx2, int sy2) {
            coords.addRepeatedRects(Rect(Point(x1, y1), Point(x2, y2)), source(Rect(Point(sx1, sy1), Point(sx2, sy2))),
                                    visibleArea);
        };
        // Edges, corners and centre are tiled, never stretched.
        if(cw * ch > 0)
            piece(d.x1 + l, d.y1 + t, d.x2 - r, d.y2 - b, k.x1 + l, k.y1 + t, k.x2 - r, k.y2 - b);
        // Right and bottom coordinates are inclusive, hence the -1 and +1: with l = 8 the left
        // column covers x1 to x1 + 7 and the middle starts at x1 + 8. The order is top row, the
        // two sides, then bottom row.
        piece(d.x1, d.y1, d.x1 + l - 1, d.y1 + t - 1, k.x1, k.y1, k.x1 + l - 1, k.y1 + t - 1);
        piece(d.x1 + l, d.y1, d.x1 + l + cw - 1, d.y1 + t - 1, k.x1 + l, k.y1, k.x2 - r, k.y1 + t - 1);
        piece(d.x1 + l + cw, d.y1, d.x2, d.y1 + t - 1, k.x2 - r + 1, k.y1, k.x2, k.y1 + t - 1);
        piece(d.x1, d.y1 + t, d.x1 + l - 1, d.y1 + t + ch - 1, k.x1, k.y1 + t, k.x1 + l - 1, k.y2 - b);
        piece(d.x1 + l + cw, d.y1 + t, d.x2, d.y1 + t + ch - 1, k.x2 - r + 1, k.y1 + t, k.x2, k.y2 - b);
        piece(d.x1, d.y1 + t + ch, d.x1 + l - 1, d.y2, k.x1, k.y2 - b + 1, k.x1 + l - 1, k.y2);
        piece(d.x1 + l, d.y1 + t + ch, d.x1 + l + cw - 1, d.y2, k.x1 + l, k.y2 - b + 1, k.x2 - r, k.y2);
        piece(d.x1 + l + cw, d.y1 + t + ch, d.x2, d.y2, k.x2 - r + 1, k.y2 - b + 1, k.x2, k.y2);
        return;
    }
    // The fixed-ratio crop is taken from the whole texture. When the image is also repeated, that
    // crop is the tile.
    const Rect src = source(isImageFixedRatio() ? fittedCrop(image.imageTexture->getSize(), dest) : clip);
    if(isImageRepeated())
        coords.addRepeatedRects(dest, src, visibleArea);
    else
        coords.addRect(dest, src);
}
