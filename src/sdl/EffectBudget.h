#pragma once
// How the effect pass keeps a crowded frame within its budget of pieces:
// every burst keeps its lead piece (its ring or flash) while the budget
// allows, and the small pieces (puffs, drops, sparks, confetti) are thinned
// out evenly over all bursts. No GL here.

#include <algorithm>

struct EffectShare {
  int leads = 0;          // bursts that keep their lead piece
  float smallShare = 1;   // share of every burst's small pieces kept, 0 to 1
};

/// The share for `bursts` bursts with `small` small pieces in all, within
/// `budget` pieces.
inline EffectShare ShareEffectBudget(int bursts, int small, int budget) {
  EffectShare s;
  budget = std::max(budget, 0);
  s.leads = std::clamp(bursts, 0, budget);
  const int left = budget - s.leads;
  s.smallShare = small <= left ? 1.0f : small > 0 ? float(left) / float(small) : 1.0f;
  return s;
}

/// Deals the kept small pieces out to the bursts one after the other, so
/// that their sum stays within the budget however the shares round: burst
/// after burst, Next(n) tells how many of its n small pieces it keeps.
class SmallPieceDealer {
 public:
  explicit SmallPieceDealer(float share) : share_(std::clamp(share, 0.0f, 1.0f)) {}
  int Next(int n) {
    owed_ += double(n) * share_;
    const int keep = std::min(int(owed_) - given_, n);
    given_ += keep;
    return keep;
  }

 private:
  double share_;
  double owed_ = 0;
  int given_ = 0;
};

/// Whether piece `i` of `n` is kept when `keep` of them are, spread evenly
/// over the n (so a burst thinned to half keeps every other spark).
inline bool KeptPiece(int i, int n, int keep) {
  return keep >= n || (keep > 0 && (i + 1) * keep / n > i * keep / n);
}
