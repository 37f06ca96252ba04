/*
 * Linux does not pass this setting on through fork, so the child calls it.
 */
#include "platform/process.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/prctl.h>

#include <csignal>
#endif

namespace engine {

void EndWithParent() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
}

}  // namespace engine
