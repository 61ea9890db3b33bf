#pragma once
// Tuning values of the loaded level (growth speed and troop limit per kind
// of building), the boss doll's pause flags, which map slot holds the level,
// and the camera offsets the camera sequences carry from one build to the next.
//
// Kind index: 0 forts, 1 the player's buildings, 2 every other building.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Math.h"

class SceneObject;

class GameData {
 public:
  static GameData& GetInstance();
  static void ResetInstance();

  /// Troops per second of growth, per kind index (level file value + 1).
  std::array<float, 3> riseSpeed{0, 0, 0};
  /// Troop limit per kind index.
  std::array<float, 3> numLimit{0, 0, 0};
  /// Map slot of the current level: 1 or 2 (0 before the game starts).
  int nowmap = 0;
  /// Added to the camera's z by the next camera fit (world units).
  float cameraaddz = 0;
  /// Added to the camera's orthographic size by the next camera fit.
  float cameraaphicSize = 0;
  /// Camera position and size saved when the skin screen opens.
  Vec3 loadcamerapos{0, 0, 0};
  float loadcamerasize = 0;
  /// Boss doll's laser: soldiers halt, halted soldiers are removed, AI pauses.
  bool isstop = false;
  bool isdes = false;
  bool stopai = false;

  void SetStopAI(bool on_off) { stopai = on_off; }
  bool GetStopAI() const { return stopai; }
  void SetIsStop(bool on_off) { isstop = on_off; }
  bool GetIsStop() const { return isstop; }
  void SetIsDes(bool on_off) { isdes = on_off; }
  bool GetIsDes() const { return isdes; }
  void SetNowmap(int num) { nowmap = num; }
  int GetNowmap() const { return nowmap; }

  void SetLoadCamera(const Vec3& vector, float ldcam) {
    loadcamerapos = vector;
    loadcamerasize = ldcam;
  }
  Vec3 GetLoadCamerapos() const { return loadcamerapos; }
  float GetLoadCamerasize() const { return loadcamerasize; }

  /// Adds num1 to cameraaddz and num2 to cameraaphicSize (it never sets).
  void SetCamera(float num1, float num2) {
    cameraaddz += num1;
    cameraaphicSize += num2;
  }
  /// cameraaddz for 1, cameraaphicSize for every other value.
  float GetCamera(int num) const { return num == 1 ? cameraaddz : cameraaphicSize; }

  /// Copies rise[0..2] into riseSpeed and limit[0..2] into numLimit.
  void SetRise(const float* rise, const float* limit);
  void SetRise(const std::array<float, 3>& rise, const std::array<float, 3>& limit) {
    SetRise(rise.data(), limit.data());
  }
  /// Element at kind index num; 0 outside 0..2.
  float GetRiseSpeed(int num) const;
  float GetNumLimit(int num) const;

  /// Copies the properties of the material at resource path `path` into the
  /// first material of go's renderer (the object keeps its own material).
  /// Does nothing when go has no renderer or material or the path is unknown.
  void ChangeMeshRender(SceneObject* go, std::string_view path);

 private:
  static std::unique_ptr<GameData> instance;
};
