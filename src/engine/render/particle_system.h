#pragma once
// A billboard particle emitter: bursts and a steady rate, random lifetime, speed and size,
// gravity, colour and size over each particle's life. It simulates in LateUpdate on scaled
// time, headless too (game code plays and stops effects and may read them back), and draws as
// camera-facing soft discs. Particles live in world space: moving the emitter leaves the ones
// already out where they are.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ramp.h"

namespace eh::render {

struct Particle {
  vec3 position;       // [m] world
  vec3 velocity;       // [m/s]
  float age = 0;       // [s]
  float lifetime = 1;  // [s]
  float size = 0.2f;   // [m] start size; SizeOf gives the current one
  glm::vec4 color{1};  // start colour; ColorOf gives the current one
};

struct ParticleBurst {
  float time = 0;  // [s] into each cycle [Limit: 0..duration]
  int count = 10;  // particles [Limit: >= 0]
};

class ParticleSystem : public Component {
 public:
  enum class Blend { Alpha, Additive };

  // --- authored
  float duration = 1;       // [s] one emission cycle [Limit: > 0]
  bool looping = true;      // a new cycle follows each one; otherwise emission stops after one
  bool playOnAwake = true;  // plays each time it becomes enabled and active
  float rateOverTime = 10;  // [1/s] particles emitted per second while playing [Limit: >= 0]
  std::vector<ParticleBurst> bursts;
  glm::vec2 startLifetime{1, 1};    // [s] random in [x, y] [Limit: > 0]
  glm::vec2 startSpeed{1, 2};       // [m/s] random in [x, y]
  glm::vec2 startSize{0.2f, 0.3f};  // [m] random in [x, y] [Limit: >= 0]
  glm::vec4 startColor{1};          // display RGBA
  float gravity = 0;                // [m/s^2] downward pull; negative rises (smoke, embers)
  float drag = 0;                   // [1/s] share of the speed lost per second [Limit: >= 0]
  float spreadAngle = 25;           // [degrees] half-angle of the cone of directions around the
                                    // object's up (+y) axis; 180 sends them all around
  float radius = 0;                 // [m] particles start inside a ball of this radius
  Gradient colorOverLife;           // times startColor over the life (no keys: unchanged)
  Curve sizeOverLife;               // times the start size over the life (no keys: unchanged)
  int maxParticles = 256;           // [Limit: 1..100000] further emissions are dropped
  Blend blend = Blend::Alpha;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // --- operations
  // Starts a cycle from its beginning; does nothing while already playing.
  void Play();
  // Stops emitting; the particles out finish their lives, unless `clear` removes them now.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  // Advances the effect by `seconds` of its own time (LateUpdate calls it with deltaTime).
  void Simulate(float seconds);

  bool isPlaying() const { return playing_; }
  // Playing, or particles still out.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  float cycleTime() const { return cycleTime_; }  // [s] into the current cycle
  const std::vector<Particle>& particles() const { return particles_; }
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

 private:
  friend class RenderWorld;
  void EmitOne();
  void FireBurstsUpTo(float time);

  std::vector<Particle> particles_;
  std::vector<bool> burstFired_;
  float cycleTime_ = 0;
  float emitDebt_ = 0;  // fraction of a particle owed by the rate
  bool playing_ = false;
  int32_t slot_ = -1;
};

}  // namespace eh::render
