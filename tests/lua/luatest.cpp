/*
 * Supplies the shared helpers of the Lua tests: a dispatcher started once per process, and the
 * bindings that make the sample classes visible to scripts. The bindings go into the current Lua
 * state, so registerTestClasses has to be called again after each g_lua.init().
 */
#include "luatest.h"

#include "foundation/dispatch/eventdispatcher.h"

void ensureDispatcher()
{
    // The initializer of a function-local static runs once, even when several threads arrive
    // together, so repeated calls do not start the dispatcher again.
    static const bool ready = [] {
        g_dispatcher.init();
        return true;
    }();
    (void)ready;
}

void registerTestClasses()
{
    g_lua.registerClass<Widget>();
    // Names Widget as the base, after Widget itself has been registered.
    g_lua.registerClass<Button, Widget>();
    g_lua.registerClass<Gadget>();
    g_lua.bindClassStaticFunction<Widget>("create", [] { return std::make_shared<Widget>(); });
    g_lua.bindClassStaticFunction<Button>("create", [] { return std::make_shared<Button>(); });
    g_lua.bindClassStaticFunction<Gadget>("create", [] { return std::make_shared<Gadget>(); });
    g_lua.bindClassMemberFunction<Widget>("getText", &Widget::getText);
    g_lua.bindClassMemberFunction<Widget>("setText", &Widget::setText);
    g_lua.bindClassMemberFunction<Widget>("getSize", &Widget::getSize);
    g_lua.bindClassMemberFunction<Widget>("setSize", &Widget::setSize);
    g_lua.bindClassMemberFunction<Widget>("getRect", &Widget::getRect);
    g_lua.bindClassMemberFunction<Widget>("getColor", &Widget::getColor);
    g_lua.bindClassMemberFunction<Widget>("isVisible", &Widget::isVisible);
    g_lua.bindClassMemberFunction<Widget>("getX", &Widget::getX);
    g_lua.bindClassMemberFunction<Widget>("setX", &Widget::setX);
    g_lua.bindClassMemberFunction<Widget>("setY", &Widget::setY);
    g_lua.bindClassMemberFunction<Widget>("getY", &Widget::getY);
    g_lua.bindClassMemberFunction<Widget>("add", &Widget::add);
    g_lua.bindClassMemberFunction<Widget>("getParent", &Widget::getParent);
    g_lua.bindClassMemberFunction<Widget>("setParent", &Widget::setParent);
    g_lua.bindClassMemberFunction<Widget>("getChildren", &Widget::getChildren);
    // The kind method is virtual, so this pointer to the Widget member still reaches Button's
    // override when the object is a Button.
    g_lua.bindClassMemberFunction<Widget>("kind", &Widget::kind);
    g_lua.bindClassMemberFunction<Widget>("getTextRef", &Widget::getTextRef);
}
