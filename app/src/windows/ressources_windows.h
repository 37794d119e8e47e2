#pragma once

// Identifiers of the program's own resources, shared by the code and the resource scripts
// (windres reads this file through its preprocessor: macros only).
// The application icon: the number Windows itself gives the application's icon (IDI_APPLICATION).
#define OSTREL_ID_ICONE 32512
// The built-in shell page, compressed with Brotli (RCDATA).
#define OSTREL_ID_PAGE_ECRAN 2
