// What the process sets up before the run.
#pragma once

// Holds closed standard descriptors and installs the fatal handlers. Call
// first in main.
void startProcess();
