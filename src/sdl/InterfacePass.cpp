#include "sdl/InterfacePass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sdl/GlProgram.h"

namespace {

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
layout(location = 4) in vec4 aOutline;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
out vec4 vOutline;
void main() {
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
  vOutline = aOutline;
}
)";

// Modes: 0 picture (atlas), 1 distance-field text with an optional outline,
// 2 soft disc (uv 0..1 over the quad).
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
in vec4 vOutline;
uniform sampler2D uPictures;
uniform float uPicturesV;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
  if (vParams.x < 0.5) {
    fragColor = texture(uPictures, vec2(vUv.x, vUv.y * uPicturesV)) * vColor;
  } else if (vParams.x < 1.5) {
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-4);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float edge = vParams.y;
    float outer = smoothstep(edge - w, edge + w, d);
    vec4 c = mix(vOutline, vColor, fill);
    float a = vOutline.a > 0.0 ? c.a * outer : vColor.a * fill;
    fragColor = vec4(c.rgb, a);
  } else {
    float r = length(vUv * 2.0 - 1.0);
    float w = max(fwidth(r), 1e-4);
    float soft = max(vParams.z, w * 1.5);
    float a = 1.0 - smoothstep(1.0 - soft, 1.0, r);
    fragColor = vec4(vColor.rgb, vColor.a * a);
  }
}
)";

}  // namespace

bool InterfacePass::Init(std::string& error) {
  program_ = LinkProgram(kUiVertex, kUiFragment, error);
  if (!program_) return false;
  uScreen_ = gl.GetUniformLocation(program_, "uScreen");
  uPicturesV_ = gl.GetUniformLocation(program_, "uPicturesV");
  gl.UseProgram(program_);
  gl.Uniform1i(gl.GetUniformLocation(program_, "uPictures"), 0);
  gl.Uniform1i(gl.GetUniformLocation(program_, "uFont"), 1);
  gl.UseProgram(0);

  buffer_.Create();
  gl.GenVertexArrays(1, &vao_);
  gl.BindVertexArray(vao_);
  gl.BindBuffer(GL_ARRAY_BUFFER, buffer_.id);
  const GLsizei stride = sizeof(UiVertex);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  gl.EnableVertexAttribArray(1);
  gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
  gl.EnableVertexAttribArray(2);
  gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
  gl.EnableVertexAttribArray(3);
  gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
  gl.EnableVertexAttribArray(4);
  gl.VertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(48));
  gl.BindVertexArray(0);

  pictures_.Init();

  const Font& font = batch_.font();
  gl.GenTextures(1, &fontTex_);
  gl.BindTexture(GL_TEXTURE_2D, fontTex_);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Without a font no text is laid out: what the texture holds then does
  // not matter.
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED,
                GL_UNSIGNED_BYTE, font.loaded() ? font.atlas().data() : nullptr);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void InterfacePass::ScreenRect(const SceneObject& o, Vec2& c, Vec2& s) const {
  Ui::ScreenRect(o, c, s);
  c = {c.x * frame_.uiScale, c.y * frame_.uiScale};
  s = {s.x * frame_.uiScale, s.y * frame_.uiScale};
}

void InterfacePass::Add(const SceneObject& o, float uiRotation) {
  if (!o.activeSelf()) return;
  const float rot = uiRotation + o.localEulerAngles().z;
  if (o.ui()) AddElement(o, *o.ui(), rot);
  if (o.label()) AddLabel(o, *o.label());
  for (const auto& ch : o.children()) Add(*ch, rot);
}

void InterfacePass::AddElement(const SceneObject& o, const UiElement& e, float rotation) {
  Vec2 c, s;
  ScreenRect(o, c, s);
  if (s.x <= 0 || s.y <= 0 || e.color.a <= 0) return;
  const std::string& path = !e.overridePicture.empty() ? e.overridePicture : e.picture;
  PictureAtlas::Rect r = pictures_.White();
  bool picture = false;
  if (!path.empty()) picture = pictures_.Find(path, r);
  // An element with neither picture nor colour of its own that only holds a
  // text is a text box: its rectangle is not painted.
  if (!picture && o.label() && path.empty()) return;
  const float fill = std::clamp(e.fillAmount, 0.0f, 1.0f);
  if (fill <= 0) return;
  UiBatch& batch = e.underWorldLabels ? under_ : batch_;
  // A partly filled image shows the part at its right end, in its own
  // rotated frame: the drag arrow's head sits at the image's right edge, at
  // the finger, and the fill amount is the share of the image between the
  // source building and the finger.
  const float hw = s.x * 0.5f, hh = s.y * 0.5f;
  const float a = rotation * 3.14159265f / 180.0f;
  const float ax = std::cos(a), ay = std::sin(a);
  if (e.fillCapShare > 0 && fill < 1 && r.v1 != r.v0) {
    // The head keeps its proportions at the right end; the shaft before it
    // stretches over what is left of the shown part.
    const float shown = s.x * fill;
    const float aspect = std::fabs((r.u1 - r.u0) / (r.v1 - r.v0));
    const float capFull = e.fillCapShare * aspect * s.y;
    const float cap = std::min(shown, capFull);
    const float uCap = r.u1 - (r.u1 - r.u0) * e.fillCapShare;
    const float uHead = r.u1 - (r.u1 - uCap) * (cap / capFull);
    const float endX = c.x + hw * ax, endY = c.y + hw * ay;
    batch.Quad(endX - ax * cap * 0.5f, endY - ay * cap * 0.5f, cap * 0.5f, hh, rotation, uHead,
               r.v0, r.u1, r.v1, e.color, 0, 0, 0, {0, 0, 0, 0});
    const float shaft = shown - cap;
    if (shaft > 0) {
      const float uShaft = r.u0 + (uCap - r.u0) * 0.5f;
      batch.Quad(endX - ax * (cap + shaft * 0.5f), endY - ay * (cap + shaft * 0.5f), shaft * 0.5f,
                 hh, rotation, uShaft, r.v0, uCap, r.v1, e.color, 0, 0, 0, {0, 0, 0, 0});
    }
    return;
  }
  const float shift = hw * (1 - fill);
  const float cx = c.x + shift * ax, cy = c.y + shift * ay;
  const float u0 = r.u1 - (r.u1 - r.u0) * fill;
  batch.Quad(cx, cy, hw * fill, hh, rotation, u0, r.v0, r.u1, r.v1, e.color, 0, 0, 0,
             {0, 0, 0, 0});
}

void InterfacePass::AddLabel(const SceneObject& o, const TextLabel& l) {
  Vec2 c{0, 0}, s{0, 0};
  float scale = 1;
  if (o.ui()) {
    ScreenRect(o, c, s);
    scale = o.ui()->size.y > 0 ? s.y / o.ui()->size.y : 1;
  } else {
    // A label without a rectangle of its own: place it from its parent's.
    const SceneObject* p = o.parent();
    while (p && !p->ui()) p = p->parent();
    if (p) {
      ScreenRect(*p, c, s);
      scale = p->ui()->size.y > 0 ? s.y / p->ui()->size.y : 1;
    } else {
      c = {frame_.width * 0.5f, frame_.height * 0.5f};
      scale = frame_.uiScale;
    }
    c.x += o.localPosition().x * scale;
    c.y += o.localPosition().y * scale;
    scale *= o.localScale().y;
  }
  const float px = l.size * scale;
  const float lum = 0.3f * l.color.r + 0.59f * l.color.g + 0.11f * l.color.b;
  // Light text gets a thin dark outline so it reads over any background.
  batch_.Text(l.text, px, c.x, c.y, l.color, lum > 0.55f ? std::max(1.0f, px * 0.07f) : 0.0f);
}

void InterfacePass::Draw(UiBatch& labels) {
  std::vector<UiVertex>& ui = batch_.vertices;
  ui.insert(ui.begin(), labels.vertices.begin(), labels.vertices.end());
  ui.insert(ui.begin(), under_.vertices.begin(), under_.vertices.end());
  labels.vertices.clear();
  under_.vertices.clear();
  if (ui.empty()) return;
  gl.UseProgram(program_);
  gl.Uniform2f(uScreen_, float(frame_.width), float(frame_.height));
  gl.Uniform1f(uPicturesV_, pictures_.vScale());
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, pictures_.texture());
  gl.ActiveTexture(GL_TEXTURE1);
  gl.BindTexture(GL_TEXTURE_2D, fontTex_);
  gl.BindVertexArray(vao_);
  buffer_.Upload(GL_ARRAY_BUFFER, ui.data(), ui.size() * sizeof(UiVertex));
  gl.DrawArrays(GL_TRIANGLES, 0, GLsizei(ui.size()));
  ++frame_.stats.drawCalls;
  gl.BindVertexArray(0);
  ui.clear();
}
