// Runs every live tween and delayed call once per frame, after the timed routines.
#pragma once

namespace engine {

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    // dt is scaled game time, unscaledDt real time; each tween picks one.
    void Update(float dt, float unscaledDt);
};

}  // namespace engine
