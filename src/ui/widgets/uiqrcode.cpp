#include "ui/widgets/uiqrcode.h"

#include <algorithm>

#include "graphics/image/image.h"
#include "graphics/texture/texture.h"

void UIQrCode::setCode(const std::string& code, int border)
{
    if(code.empty()) {
        setGeneratedImageTexture(nullptr);
        m_code.clear();
        return;
    }
    m_code = code;
    const ImagePtr image = Image::fromQRCode(code, border);
    if(!image) {
        // logged by the encoder; the old picture would show another text
        setGeneratedImageTexture(nullptr);
        return;
    }
    setGeneratedImageTexture(std::make_shared<Texture>(image, false, false));

    const Rect& rect = getRect();
    if(rect.width() >= 1 && rect.height() >= 1 && !isImageAutoResize())
        return;
    const int width = rect.width() < 1 || isImageAutoResize() ? image->getWidth() : rect.width();
    const int height = rect.height() < 1 || isImageAutoResize() ? image->getHeight() : rect.height();
    setRect(Rect(rect.topLeft(), Size(width, height)));
}

void UIQrCode::setCodeBorder(int border)
{
    // A negative zone would cut into the code, a huge one would ask for a huge picture.
    m_codeBorder = std::clamp(border, 0, Image::MaxQRCodeBorder);
    setCode(m_code, m_codeBorder);
}

void UIQrCode::parseCustomStyle(const ZRMLNodePtr& styleNode)
{
    for(const ZRMLNodePtr& node : styleNode->children()) {
        if(node->tag() == "code")
            setCode(node->rawValue(), m_codeBorder);
        else if(node->tag() == "code-border")
            setCodeBorder(node->value<int>());
    }
}
