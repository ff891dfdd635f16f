// Shared between the files of the headless backend only.
#pragma once

// Whether headlessSetFail named this step.
bool headlessFails(const char* what);
void headlessResetVideo();
void headlessResetSound();
