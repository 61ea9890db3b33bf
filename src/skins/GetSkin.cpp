#include "skins/GetSkin.h"

#include <cctype>

#include "platform/Events.h"
#include "content/EffectTemplates.h"
#include "feedback/ClickIsOverUI.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "flow/TopAnchor.h"
#include "platform/Features.h"
#include "platform/Log.h"
#include "platform/Pointer.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "skins/SkinData.h"

namespace {
constexpr const char* kClosePicture = "Texture/UI/close";

void ShowChild(SceneObject* item, const char* name, bool shown) {
  if (!item) return;
  if (SceneObject* c = item->findChild(name)) c->setActive(shown);
}

// A text over an element, in a child that lets taps through to the element.
void Caption(SceneObject* element, const std::string& text, float px) {
  SceneObject* c = Scene::Current().CreateObject("caption", element);
  UiElement* ui = c->addUi();
  ui->size = element->ui() ? element->ui()->size : Vec2{100, 40};
  ui->catchesPointer = false;
  ui->color = Color{1, 1, 1, 0};
  TextLabel* label = c->addLabel();
  label->text = text;
  label->size = px;
  label->bold = true;
}

// The item number an interface name stands for, or 0 when it is not a
// plain whole number.
int ItemNumber(const std::string& name) {
  if (name.empty() || name.size() > 6) return 0;
  int v = 0;
  for (char c : name) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The skin models are built y up, facing -z. The preview's own turn
// ((75, 0, 180) for soldiers, (75, 0, 0) for decorations) and the turn of
// its "box" (kept x and z for soldiers, forced to (-80, y, 10) for
// decorations) would show them upside down or tumbling, so the preview copy
// is set right here: a soldier's box starts half a turn about z (head up)
// and y (its face, which points along +z, to the viewer); a decoration's mesh moves to a grandchild of
// the box that undoes the forced tilt, so it spins upright.
void StandUpright(SceneObject* preview, int skintype) {
  SceneObject* box = preview ? preview->findChild("box") : nullptr;
  if (!box) return;
  if (skintype == 1) {
    box->setLocalEulerAngles(Vec3(0, 180, 180));
    return;
  }
  box->setLocalEulerAngles(Vec3(-80, 0, 10));
  MeshRenderer* drawn = box->renderer();
  if (!drawn) return;
  Scene& scene = Scene::Current();
  SceneObject* untilt = scene.CreateObject("untilt", box);
  untilt->setLocalEulerAngles(Vec3(0, 0, -10));
  SceneObject* mesh = scene.CreateObject("upright", untilt);
  mesh->setLocalEulerAngles(Vec3(80, 0, 0));
  MeshRenderer* copy = mesh->addRenderer();
  copy->mesh = drawn->mesh;
  copy->materials = drawn->materials;
  drawn->enabled = false;
}
// The preview models keep the positions and sizes the screen gives them
// under `showitem`; the stage itself is moved and scaled so that the model
// turns large and centred between the title and the tag buttons, seen by the
// skin screen's camera (at (4, 18, -13), size 15). A soldier is small, a
// decoration already twice its size: each gets its own enlargement.
void StagePreview(SceneObject* stage, const Vec3& modelPosition, int skintype) {
  const Vec3 spot(4, 8.6f, -2.0f);  // where the model stands, in the world
  const float scale = skintype == 1 ? 3.0f : 1.6f;
  stage->setLocalScale(Vec3(scale, scale, scale));
  stage->setLocalPosition(spot - modelPosition * scale);
}
}  // namespace

void GetSkin::SetSkin() {
  SkinData& skins = SkinData::GetInstance();
  const int n = skins.GetSkinNum(nowtagtype);
  isunlock.assign(n > 0 ? n : 0, false);
  const auto& limits = skins.GetSkinlimitnum(nowtagtype);
  // Skins unlock by the level reached, so playing an earlier level again
  // locks nothing.
  const int level = PlayerData::GetInstance().getLevelReached();
  ClearList();
  if (!items || !chooselist) {
    Log::Error("GetSkin: no item template or item list; the skin list stays empty");
    ischoose = true;
    return;
  }
  for (int i = 1; i <= n; ++i) {
    SceneObject* item = Scene::Current().Instantiate(items.get(), chooselist.get());
    item->setLocalPosition(Vec3(float((i - 1) % 3 * 300 - 300), float(800 - (i - 1) / 3 * 300), 0));
    item->setName(std::to_string(i));
    itemlist.emplace_back(item);

    nowchoosenum = skins.GetSkin(0, nowtagtype);
    if (i - 1 < static_cast<int>(limits.size()) && level < limits[i - 1]) {
      isunlock[i - 1] = true;
      ShowChild(item, "suo", true);
      // The lock tells from which level the skin may be chosen.
      if (SceneObject* text = item->find("suo/level"))
        if (text->label()) text->label()->text = "Level " + std::to_string(limits[i - 1]);
    } else {
      isunlock[i - 1] = false;
    }
    if (i == nowchoosenum) {
      ShowChild(item, "checkbox", true);
      ShowChild(item, "check", true);
      ChangeShow(nowtagtype, i);
    }
    std::string picture =
        (nowtagtype == 2 ? "Texture/decorateicon/dec" : "Texture/soldiericon/sold") +
        std::to_string(i);
    if (SceneObject* icon = item->findChild("icon")) {
      UiElement* ui = icon->ui() ? icon->ui() : icon->addUi();
      // The renderer draws a missing picture blank and logs its path once;
      // a headless run makes no pictures at all and draws nothing.
      ui->picture = picture;
    }
  }
  ischoose = true;
  Events::Report("skin_list", {{"type", nowtagtype}, {"level", level}, {"inuse", nowchoosenum}});
}

void GetSkin::SetTagPicture(const std::string& name, bool open) {
  SceneObject* button = object()->find("Choose/ChooseTag/" + name);
  if (!button) return;
  UiElement* ui = button->ui() ? button->ui() : button->addUi();
  ui->overridePicture = open ? "Texture/chooseUI/tagground" : "Texture/chooseUI/taggroundclose";
}

void GetSkin::ChooseTag(const std::string& choose) {
  // The first tag shows soldier skins, the second decorations; the third
  // has no skins yet and is never opened.
  if (choose == "tagground1" || choose == "tagground2") {
    nowchoosetag = choose;
    nowtagtype = choose == "tagground1" ? 1 : 2;
    for (const char* tag : {"tagground1", "tagground2", "tagground3"})
      SetTagPicture(tag, tag == choose);
  }
  SetSkin();
}

void GetSkin::Update(float dt) {
  if (showgo) {
    if (SceneObject* box = showgo->findChild("box")) {
      Vec3 e = box->localEulerAngles();
      // Decorations are tilted toward the viewer while they turn.
      float x = nowtagtype == 2 ? -80.0f : e.x;
      float z = nowtagtype == 2 ? 10.0f : e.z;
      box->setLocalEulerAngles(Vec3(x, e.y + dt * rotatespeed, z));
    }
  }
  if (!Pointer::pressed() || !ischoose) return;
  SceneObject* hit = ClickIsOverUI::GetInstance().IsPointerOverUIObject(Pointer::position());
  if (!hit) return;
  const std::string name = hit->name();
  if (name.find("tagground") != std::string::npos) {
    if (name != nowchoosetag && (name == "tagground1" || name == "tagground2")) ChooseTag(name);
    return;
  }
  if (name.find("Close") != std::string::npos) return;  // the button acts by itself
  const int num = ItemNumber(name);
  if (num < 1 || num > static_cast<int>(itemlist.size())) return;
  if (num != nowchoosenum) {
    ChangeShow(nowtagtype, num);
    GetChest(num);
    nowchoosenum = num;
  }
}

void GetSkin::ChangeShow(int skintype, int num) {
  if (showgo) Scene::Current().DestroyImmediate(showgo.get());
  showgo = nullptr;
  std::string path;
  if (skintype == 2)
    path = "Prefabs/DecorateSkin/decskin" + std::to_string(num);
  else if (skintype == 1)
    path = "Prefabs/SoldieSkin/sold" + std::to_string(num);
  else
    return;
  SceneObject* tmpl = Resources::Template(path);
  if (!tmpl || !showitem) return;  // a missing template leaves the preview empty
  SceneObject* model = Scene::Current().Instantiate(tmpl, showitem.get());
  if (nowtagtype == 1) {
    model->setLocalPosition(Vec3(positionx, positiony, positionz));
    model->setLocalEulerAngles(Vec3(75, 0, 180));
    model->setLocalScale(Vec3(4, 4, 4));
  } else {
    model->setLocalPosition(Vec3(6.5f, 12, -8));
    model->setLocalEulerAngles(Vec3(75, 0, 0));
    model->setLocalScale(Vec3(6, 6, 6));
  }
  StandUpright(model, nowtagtype);
  StagePreview(showitem.get(), model->localPosition(), nowtagtype);
  showgo = model;
}

void GetSkin::GetChest(int num) {
  const int p = num - 1;
  if (p < 0 || p >= static_cast<int>(isunlock.size())) return;
  const bool locked = isunlock[p];
  Events::Report("skin_choose", {{"type", nowtagtype}, {"skin", num}, {"locked", locked}});
  const int count = SkinData::GetInstance().GetSkinNum(1);
  for (int i = 0; i < count && i < static_cast<int>(itemlist.size()); ++i) {
    SceneObject* item = itemlist[i].get();
    if (i == p) {
      // The frame follows every tap; the tick and the stored choice only an unlocked skin.
      if (!locked) {
        ShowChild(item, "check", true);
        SkinData::GetInstance().SetSkin(0, num, nowtagtype);
      }
      ShowChild(item, "checkbox", true);
    } else {
      if (!locked) ShowChild(item, "check", false);
      ShowChild(item, "checkbox", false);
    }
  }
}

void GetSkin::ClearList() {
  itemlist.clear();
  if (!chooselist) return;
  for (auto& child : chooselist->children()) Scene::Current().Destroy(child.get());
}

void GetSkin::winclose() {
  if (showitem) showitem->setActive(false);
  if (canvas) canvas->setActive(true);
  GameData& gd = GameData::GetInstance();
  if (camera) {
    camera->setLocalPosition(gd.loadcamerapos);
    if (CameraData* c = camera->camera()) c->orthographicSize = gd.loadcamerasize;
  }
  if (gd.nowmap == 2 && map2)
    map2->setActive(true);
  else if (gd.nowmap == 1 && map)
    map->setActive(true);
  object()->setActive(false);
  Events::Report("skin_close", {{"soldier", SkinData::GetInstance().GetSkin(0, 1)},
                              {"decoration", SkinData::GetInstance().GetSkin(0, 2)}});
}

GetSkin* BuildSkinScreen(SceneObject* skinshop) {
  if (!skinshop) return nullptr;
  Scene& scene = Scene::Current();
  if (!skinshop->ui()) {
    UiElement* panel = skinshop->addUi();
    panel->size = Vec2{4000, 4000};  // covers any screen shape
    panel->color = Color{0.16f, 0.18f, 0.24f, 0.92f};
  }

  // Layout from the top: title and close button, the turning preview (the
  // camera the screen sets puts it a little above the middle), the tag
  // buttons, then the items.
  SceneObject* title = scene.CreateObject("SkinTitle", skinshop);
  UiElement* tu = title->addUi();
  tu->catchesPointer = false;
  tu->size = Vec2{300, 60};
  tu->color = Color{0, 0, 0, 0};
  title->setLocalPosition(Vec3(0, 420, 0));
  title->addComponent<TopAnchor>();
  Caption(title, "Skins", 44);

  SceneObject* choose = scene.CreateObject("Choose", skinshop);
  choose->addUi()->catchesPointer = false;
  choose->ui()->color = Color{0, 0, 0, 0};
  SceneObject* tags = scene.CreateObject("ChooseTag", choose);
  tags->addUi()->catchesPointer = false;
  tags->ui()->color = Color{0, 0, 0, 0};
  tags->setLocalPosition(Vec3(0, -60, 0));
  for (int i = 1; i <= 3; ++i) {
    SceneObject* b = scene.CreateObject("tagground" + std::to_string(i), tags);
    UiElement* ui = b->addUi();
    ui->size = Vec2{150, 60};
    ui->picture = "Texture/chooseUI/taggroundclose";
    ui->overridePicture = i == 1 ? "Texture/chooseUI/tagground" : "Texture/chooseUI/taggroundclose";
    b->setLocalPosition(Vec3(float((i - 2) * 170), 0, 0));
    Caption(b, i == 1 ? "Soldiers" : i == 2 ? "Hats" : "Soon", 26);
  }

  // Items are laid out 300 pixels apart; the list is drawn at half size so
  // three columns fit a phone's portrait width.
  SceneObject* list = scene.CreateObject("chooselist", skinshop);
  list->addUi()->catchesPointer = false;
  list->ui()->color = Color{0, 0, 0, 0};
  list->setLocalPosition(Vec3(0, -580, 0));
  list->setLocalScale(Vec3(0.5f, 0.5f, 1));

  SceneObject* close = scene.CreateObject("CloseBtn", skinshop);
  UiElement* cu = close->addUi();
  cu->size = Vec2{76, 76};
  close->setLocalPosition(Vec3(215, 420, 0));
  close->addComponent<TopAnchor>();
  if (Resources::Has(kClosePicture)) {
    cu->picture = kClosePicture;
    cu->color = Color{1, 1, 1, 1};
  } else {
    cu->color = Color{0.85f, 0.3f, 0.3f, 1};
    Caption(close, "X", 36);
  }

  GetSkin* screen = skinshop->getComponent<GetSkin>();
  if (!screen) screen = skinshop->addComponent<GetSkin>();
  ObjectRef shopRef(skinshop);
  cu->onClick = [shopRef] {
    if (!shopRef) return;
    if (GetSkin* s = shopRef->getComponent<GetSkin>()) s->winclose();
  };
  screen->chooselist = list;
  if (SceneObject* tmpl = Resources::Has(EffectPaths::kSkinItem)
                              ? Resources::Template(EffectPaths::kSkinItem)
                              : nullptr)
    screen->items = tmpl;
  else
    Log::Error("GetSkin: no skin item template \"" + std::string(EffectPaths::kSkinItem) + "\"");
  return screen;
}
