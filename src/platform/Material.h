#pragma once
// Materials and a renderer's list of them.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Math.h"

/// A material: a named bundle of colour properties. Copying the properties of
/// one material into another (copyPropertiesFrom) keeps the target's identity.
struct Material {
  std::string name;
  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};
  std::string texture;  // picture resource path, or empty
  float glossiness = 0.2f;

  void copyPropertiesFrom(const Material& other) {
    color = other.color;
    emission = other.emission;
    texture = other.texture;
    glossiness = other.glossiness;
    name = other.name;
  }
};

/// A renderer's materials. Nearly every renderer has one, the one the game
/// dyes: it is kept in place, so that copying a renderer (every soldier,
/// shell and tile made from a template) asks the heap for nothing; any
/// further ones go to a list beside it.
class MaterialList {
 public:
  MaterialList() = default;
  MaterialList(std::initializer_list<Material> list) { *this = list; }
  MaterialList& operator=(std::initializer_list<Material> list) {
    clear();
    for (const Material& m : list) push_back(m);
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Material& operator[](size_t i) { return i == 0 ? first_ : more_[i - 1]; }
  const Material& operator[](size_t i) const { return i == 0 ? first_ : more_[i - 1]; }
  void push_back(const Material& m) {
    if (size_ == 0)
      first_ = m;
    else
      more_.push_back(m);
    ++size_;
  }
  void clear() {
    first_ = Material();
    more_.clear();
    size_ = 0;
  }

 private:
  size_t size_ = 0;
  Material first_;
  std::vector<Material> more_;
};
