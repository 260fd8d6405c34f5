#pragma once

#include <map>

#include "graphics/support/fontfixture.h"
#include "graphics/support/resourcedir.h"
#include "graphics/text/fontmanager.h"
#include "graphics/texture/texturemanager.h"
#include "ui/support/treetest.h"

// The tree fixture with a default widget font: glyphs 8 x 14 from a 16-column texture whose
// printable cells are solid white, so every drawn glyph is a white block.
class UITextTest : public UITreeTest
{
public:
    static constexpr int GlyphWidth = 8;
    static constexpr int GlyphHeight = 14;

protected:
    void SetUp() override
    {
        std::map<int, int> inks;
        for(int c = 33; c < 127; ++c)
            inks[c] = GlyphWidth;
        // The first font imported is the default font, the next the widgets' default.
        fonttest::writeFont(m_dir, "plain", {});
        fonttest::writeFont(m_dir, "block", inks, "  fixed-glyph-width: 8\n  space-width: 8\n");
        ASSERT_TRUE(g_fonts.importFont("/fonts/plain"));
        ASSERT_TRUE(g_fonts.importFont("/fonts/block"));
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
