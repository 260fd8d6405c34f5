#pragma once

// The plain global helpers of scripts: text to and from rectangles, points, colours and sizes,
// IPv4 addresses and their subnets, word capitals and regular-expression matching.
void registerGlobalLuaFunctions();
