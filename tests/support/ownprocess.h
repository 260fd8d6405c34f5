#pragma once

// For tests that need a process to themselves (an application runs once per process, and its end
// shuts down what later tests would use). A test that is the only one its process runs, as under
// CTest, runs where it is; among others it runs in a new process of this program started for it alone.

// Whether the current test is the only one this process runs.
bool runsAlone();

// Runs the current test in a new process of this program, alone, and makes that run's outcome
// this test's: its failures (with its output) fail here, its skip skips here.
void runInOwnProcess();
