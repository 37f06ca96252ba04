/*
 * Negates an int when one random draw falls strictly below the given probability.
 */
#include "ext/number_ext.h"

#include "platform/random.h"

namespace CorvaneExtensionMethods {

int IntExt::WithRandomSign(int value, float negativeProbability) {
    return engine::Random::Value() < negativeProbability ? -value : value;
}

}  // namespace CorvaneExtensionMethods
