// The game's sound clips, synthesised in code (once a process, or read from
// the file the build baked): a soft touch click, a bright capture chime, a
// looping background phrase and four cannon thumps
// ("Music/s_conon_0".."3"). Mono 16-bit at 22050 Hz.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "content/Content.h"
#include "platform/Resources.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Deterministic noise for the cannon's crack; the game's random source is
// kept for the simulation.
struct Noise {
  uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24) * 2.0f - 1.0f;
  }
};

SoundClip Finish(const std::vector<float>& mix, float gain) {
  SoundClip clip;
  clip.sampleRate = kRate;
  clip.samples.resize(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    float v = std::tanh(mix[i] * gain);  // soft limit, never clips hard
    clip.samples[i] = static_cast<int16_t>(std::lround(v * 30000.0f));
  }
  return clip;
}

// Adds a plucked note: sine with a little second harmonic and an
// exponential decay, with a 5 ms attack so it never clicks.
void Note(std::vector<float>& mix, double at, double freq, double length, float amp, double decay) {
  const size_t first = size_t(at * kRate);
  const size_t count = size_t(length * kRate);
  for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
    double t = double(i) / kRate;
    double env = std::min(1.0, t / 0.005) * std::exp(-t * decay);
    double tail = std::min(1.0, (length - t) / 0.02);  // fade the last 20 ms
    double s = std::sin(2 * kPi * freq * t) + 0.25 * std::sin(4 * kPi * freq * t);
    mix[first + i] += float(amp * env * tail * s);
  }
}

double Midi(int n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

SoundClip Touch() {
  std::vector<float> mix(size_t(0.06 * kRate), 0.0f);
  Note(mix, 0, 1320, 0.06, 0.6f, 70);
  return Finish(mix, 1.0f);
}

SoundClip Capture() {
  std::vector<float> mix(size_t(0.7 * kRate), 0.0f);
  // A rising major arpeggio, C6 E6 G6.
  Note(mix, 0.00, Midi(84), 0.5, 0.45f, 7);
  Note(mix, 0.08, Midi(88), 0.5, 0.40f, 7);
  Note(mix, 0.16, Midi(91), 0.54, 0.40f, 6);
  return Finish(mix, 1.1f);
}

// Eight beats at 100 beats per minute: a gentle melody over a bass line,
// ending where it began so that it loops without a seam.
SoundClip Music() {
  const double beat = 0.6;
  const int melody[16] = {72, 76, 79, 76, 74, 77, 81, 77, 72, 76, 79, 84, 83, 79, 77, 74};
  const int bass[4] = {48, 53, 45, 43};
  std::vector<float> mix(size_t(8 * beat * kRate), 0.0f);
  for (int i = 0; i < 16; ++i) Note(mix, i * beat / 2, Midi(melody[i]), beat / 2, 0.22f, 4);
  for (int i = 0; i < 4; ++i) Note(mix, i * 2 * beat, Midi(bass[i]), 2 * beat, 0.3f, 1.2);
  return Finish(mix, 1.0f);
}

// A cannon: a falling low tone with a short burst of filtered noise.
SoundClip Cannon(int variant) {
  const double length = 0.45;
  std::vector<float> mix(size_t(length * kRate), 0.0f);
  const double f0 = 120.0 + 15.0 * variant;
  Noise noise{0x9e3779b9u + uint32_t(variant) * 7919u};
  float lowpass = 0;
  double phase = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    double t = double(i) / kRate;
    double f = f0 * std::exp(-t * 6) + 40;
    phase += 2 * kPi * f / kRate;
    double env = std::min(1.0, t / 0.003) * std::exp(-t * 9);
    lowpass += 0.15f * (noise.next() - lowpass);
    double tail = std::min(1.0, (length - t) / 0.02);
    mix[i] = float((0.8 * std::sin(phase) + 1.2 * lowpass * std::exp(-t * 25)) * env * tail);
  }
  return Finish(mix, 1.2f);
}

}  // namespace

std::vector<std::pair<std::string, SoundClip>>& SoundCache() {
  static std::vector<std::pair<std::string, SoundClip>> clips;
  return clips;
}

void MakeSounds() {
  auto& clips = SoundCache();
  clips.clear();
  clips.emplace_back("Music/touch", Touch());
  clips.emplace_back("Music/occupy", Capture());
  clips.emplace_back("Music/background", Music());
  for (int i = 0; i < 4; ++i) clips.emplace_back("Music/s_conon_" + std::to_string(i), Cannon(i));
}

void LoadSounds() {
  // Synthesised once a process (or read from the file the build baked), and
  // copied into the registry for every new scene.
  if (SoundCache().empty() && !ReadBakedContent()) MakeSounds();
  for (const auto& [path, clip] : SoundCache()) Resources::AddSound(path, clip);
}
