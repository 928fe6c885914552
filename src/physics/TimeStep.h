// The records the dynamics pass between the island and the constraint solvers:
// step lengths and counts, per-body positions and velocities, and the profile
// slots (declared, never filled). Built and discarded inside one solve.
#pragma once

#include <vector>

#include "physics/Vector2.h"

namespace physics {

struct TimeStep {
  float dt = 0.0f;
  float inv_dt = 0.0f;
  float dtRatio = 0.0f;
  int velocityIterations = 0;
  int positionIterations = 0;
  bool warmStarting = false;
};

struct Position {
  Vector2 c;
  float a = 0.0f;
};

struct Velocity {
  Vector2 v;
  float w = 0.0f;
};

struct SolverData {
  Position* positions = nullptr;
  TimeStep step;
  Velocity* velocities = nullptr;
};

struct Profile {
  float step = 0.0f, collide = 0.0f, solve = 0.0f, solveInit = 0.0f, solveVelocity = 0.0f, solvePosition = 0.0f,
        broadphase = 0.0f, solveTOI = 0.0f;
};

}  // namespace physics
