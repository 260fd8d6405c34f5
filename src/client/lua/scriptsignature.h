#pragma once

#include <memory>
#include <type_traits>

#include "lua/luainterface.h"

namespace scriptsignature_detail {

template<class C, typename Signature>
struct Adapter;

template<class C, typename R, typename... Args>
struct Adapter<C, R(Args...)>
{
    template<typename MemberPointer>
    static auto make(MemberPointer member)
    {
        return [member](const std::shared_ptr<C>& self, Args... args) -> R {
            if(!self) {
                luabinder::warnNilObject();
                return R();
            }
            if constexpr(std::is_void_v<R>)
                ((*self).*member)(args...);
            else
                return static_cast<R>(((*self).*member)(args...));
        };
    }
};

} // namespace scriptsignature_detail

// A class method bound with the signature scripts see, where the member's own differs: the
// arguments are read at the script's widths (keeping their low bits) and passed on to the member,
// and a void signature drops the member's result. A nil object warns as other methods do.
template<class C, typename Signature, typename MemberPointer>
auto scriptSignature(MemberPointer member)
{
    return scriptsignature_detail::Adapter<C, Signature>::make(member);
}
