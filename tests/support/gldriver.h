#pragma once

// Keeps the loaded Mesa DRI driver in memory for the rest of the process. Closing the last display
// unloads it, and LeakSanitizer then reports what the driver's globals still held as leaked from a
// module that no longer exists, which no suppression can name.
void keepGlDriverLoaded();
