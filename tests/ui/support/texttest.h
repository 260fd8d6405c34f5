#pragma once

#include <map>

#include "graphics/support/fontfixture.h"
#include "graphics/support/resourcedir.h"
#include "graphics/text/fontmanager.h"
#include "graphics/texture/texturemanager.h"
#include "ui/support/treetest.h"

// Makes the widgets' default font: glyphs 8 x 14 from a 16-column texture whose printable cells
// are solid white, so every drawn glyph is a white block.
inline bool installBlockFont(const ResourceDir& dir)
{
    std::map<int, int> inks;
    for(int c = 33; c < 127; ++c)
        inks[c] = 8;
    // The first font imported is the default font, the next the widgets' default.
    fonttest::writeFont(dir, "plain", {});
    fonttest::writeFont(dir, "block", inks, "  fixed-glyph-width: 8\n  space-width: 8\n");
    return g_fonts.importFont("/fonts/plain") && g_fonts.importFont("/fonts/block");
}

// The tree fixture with the block font.
class UITextTest : public UITreeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installBlockFont(m_dir));
        UITreeTest::SetUp();
    }
    void TearDown() override
    {
        UITreeTest::TearDown();
        g_fonts.clearFonts();
        g_textures.clearCache();
    }

    const ResourceDir& dir() const { return m_dir; }

private:
    ResourceDir m_dir;
};
