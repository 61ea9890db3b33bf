/*
 * Makes screen parts on one base: Element creates the object with its rectangle, and Label,
 * Button, IconButton and Backdrop call it and then change what differs. Element turns pointer
 * catching off, so the parts that take taps must turn it back on after the call.
 */
#include "flow/UiParts.h"

namespace UiParts {

SceneObject* Element(const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                     const char* picture) {
  SceneObject* o = Scene::Current().CreateObject(name, parent);
  UiElement* ui = o->addUi();
  ui->size = size;
  if (picture && Resources::Has(picture)) ui->picture = picture;
  ui->catchesPointer = false;
  o->setLocalPosition(Vec3(pos.x, pos.y, 0));
  return o;
}

SceneObject* Label(const std::string& name, SceneObject* parent, Vec2 pos, const std::string& text,
                   float size, Color color) {
  // The box is 480 wide whatever the text, and its height follows the font: size 30 gives 42.
  SceneObject* o = Element(name, parent, pos, Vec2{480, size * 1.4f});
  TextLabel* label = o->addLabel();
  label->text = text;
  label->size = size;
  label->color = color;
  label->bold = true;
  o->ui()->color = Color{0, 0, 0, 0};
  return o;
}

SceneObject* Button(const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                    const std::string& text, std::function<void()> onClick, Color color) {
  SceneObject* o = Element(name, parent, pos, size, kButtonPicture);
  o->ui()->catchesPointer = true;
  o->ui()->color = color;
  o->ui()->onClick = std::move(onClick);
  TextLabel* label = o->addLabel();
  label->text = text;
  // The text scales with the button's height: a button 60 high gets size 27.
  label->size = size.y * 0.45f;
  label->bold = true;
  return o;
}

SceneObject* IconButton(const std::string& name, SceneObject* parent, Vec2 pos, float size,
                        const char* picture, std::function<void()> onClick) {
  SceneObject* o = Element(name, parent, pos, Vec2{size, size}, picture);
  o->ui()->catchesPointer = true;
  o->ui()->onClick = std::move(onClick);
  return o;
}

SceneObject* Backdrop(const std::string& name, SceneObject* parent, Color color,
                      std::function<void()> onClick) {
  // Centred on the parent, it reaches 2000 layout pixels to each side, far past the 540 by 960
  // layout.
  SceneObject* o = Element(name, parent, Vec2{0, 0}, Vec2{4000, 4000});
  o->ui()->color = color;
  o->ui()->catchesPointer = true;
  // A tap that lands on the backdrop goes no further, whether or not it
  // does anything.
  o->ui()->onClick = onClick ? std::move(onClick) : [] {};
  return o;
}

}  // namespace UiParts
