#pragma once

#include <AL/efx-presets.h>
#include <span>
#include <string_view>

// The named reverb presets scripts can give an effect; the values are the published EFX ones.
struct ReverbPreset
{
    std::string_view name;
    EFXEAXREVERBPROPERTIES properties;
};

// Null for a name the table does not hold; names are case-sensitive.
const EFXEAXREVERBPROPERTIES* findReverbPreset(std::string_view name);
// Every preset, in table order.
std::span<const ReverbPreset> reverbPresets();
