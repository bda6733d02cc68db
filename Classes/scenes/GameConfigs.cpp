// GameConfigs.cpp: the game tab's rows.
#include "scenes/GameConfigs.h"

#include "data/PlayerSettings.h"
#include "platform/Localization.h"

using PS = PlayerSettings;
using K = game_config_t;

namespace {

// Exact judges a touch at the moment it was taken; frame, at the start of the frame
// that delivers it (the old way, kept so the two can be compared).
std::shared_ptr<Selector> inputTimingChoices() {
  // Runs while game_configs is being initialised, before any screen exists. The texts are
  // therefore only marked for translation here, and buildGameRows translates its copy of them.
  auto choices = std::make_shared<Selector>();
  choices->addParam(PS::INPUT_TIMING_EXACT, N_("正確"));
  choices->addParam(PS::INPUT_TIMING_FRAME, N_("フレーム"));
  // resetAllParams takes this value for the row, so it has to be one of the choices added above.
  choices->setResetValue(PS::INPUT_TIMING_EXACT);
  return choices;
}

}  // namespace

// Row order on screen is table order, and ConfigScene::fillJudgeSeOptions reaches the two judge
// sound rows by position, 3 and 4, so nothing may be inserted before them. Those two start with
// empty selectors, which that method fills. Each SELECTER entry needs a selector, since the
// settings screen uses it without a null check. Raise GAME_CONFIG_COUNT with each added row: too
// many entries do not compile, while too few would leave trailing ones with a null key.
std::array<game_config_t, GAME_CONFIG_COUNT> game_configs = {{
    {PS::SPEED, K::ADJUSTMENT, 0, 10, N_("ノートの速さ"), nullptr},
    {PS::JUDGE_TIMING, K::ADJUSTMENT, -500, 500, N_("判定オフセット"), nullptr},
    {PS::DISPLAY_OFFSET, K::ADJUSTMENT, -500, 500, N_("表示オフセット"), nullptr},
    {PS::JUDGE_SE, K::SELECTER, 0, 1, N_("判定音"), std::make_shared<Selector>()},
    {PS::JUDGE_SE_CHAIN, K::SELECTER, 0, 1, N_("判定音(チェインノート)"), std::make_shared<Selector>()},
    {PS::GAME_BGM_VOLUME, K::ADJUSTMENT, 0, 10, N_("ゲームBGMボリューム"), nullptr},
    {PS::JUDGE_SE_VOLUME, K::ADJUSTMENT, 0, 10, N_("判定音ボリューム"), nullptr},
    {PS::ROAD_DEGREE, K::ADJUSTMENT, 0, 10, N_("レーン傾き"), nullptr},
    {PS::JUDGELINE_POS, K::ADJUSTMENT, 0, 200, N_("判定線位置"), nullptr},
    {PS::VISIBLE_EFFECT, K::CHECK, 0, 1, N_("エフェクト表示"), nullptr},
    {PS::VISIBLE_COMBO, K::CHECK, 0, 1, N_("コンボ表示"), nullptr},
    {PS::VISIBLE_SCORE, K::CHECK, 0, 1, N_("スコア表示"), nullptr},
    {PS::VISIBLE_GAUGE, K::CHECK, 0, 1, N_("ゲージ表示"), nullptr},
    {PS::VISIBLE_JUDGE, K::CHECK, 0, 1, N_("判定表示"), nullptr},
    {PS::VISIBLE_JUDGE_LINE, K::CHECK, 0, 1, N_("判定線表示"), nullptr},
    {PS::VISIBLE_BAR_LINE, K::CHECK, 0, 1, N_("小節・拍線表示"), nullptr},
    {PS::VISIBLE_LANE, K::CHECK, 0, 1, N_("レーン表示"), nullptr},
    {PS::VISIBLE_LANE_EFFECT, K::CHECK, 0, 1, N_("レーンエフェクト表示"), nullptr},
    {PS::VISIBLE_TITLE, K::CHECK, 0, 1, N_("曲名・アーティスト名表示"), nullptr},
    {PS::FULLSCREEN, K::CHECK, 0, 1, N_("ゲーム中 全画面表示"), nullptr},
    {PS::AUTO_VOLUME, K::CHECK, 0, 1, N_("自動音量調節"), nullptr},
    {PS::JUDGE_OFFSET, K::ADJUSTMENT, PS::OFFSET_MIN, PS::OFFSET_MAX, N_("判定タイミング (ms)"), nullptr},
    {PS::VISUAL_OFFSET, K::ADJUSTMENT, PS::OFFSET_MIN, PS::OFFSET_MAX, N_("ノーツ表示タイミング (ms)"), nullptr},
    {PS::HIT_ERROR_METER, K::CHECK, 0, 1, N_("判定ズレメーター表示"), nullptr},
    {PS::INPUT_TIMING, K::SELECTER, 0, 1, N_("入力タイミング"), inputTimingChoices()},
}};
