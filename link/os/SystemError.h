// The system's error texts now come from the bottom library; this name stays for the files
// that still include it here.
#pragma once

#include "platform/SystemError.h"
