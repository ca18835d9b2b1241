#pragma once

// A settings file of the fuzz target's own, in a temporary folder that goes
// when the target ends: showing entries colours their rows against the
// settings' thresholds, so the target runs from any folder. Call it from
// LLVMFuzzerInitialize; name makes the folder's name.
void UseFuzzSettings(const char* name);
