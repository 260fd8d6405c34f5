#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// What is leaving which owner while that owner's handlers are told: a handler cannot detach it
// from that owner a second time, while another owner of the same one detaches it as usual. Per
// thread, as the handlers' calls are.
class DetachMarks
{
public:
    static bool isLeaving(const void* owner, const void* object)
    {
        const auto& marks = leaving();
        return std::ranges::find(marks, Mark{owner, object}) != marks.end();
    }

    // Marks the objects as leaving the owner while it lives.
    class Scope
    {
    public:
        template<typename Objects>
        Scope(const void* owner, const Objects& objects)
        {
            for(const auto& object : objects) {
                leaving().emplace_back(owner, object.get());
                ++m_count;
            }
        }
        ~Scope() { leaving().resize(leaving().size() - m_count); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::size_t m_count{0};
    };

private:
    using Mark = std::pair<const void*, const void*>;

    static std::vector<Mark>& leaving()
    {
        thread_local std::vector<Mark> marks;
        return marks;
    }
};
