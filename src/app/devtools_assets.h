// The loaded assets of the developer test panel and small developer components: filled by LoadDevtoolsAssets (compose_devtools.cpp) and
// read by that subsystem's templates and scene composition. Add members freely.
#pragma once

namespace app {

struct DevtoolsAssets {};

}  // namespace app
