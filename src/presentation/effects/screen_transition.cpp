// Screen transitions: the old screen, captured into screenImage, is blended
// away over the new one, as a plain cross-fade or through a grey rule image
// whose darkest regions reveal the new screen first.
#include <algorithm>
#include <string>

#include "catalogue/message_catalogue.h"
#include "data/database/database.h"
#include "data/files/game_paths.h"
#include "data/files/start_paths.h"
#include "data/runtime_services.h"
#include "kit/kit_handles.h"
#include "kit/render/kit_render.h"
#include "runtime/runtime_state.h"
#include "runtime/start_globals.h"

namespace {

constexpr int kRuleImageType = 11;  // System DB: transition rule images
constexpr int kRuleFileField = 0;
// Grey levels over which the rule's border fades.
constexpr int kRuleSoftness = 64;
constexpr int kOpaque = 255;

// Kit images of the screen's size in whole game pixels.
int CreateScreenSizedImage() {
  const int scale = gScreenScale > 0 ? gScreenScale : 1;
  return KitCreateBlankImage(scale * (gScreenWidth / scale), scale * (gScreenHeight / scale), 0);
}

}  // namespace

void RuntimeState::CreateTransitionBuffers() {
  KitDeleteHandle(screenImage);
  KitDeleteHandle(frozenScreenImage);
  screenImage = CreateScreenSizedImage();
  frozenScreenImage = CreateScreenSizedImage();
}

void RuntimeState::LoadTransitionRule(int rule, int frames, int waits) {
  // The running transition keeps its own rule image until it ends.
  if (ruleImage != activeRule && ruleImage >= 1) KitDeleteHandle(ruleImage);
  ruleImage = 0;
  if (rule == kReloadTransitionRule) {
    if (!rulePath.empty()) ruleImage = KitLoadBlendImage(rulePath.c_str());
    return;
  }
  transitionLength = frames;
  transitionWaits = static_cast<uint8_t>(waits);
  if (rule < 0) {
    rulePath.clear();
    ruleIsFade = 1;
    return;
  }
  ruleIsFade = 0;
  const std::string name = gSystemDb.ReadString(kRuleImageType, rule, kRuleFileField);
  if (!IsPathInsideGameFolder(name)) {
    // A name that would leave the game folder loads nothing: the
    // transition fades plainly, as for a missing file.
    ReportRuntimeError(true, LocalizeMessage("エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"), name);
    rulePath.clear();
    ruleImage = -1;
    return;
  }
  rulePath = gPathPrefix + name;
  ruleImage = KitLoadBlendImage(rulePath.c_str());
}

void RuntimeState::StartTransition() {
  transitionPrepared = 0;
  transitionStarted = 1;
  transitionTimer = transitionLength;
  if (activeRule != ruleImage) KitDeleteHandle(activeRule);
  activeIsFade = ruleIsFade;
  activeRule = ruleImage;
  transitionLeft = transitionLength;
  transitionDuration = transitionLength;
}

void RuntimeState::DrawTransition() {
  if (transitionStarted == 0) return;
  KitSetDrawTint(kOpaque, kOpaque, kOpaque);
  if (transitionLeft >= 0 && transitionDuration > 0) {
    // The share of the old screen still shown, 255 at the start.
    const int kept = static_cast<int>(std::clamp<int64_t>(int64_t{transitionLeft} * kOpaque / transitionDuration, 0, kOpaque));
    // A rule image that failed to load (or none) fades plainly.
    if (activeIsFade != 0 || activeRule < 1) {
      KitSetBlendMode(kKitBlendAlpha, kept);
      KitDrawImage(0, 0, screenImage, 0);
    } else {
      KitSetBlendMode(kKitBlendAlpha, kOpaque);
      KitDrawBlendTransition(0, 0, screenImage, 0, activeRule, kOpaque - kept, kRuleSoftness);
    }
    return;
  }
  if (secondPhase != 0) {
    // The first run faded the old screen out over an empty scene; the
    // second fades that screen away over the new scene.
    secondPhase = 0;
    KitCopyScreenToImage(0, 0, gScreenWidth, gScreenHeight, screenImage);
    transitionPrepared = 0;
    transitionStarted = 1;
    transitionTimer = transitionDuration;
    transitionLeft = transitionDuration;
    return;
  }
  transitionStarted = 0;
  activeIsFade = -1;
  if (activeRule != ruleImage) {
    KitDeleteHandle(activeRule);
    activeRule = -1;
  }
}
