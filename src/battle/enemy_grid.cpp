/*
 * Stores one enemy in its grid cell, ignoring indices outside the grid.
 */
#include "battle/enemy_generator.h"
#include "battle/standard_enemy.h"

namespace GameMechanic {

void EnemyGrid::Set(int i, int j, StandardEnemy* e) {
    if (Contains(i, j)) cells_[Index(i, j)] = e;
}

}  // namespace GameMechanic
