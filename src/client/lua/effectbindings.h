#pragma once

// Effects, missiles and animated texts for scripts, and the opacities of `g_client` by which
// they are drawn. The Effect class itself is registered with the other things.
void registerEffectLuaInterface();
