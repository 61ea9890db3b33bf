#include "sdl/LabelPass.h"

#include <algorithm>
#include <cmath>

#include "sdl/RenderMath.h"

void LabelPass::Add(const SceneObject& o, const TextLabel& l) {
  if (!frame_.haveCamera || l.text.empty()) return;
  const Vec3 p = o.position();
  const V4 clip = MulPoint(frame_.viewProj, p);
  const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1.0f;
  const float nx = clip.x / w, ny = clip.y / w, nz = clip.z / w;
  if (nx < -1.1f || nx > 1.1f || ny < -1.1f || ny > 1.1f || nz < -1 || nz > 1) return;
  const float sx = (nx + 1) * 0.5f * frame_.width, sy = (ny + 1) * 0.5f * frame_.height;
  // Troop counts keep a readable size however far the camera zooms out for a
  // big map, and never grow into banners on a small one.
  float px = l.size * o.lossyScale().y * frame_.worldToPixels;
  px = std::clamp(px, 20.0f * frame_.uiScale, 44.0f * frame_.uiScale);
  // A soft shadow and a firm dark outline keep the count readable over any
  // roof, tile or soldier without hiding the building under it.
  const float tw = batch_.font().Measure(l.text, px);
  batch_.Disc(sx, sy - px * 0.06f, std::max(tw * 0.5f + px * 0.2f, px * 0.5f),
              {0.02f, 0.03f, 0.06f, 0.22f * l.color.a}, 0.6f);
  batch_.Text(l.text, px, sx, sy, l.color, std::max(1.5f, px * 0.12f));
  ++frame_.stats.labels;
}
