// WebView2.h includes "EventToken.h" as the Windows SDK spells it; MinGW-w64 ships the same
// header as eventtoken.h, which a case-sensitive file system does not find under that name.
#pragma once
#include <eventtoken.h>
