/*
 * Records play and stop requests as plain fields; nothing is drawn or mixed here.
 */
#include "platform/Features.h"

#include "platform/Time.h"

void ParticleEffect::play() {
  playing = true;
  startTime = Time::time();
  ++playCount;
}

void Animator::play(const std::string& name, int layerIndex, float normalized) {
  state = name;
  layer = layerIndex;
  normalizedTime = normalized;
  startTime = Time::time();
  ++playCount;
}

// Calling it while already playing changes only playCount.
void SoundSource::play() {
  playing = true;
  ++playCount;
}

void SoundSource::stop() { playing = false; }
