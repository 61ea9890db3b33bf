#pragma once
// The skin screen: browse soldier skins (type 1) and decoration skins
// (type 2), see which the current level unlocks, turn a preview, and choose
// the one to use (recorded in SkinData). Sits on the screen's object
// ("skinshop"); GameManage::OpenSkin shows it and calls SetSkin; the close
// button (name containing "Close") calls winclose.
//
// Screen children it expects: "Choose/ChooseTag/tagground1".."tagground3"
// (interface images). BuildSkinScreen below makes the whole layout.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/SceneObject.h"

class GetSkin : public ComponentOf<GetSkin> {
 public:
  /// Template of one skin item (children "icon", "checkbox", "check", "suo").
  ObjectRef items;
  /// Parent of the preview model.
  ObjectRef showitem;
  /// Parent of the skin items.
  ObjectRef chooselist;
  /// The level's interface, shown again on close.
  ObjectRef canvas;
  /// The main camera.
  ObjectRef camera;
  /// The two map slot objects.
  ObjectRef map, map2;

  /// Preview turn speed, degrees per second.
  int rotatespeed = 50;
  /// Local position of a soldier-skin preview.
  float positionx = 3.5f, positiony = 10, positionz = -3.5f;
  /// The shown skin items, item 1 first.
  std::vector<ObjectRef> itemlist;
  /// One entry per item; true means locked.
  std::vector<bool> isunlock;
  /// Number of the item last chosen.
  int nowchoosenum = 1;
  /// Name of the open tag button.
  std::string nowchoosetag = "tagground1";
  /// Skin type on show: 1 soldier, 2 decoration.
  int nowtagtype = 1;
  /// The list has been built and taps are handled.
  bool ischoose = false;
  /// The preview model.
  ObjectRef showgo;

  void Update(float dt) override;

  /// Builds the item list for nowtagtype. Called when the screen opens.
  void SetSkin();
  /// Closes the screen and restores the camera and the current map slot.
  void winclose();

  void ChooseTag(const std::string& choose);
  void ChangeShow(int skintype, int num);
  void GetChest(int num);
  void ClearList();

 private:
  void SetTagPicture(const std::string& name, bool open);
};

/// Makes the skin screen's layout under `skinshop` (an interface object):
/// the tag buttons "Choose/ChooseTag/tagground1..3", the item list parent
/// "chooselist", a close button "CloseBtn" bound to winclose, and adds the
/// GetSkin component with items = the item template "Prefabs/UI/skinitem".
/// The caller still sets showitem, canvas, camera, map and map2. Returns the
/// component.
GetSkin* BuildSkinScreen(SceneObject* skinshop);
