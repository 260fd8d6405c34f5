#include "lua/bindings/serverbindings.h"

#include "lua/luainterface.h"
#include "net/http/server.h"

void registerServerLuaFunctions()
{
    g_lua.registerClass<Server>();
    g_lua.bindClassStaticFunction<Server>("create", [](int port, const std::string& bindAddress) {
        return Server::create(port, bindAddress);
    });
    g_lua.bindClassMemberFunction<Server>("close", &Server::close);
    g_lua.bindClassMemberFunction<Server>("isOpen", &Server::isOpen);
    g_lua.bindClassMemberFunction<Server>("acceptNext", &Server::acceptNext);
    g_lua.bindClassStaticFunction<Server>("getPort", [](const ServerPtr& server) { return server ? server->localEndpoint().port() : 0; });
}
