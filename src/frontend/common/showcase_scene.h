// A small scene of engine components only (camera, coloured and outlined shapes, world labels, a
// particle burst, an interface with a button, a slider and a radial fill), for looking at the desktop
// renderer and its input without the game, and for the front end's tests.
#pragma once

namespace engine {
class Scene;
}

namespace frontend {

// Builds the scene into the runtime's active scene. Clicking a shape logs "Showcase shape clicked: NAME";
// the button logs "Showcase button clicked" and makes the shapes spin.
void BuildShowcaseScene(engine::Scene& scene);

}  // namespace frontend
