#pragma once

// g_html: module documents built from HTML.
void registerHtmlLuaFunctions();
