// WinSCard, the PC/SC service of Windows.
#pragma once

#include <windows.h>
#include <winscard.h>

// The narrow-character calls: reader names are passed on as UTF-8 / ANSI text.
using PcscReaderState = SCARD_READERSTATEA;
#define CODARVINE_SCARD(call) call##A
