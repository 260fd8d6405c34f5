#pragma once

// The scripts' HTTP client g_http and the account login class LoginHttp.
void registerHttpLuaFunctions();
