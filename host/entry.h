#pragma once

// The body of wWinMain: returns the process exit code.
int RunHost();
