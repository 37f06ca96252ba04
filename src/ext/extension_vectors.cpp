/*
 * Adds a two-component vector onto a chosen pair of a three-component vector's axes, and turns
 * axis values into text. The naming function also supplies the text of the warning Add logs when
 * the value names no pair.
 */
#include "ext/extension_vectors.h"

#include <string>

#include "platform/log.h"

const char* Vector3AxisName(Vector3Axis axes) {
    switch (axes) {
        case Vector3Axis::None:
            return "None";
        case Vector3Axis::X:
            return "X";
        case Vector3Axis::Y:
            return "Y";
        case Vector3Axis::Z:
            return "Z";
        case Vector3Axis::XY:
            return "XY";
        case Vector3Axis::XZ:
            return "XZ";
        case Vector3Axis::YZ:
            return "YZ";
        case Vector3Axis::XYZ:
            return "XYZ";
    }
    // Reached only by a value cast from outside the enumeration, since each enumerator returns
    // above.
    return "Unknown";
}

namespace Extension {

engine::Vec3 Add(engine::Vec3 vector, engine::Vec2 addVector, Vector3Axis axes) {
    switch (axes) {
        case Vector3Axis::XY:
            return {vector.x + addVector.x, vector.y + addVector.y, vector.z};
        case Vector3Axis::XZ:
            // The addend's y lands on z here: (1, 2, 3) plus (10, 20) gives (11, 2, 23).
            return {vector.x + addVector.x, vector.y, vector.z + addVector.y};
        case Vector3Axis::YZ:
            return {vector.x, vector.y + addVector.x, vector.z + addVector.y};
        default:
            break;
    }
    engine::Log::Warning(std::string("Vector3Axis.") + Vector3AxisName(axes) +
                         " can not be used with Add: it must name two axes (XY, XZ or YZ)");
    return engine::Vec3(0.0f);
}

}  // namespace Extension
