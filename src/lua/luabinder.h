#pragma once

// Adapters from engine functions to Lua calls; part of lua/luainterface.h, include that.
//
// Every bound function is one instance of these templates: the stack is forced to the function's
// arity (missing trailing arguments become nil, surplus ones are dropped), the arguments are
// converted from the last to the first, the function runs, and its result is pushed. Nothing the
// call holds depends on its Lua values staying on the stack: a nested Lua call that fails empties
// the stack of the running call, and a collection may then free them. So the object of a method
// is held by its shared reference and a text view argument by a copy, for the whole call.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "lua/luadeclarations.h"
#include "lua/typenames.h"

namespace luabinder {

template<typename T>
using bare_t = std::remove_cvref_t<T>;

// One warning per skipped call, through the logger.
void warnNilObject();

// The object of a class method, kept alive by the call itself.
template<class C>
struct SelfObject
{
    std::shared_ptr<C> object;

    // Cast errors name the reference that scripts pass.
    static std::string castTargetName() { return stdext::demangle_type<std::shared_ptr<C>>(); }
};

// nil, objects of other classes and userdata without an object give an empty object; other
// values are refused.
template<class C>
bool luavalue_cast(int index, SelfObject<C>& out)
{
    const LuaObjectPtr* held = g_lua.objectAt(index);
    C* typed = held ? luavalue_detail::objectAs<C>(held->get()) : nullptr;
    if(typed)
        out.object = std::shared_ptr<C>(*held, typed);
    else
        out.object.reset();
    return held || luavalue_detail::readsAsNoObject(index);
}

// A text view argument, held as a copy of the Lua string's bytes (all of them, zero bytes
// included), and handed to the function as a view of that copy.
struct ViewArgument
{
    std::string text;

    operator std::string_view() const { return text; }
    static std::string castTargetName() { return stdext::demangle_type<std::string_view>(); }
};

inline bool luavalue_cast(int index, ViewArgument& out)
{
    out.text = g_lua.toStringView(index);
    return true;
}

// How the call holds an argument of a bound function's parameter type.
template<typename T>
struct stored_argument
{
    using type = T;
};
template<>
struct stored_argument<std::string_view>
{
    using type = ViewArgument;
};

template<typename... Args>
using argument_tuple = std::tuple<typename stored_argument<bare_t<Args>>::type...>;

template<typename Tuple, std::size_t... I>
void read_args_into_tuple(Tuple& args, LuaInterface* lua, std::index_sequence<I...>)
{
    constexpr std::size_t N = sizeof...(I);
    // The last argument first, so of two bad arguments the later one is reported.
    ((std::get<N - 1 - I>(args) = lua->castValue<std::tuple_element_t<N - 1 - I, Tuple>>(static_cast<int>(N - I))), ...);
}

template<typename Tuple>
void read_args_into_tuple(Tuple& args, LuaInterface* lua)
{
    read_args_into_tuple(args, lua, std::make_index_sequence<std::tuple_size_v<Tuple>>());
}

template<typename Ret, typename F, typename Tuple>
int call_and_push_result(const Tuple& args, const F& function, LuaInterface* lua)
{
    if constexpr(std::is_void_v<Ret>) {
        std::apply(function, args);
        return 0;
    } else {
        const Ret result = std::apply(function, args);
        return lua->pushConverted(result);
    }
}

// The adapter: holds its own copy of the callable and nothing else.
template<typename Ret, typename F, typename Tuple>
LuaNativeFunction bind_fun_specializer(const F& function)
{
    return [function](LuaInterface* lua) -> int {
        constexpr int N = static_cast<int>(std::tuple_size_v<Tuple>);
        lua->forceStackSize(N);
        Tuple args{};
        read_args_into_tuple(args, lua);
        return call_and_push_result<Ret>(args, function, lua);
    };
}

// Signatures of callables.
template<typename F>
struct callable_traits : callable_traits<decltype(&F::operator())>
{};
template<typename R, typename C, typename... Args>
struct callable_traits<R (C::*)(Args...) const>
{
    using result = R;
    using arguments = argument_tuple<Args...>;
};
template<typename R, typename C, typename... Args>
struct callable_traits<R (C::*)(Args...)> : callable_traits<R (C::*)(Args...) const>
{};

// Lambdas and other function objects.
template<typename F>
LuaNativeFunction wrap_fun(const F& function)
{
    using traits = callable_traits<F>;
    return bind_fun_specializer<bare_t<typename traits::result>, F, typename traits::arguments>(function);
}

template<typename R, typename... Args>
LuaNativeFunction bind_fun(const std::function<R(Args...)>& function)
{
    return bind_fun_specializer<bare_t<R>, std::function<R(Args...)>, argument_tuple<Args...>>(function);
}

template<typename R, typename... Args>
LuaNativeFunction bind_fun(R (*function)(Args...))
{
    return bind_fun(std::function<R(Args...)>(function));
}

template<typename F>
    requires std::is_class_v<F>
LuaNativeFunction bind_fun(const F& function)
{
    return wrap_fun(function);
}

// A member function called on the object in the first argument. An empty object (nil, or an
// object of another class) skips the call with a warning and gives the result type's default.
template<class C, typename Ret, typename MemberPointer, typename... Args>
class MemberFunction
{
public:
    explicit MemberFunction(MemberPointer function) : m_function(function) {}

    Ret operator()(const SelfObject<C>& self, const bare_t<Args>&... args) const
    {
        if(!self.object) [[unlikely]] {
            warnNilObject();
            if constexpr(std::is_reference_v<Ret>) {
                static const bare_t<Ret> empty{};
                return empty;
            } else
                return Ret();
        }
        return ((*self.object).*m_function)(args...);
    }

private:
    MemberPointer m_function;
};

template<class C, typename Ret, class B, typename... Args>
    requires std::is_base_of_v<B, C>
auto make_mem_func(Ret (B::*function)(Args...))
{
    return MemberFunction<C, Ret, decltype(function), Args...>(function);
}

template<class C, typename Ret, class B, typename... Args>
    requires std::is_base_of_v<B, C>
auto make_mem_func(Ret (B::*function)(Args...) const)
{
    return MemberFunction<C, Ret, decltype(function), Args...>(function);
}

// A member function of a singleton, tied to its instance (a static object that outlives Lua).
template<class C, typename Ret, typename MemberPointer, typename... Args>
class SingletonFunction
{
public:
    SingletonFunction(MemberPointer function, C* instance) : m_function(function), m_instance(instance) {}

    Ret operator()(const bare_t<Args>&... args) const { return (m_instance->*m_function)(args...); }

private:
    MemberPointer m_function;
    C* m_instance;
};

template<class C, typename Ret, class B, typename... Args>
    requires std::is_base_of_v<B, C>
auto make_mem_func_singleton(Ret (B::*function)(Args...), C* instance)
{
    return SingletonFunction<C, Ret, decltype(function), Args...>(function, instance);
}

template<class C, typename Ret, class B, typename... Args>
    requires std::is_base_of_v<B, C>
auto make_mem_func_singleton(Ret (B::*function)(Args...) const, C* instance)
{
    return SingletonFunction<C, Ret, decltype(function), Args...>(function, instance);
}

template<typename MemberPointer>
struct member_traits;
template<typename Ret, class B, typename... Args>
struct member_traits<Ret (B::*)(Args...)>
{
    using owner = B; // the class that declares the member
    using result = Ret;
    using arguments = argument_tuple<Args...>;
};
template<typename Ret, class B, typename... Args>
struct member_traits<Ret (B::*)(Args...) const> : member_traits<Ret (B::*)(Args...)>
{};

template<typename T, typename Tuple>
struct tuple_prepend;
template<typename T, typename... Ts>
struct tuple_prepend<T, std::tuple<Ts...>>
{
    using type = std::tuple<T, Ts...>;
};

// A class method: the object is the first Lua argument. It is taken as the class that declares
// the member, not the table's class: a base-class member bound on a derived class's table runs
// on any object of that base (`Item.isStackable` answers for a creature too).
template<class C, typename MemberPointer>
LuaNativeFunction wrap_mem_fun(MemberPointer function)
{
    using traits = member_traits<MemberPointer>;
    using Owner = typename traits::owner;
    static_assert(std::is_base_of_v<Owner, C>, "a class table binds members of its class or of its bases");
    using Tuple = typename tuple_prepend<SelfObject<Owner>, typename traits::arguments>::type;
    const auto wrapper = make_mem_func<Owner>(function);
    return bind_fun_specializer<bare_t<typename traits::result>, decltype(wrapper), Tuple>(wrapper);
}

// A singleton function: called with a dot, without the table as first argument.
template<class C, typename MemberPointer>
LuaNativeFunction wrap_singleton_fun(MemberPointer function, C* instance)
{
    using traits = member_traits<MemberPointer>;
    const auto wrapper = make_mem_func_singleton(function, instance);
    return bind_fun_specializer<bare_t<typename traits::result>, decltype(wrapper), typename traits::arguments>(wrapper);
}

// A method that works on the Lua stack itself and returns its own result count. The stack is
// not forced; the object is taken off position 1 before the method runs.
template<class C, class B>
    requires std::is_base_of_v<B, C>
LuaNativeFunction bind_mem_fun(int (B::*function)(LuaInterface*))
{
    return [function](LuaInterface* lua) -> int {
        const auto object = lua->castValue<std::shared_ptr<C>>(1);
        lua->remove(1);
        if(!object) {
            warnNilObject();
            return 0;
        }
        return ((*object).*function)(lua);
    };
}

} // namespace luabinder
