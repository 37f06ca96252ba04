// Extension: the class-level helpers of the extension library. The timing and tween helpers are in
// extension_timing.h; further helpers of Extension live in other headers of src/ext and are included
// here, so that callers include this one header.
#pragma once

#include "ext/extension_timing.h"
#include "ext/extension_navigation.h"
#include "ext/extension_objects.h"
#include "ext/extension_presentation.h"
#include "ext/extension_random.h"
#include "ext/extension_vectors.h"
