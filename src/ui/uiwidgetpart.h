#pragma once

#include <memory>

// A block of a widget's members that most widgets never use (their text layout, image, icon...),
// kept out of the widget until the first change of one of them: a tree of plain widgets stays
// small. Until then the block reads as its defaults, which are never destroyed, as widgets may
// still be destroyed after the statics at exit.
template<class Part>
class UIWidgetPart
{
public:
    Part& edit()
    {
        if(!m_part)
            m_part = std::make_unique<Part>();
        return *m_part;
    }
    const Part& view() const { return m_part ? *m_part : defaults(); }
    bool exists() const { return m_part != nullptr; }

private:
    static const Part& defaults()
    {
        static const Part* const part = new Part();
        return *part;
    }

    std::unique_ptr<Part> m_part;
};
