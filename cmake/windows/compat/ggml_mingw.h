// Force-included into ggml's CPU back end when built with MinGW-w64: ggml-cpu.c asks Windows not
// to throttle its worker threads with THREAD_POWER_THROTTLING_STATE, which Debian bookworm's
// MinGW-w64 10 declares for processes only. The layout is the Windows SDK's.
#pragma once
#include <_mingw_mac.h>

#if defined(__MINGW64_VERSION_MAJOR) && __MINGW64_VERSION_MAJOR <= 10 && \
    !defined(THREAD_POWER_THROTTLING_CURRENT_VERSION)
#define THREAD_POWER_THROTTLING_CURRENT_VERSION 1
#define THREAD_POWER_THROTTLING_EXECUTION_SPEED 0x1
typedef struct _THREAD_POWER_THROTTLING_STATE {
  unsigned long Version;
  unsigned long ControlMask;
  unsigned long StateMask;
} THREAD_POWER_THROTTLING_STATE;
#endif
