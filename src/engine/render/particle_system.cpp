/*
 * Runs a particle emitter on the CPU. LateUpdate passes the frame time to Simulate, which first
 * ages and moves the particles out, then emits by rate and bursts for the same stretch of time.
 * All emission goes through EmitOne, which enforces the cap. Play resets the cycle state that
 * Simulate advances.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/render_world.h"

namespace eh::render {
namespace {
constexpr float kMinSpan = 1e-3f;  // [s] shortest cycle or life taken, so nothing divides by zero
}

void ParticleSystem::Awake() {
  // Evaluate walks the keys assuming ascending t; keys changed after Awake are not sorted again.
  colorOverLife.Sort();
  sizeOverLife.Sort();
}

void ParticleSystem::OnEnable() {
  RenderWorld::Of(scene()).Add(*this);
  if (playOnAwake) {
    Clear();
    // Play returns early while playing, so the flag is dropped first to force a fresh cycle on
    // re-enable.
    playing_ = false;
    Play();
  }
}

void ParticleSystem::OnDisable() { RenderWorld::Of(scene()).Remove(*this); }

void ParticleSystem::LateUpdate() { Simulate(time().deltaTime); }

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  burstFired_.assign(bursts.size(), false);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= std::clamp(maxParticles, 1, 100000)) return;
  Random& r = random();
  const Transform& t = transform();
  const float spread = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
  // Uniform over the spherical cap around +y.
  const float cosTheta = r.Range(std::cos(spread), 1.0f);
  // The cosine is drawn evenly because equal steps of it cover equal areas of the sphere; 180
  // degrees gives the full range -1 to 1. The max guards the root against rounding below zero.
  const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
  const float phi = r.Range(0.0f, 6.2831853f);
  const vec3 local{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
  Particle p;
  p.position = t.position() + (radius > 0 ? r.InsideUnitSphere() * radius : vec3(0));
  p.velocity = t.rotation() * local * r.Range(startSpeed.x, startSpeed.y);
  p.lifetime = std::max(r.Range(startLifetime.x, startLifetime.y), kMinSpan);
  p.size = std::max(r.Range(startSize.x, startSize.y), 0.0f);
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::FireBurstsUpTo(float time) {
  if (burstFired_.size() != bursts.size()) burstFired_.assign(bursts.size(), false);
  for (size_t i = 0; i < bursts.size(); ++i) {
    if (!burstFired_[i] && bursts[i].time <= time) {
      burstFired_[i] = true;
      Emit(std::max(bursts[i].count, 0));
    }
  }
}

void ParticleSystem::Simulate(float seconds) {
  // Written as a negation so that NaN is rejected along with negative times.
  if (!(seconds >= 0)) return;
  // Age and move what is out.
  const float keep = std::max(0.0f, 1 - std::max(drag, 0.0f) * seconds);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += seconds;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so that one is still processed in this
      // pass. Order in the list is not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity.y -= gravity * seconds;
    p.velocity *= keep;
    p.position += p.velocity * seconds;
    ++i;
  }
  // Comes after the ageing loop, so particles already out finish their lives once emission has
  // stopped.
  if (!playing_) return;
  // Then emit for this stretch of the cycle, wrapping into the next cycles when looping.
  const float length = std::max(duration, kMinSpan);
  float left = seconds;
  // Each pass runs to the end of the time or of the cycle. With length 1, cycleTime_ 0.9 and 0.3 s
  // to spend, it steps 0.1, wraps, then steps 0.2.
  while (playing_) {
    const float step = std::min(left, length - cycleTime_);
    cycleTime_ += step;
    left -= step;
    emitDebt_ += std::max(rateOverTime, 0.0f) * step;
    // Whole particles are emitted and the fraction carried over: at 10 per second and 0.016 s
    // steps, the seventh step reaches 1.12, emits one and keeps 0.12.
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Emit(due);
    FireBurstsUpTo(cycleTime_);
    if (cycleTime_ < length) break;
    if (!looping) {
      playing_ = false;
      break;
    }
    cycleTime_ = 0;
    burstFired_.assign(bursts.size(), false);
    // Bursts at time 0 go off at the wrap itself, even when no time is left for another pass.
    FireBurstsUpTo(0);
    if (left <= 0) break;
  }
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
  return p.color * colorOverLife.Evaluate(p.age / p.lifetime, glm::vec4(1));
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return p.size * sizeOverLife.Evaluate(p.age / p.lifetime, 1.0f);
}

}  // namespace eh::render
