#pragma once

// The `UITextEdit` class: the text edit's editing, selection, cursor and settings.
void registerUITextEditLuaFunctions();
