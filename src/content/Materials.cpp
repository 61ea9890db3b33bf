// Camp and tile colours. The five camps keep apart for the common kinds of
// colour-vision deficiency: the player blue, opponent 1 vermillion orange,
// opponent 2 yellow, opponent 3 purple, the forts neutral grey. Dyed and
// held ground tiles are lighter tints of the same colours.

#include <string>

#include "content/Content.h"
#include "platform/Resources.h"

namespace {

Color Hex(unsigned rgb) {
  return Color{static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
               static_cast<float>(rgb & 0xff) / 255.0f, 1};
}

// Mixes a colour toward white by t (0 keeps it, 1 is white).
Color Tint(Color c, float t) {
  return Color{c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, 1};
}

void Add(const std::string& path, Color color, Color emission = Color{0, 0, 0, 1}, float gloss = 0.2f) {
  Material m;
  m.name = path;
  m.color = color;
  m.emission = emission;
  m.glossiness = gloss;
  Resources::AddMaterial(path, m);
}

}  // namespace

void LoadMaterials() {
  const Color fort = Hex(0x8A8F98);
  const Color camps[4] = {Hex(0x2D7FF9), Hex(0xE8590C), Hex(0xF2C80F), Hex(0x6A1B9A)};
  const char* campNames[4] = {"Our", "Enemy1", "Enemy2", "Enemy3"};

  // Building models, by holder.
  Add("Material/Fort", fort);
  for (int i = 0; i < 4; ++i) Add(std::string("Material/") + campNames[i], camps[i]);
  // The lost level's grey-out.
  Add("Material/Fail", Hex(0x4B4D52));

  // Soldiers ("Material/zidan_0" + camp number; 0 the forts) and shells (01..04).
  Add("Material/zidan_00", fort);
  for (int i = 0; i < 4; ++i) Add("Material/zidan_0" + std::to_string(i + 1), camps[i], Color{0, 0, 0, 1}, 0.4f);

  // Dyed tiles: Round0 unheld or fort, Round1..4 the player and opponents.
  const Color unheld = Hex(0xD8D3C4);
  Add("Material/Round0", Tint(fort, 0.45f));
  for (int i = 0; i < 4; ++i) Add("Material/Round" + std::to_string(i + 1), Tint(camps[i], 0.45f));

  // Starting tiles: the same tints for held cells, a sandy neutral for the rest.
  Add("Material/Tile/Ground", unheld);
  for (int i = 0; i < 4; ++i) Add(std::string("Material/Tile/") + campNames[i], Tint(camps[i], 0.45f));

  // Map pieces and the highlight.
  Add("Material/Wall", Hex(0x5E6470));
  Add("Material/Plate", Hex(0x33413A));
  Add("Material/Light", Hex(0xFFF3B0), Hex(0xFFE066));
}
