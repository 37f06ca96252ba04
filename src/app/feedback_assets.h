// The loaded assets of sound, visual effects, haptics and cameras: filled by LoadFeedbackAssets (compose_feedback.cpp) and
// read by that subsystem's templates and scene composition. Add members freely.
#pragma once

namespace app {

struct FeedbackAssets {};

}  // namespace app
