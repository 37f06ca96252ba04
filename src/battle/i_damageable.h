// Anything that fights: soldiers (their HealthController) and enemies.
#pragma once

namespace GameMechanic {

class IDamageable {
  public:
    virtual ~IDamageable() = default;
    virtual void TakeDamage(int damage) = 0;
    virtual int GetHealth() const = 0;
};

}  // namespace GameMechanic
