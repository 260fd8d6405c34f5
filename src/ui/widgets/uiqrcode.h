#pragma once

#include <string>
#include <string_view>

#include "foundation/zrml/zrmlnode.h"
#include "graphics/declarations.h"
#include "ui/uiwidget.h"

// A widget that shows a text as a QR code with a white quiet zone around it, as its image. Without a usable
// size of its own, or while it sizes itself to its image ("image-auto-resize"), it takes the size
// of the code.
class UIQrCode : public UIWidget
{
public:
    void setCode(const std::string& code, int border);
    void setCodeBorder(int border);
    const std::string& getCode() const { return m_code; }
    int getCodeBorder() const { return m_codeBorder; }

    // The style keys "code" and "code-border"; a border that is no integer throws ZRMLException.
    void parseCustomStyle(const ZRMLNodePtr& styleNode) override;

private:
    std::string m_code;
    int m_codeBorder{1};
};
