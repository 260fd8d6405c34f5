#pragma once

// The account login class LoginHttp and the scripts' HTTP client g_http.
void registerHttpLuaFunctions();
