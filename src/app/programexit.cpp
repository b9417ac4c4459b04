/*
 * Flushes every open C output stream, then ends the process without running exit handlers or
 * destructors.
 */
#include "programexit.h"

#include <cstdio>
#include <cstdlib>

namespace tintwell {

void endProgramProcess(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace tintwell
