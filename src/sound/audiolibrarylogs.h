#pragma once

// Keeps the messages that OpenAL Soft and ALSA print themselves (the probing of devices that a
// machine without sound does not have) off the terminal. The engine reports what matters in its
// own log. A user who sets ALSOFT_LOGLEVEL asks for the libraries' own messages and gets them.
// Runs before the first OpenAL call; later calls do nothing.
void quietAudioLibraries();
