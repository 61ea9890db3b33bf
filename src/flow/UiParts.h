#pragma once
// The building blocks of the game's screens: interface elements, text
// labels and buttons, made under an interface parent at a local position
// in layout pixels (from the parent's centre; the layout is 540 by 960).
// A picture that the content did not load (a run without interface
// pictures) is left out, and the element is drawn as a plain rectangle.

#include <functional>
#include <string>

#include "platform/Engine.h"

namespace UiParts {
/// A plain element that does not take taps.
SceneObject* Element(const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                     const char* picture = nullptr);
/// A bold text label (a text box: its rectangle is not painted).
SceneObject* Label(const std::string& name, SceneObject* parent, Vec2 pos, const std::string& text,
                   float size, Color color = {1, 1, 1, 1});
/// A button with a text; the tap calls onClick.
SceneObject* Button(const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size,
                    const std::string& text, std::function<void()> onClick,
                    Color color = {0.2f, 0.6f, 0.95f, 1});
/// A round icon button (the pause button, the settings gear).
SceneObject* IconButton(const std::string& name, SceneObject* parent, Vec2 pos, float size,
                        const char* picture, std::function<void()> onClick);
/// A backdrop over any screen shape that takes every tap outside what lies
/// on it; a tap on it calls onClick when given.
SceneObject* Backdrop(const std::string& name, SceneObject* parent, Color color,
                      std::function<void()> onClick = {});

/// Shows or hides an object that may be gone.
inline void Show(const ObjectRef& o, bool shown) {
  if (o) o->setActive(shown);
}
/// Shown in the hierarchy (and not gone).
inline bool Shown(const ObjectRef& o) { return o && o->activeInHierarchy(); }

inline constexpr const char* kButtonPicture = "Texture/UI/button";
inline constexpr const char* kPanelPicture = "Texture/UI/panel";
}  // namespace UiParts
