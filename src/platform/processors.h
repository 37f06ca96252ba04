// How many processors this process may run on: the CPU set it is allowed (taskset, a container's
// cpuset), not the machine's core count. Always at least 1.
#pragma once

namespace engine {

unsigned UsableProcessors();

}  // namespace engine
