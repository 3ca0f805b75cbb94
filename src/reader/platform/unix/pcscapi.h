// pcsc-lite on Linux, the PCSC framework on macOS: the same calls, with one character type for reader names.
#pragma once

#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>

using PcscReaderState = SCARD_READERSTATE;
#define CODARVINE_SCARD(call) call
