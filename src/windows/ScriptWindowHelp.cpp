/*
 * Shows the game's help as numbered pages with a tab for each and arrows to the neighbouring ones.
 * Tabs, arrows and SetData all end in OnClick, which alone changes help_type, the text, the scroll
 * height, the tab colours and the visibility of the arrows. OnClose just hides the window, so
 * help_type survives and the next SetData opens the page last read.
 */
#include "windows/ScriptWindowHelp.h"

#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Input.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WindowKeys.h"
#include "presentation/AudioManager.h"
#include "presentation/ButtonExtension.h"

#include <algorithm>

namespace {
// Indexed by page number, like PAGES below; the same number names the tab object and is cast to
// eHelpType. The two tables must keep the same order, and a new page needs an entry in both, since
// a slot left null can't be turned into a std::string.
const char* const CAPTIONS[ScriptWindowHelp::PAGE_COUNT] = {
    "ゲーム", "敵", "フィールド", "ボール", "EXP", "ランキング", "オプション", "オフライン", "データ消失", "最後に"};

// Each page opens with a heading in a warm brown dark enough to read at 4.5 : 1 on the page.
const char* const PAGES[ScriptWindowHelp::PAGE_COUNT] = {
    "<color=#805A30><size=35>☑ "
    "ゲームについて</size></"
    "color>"
    "\n「ソラノタマ」を遊んでいただきありがとうございます！\n\nこのゲームの簡単な説明です。\n・画面をタップすることで、"
    "ボールを1つ落下させることができます。\n・同じボールを2つくっつけることで、ボールが１段階大きくなり、敵を攻撃するこ"
    "とができます。\n・敵のHPを0にすることで、次のステージに進むことができます。\n\n実際プレイしてみたらどんなゲームか"
    "すぐに分かると思います。\nまずは気軽に遊んでみてください。",
    "<color=#805A30><size=35>☑ "
    "敵について</size></"
    "color>"
    "\n各ステージには敵が1体ずつ出現します。\n敵には「あと5」のような表記で、行動までの残りターン数が表示されています。"
    "\n残りターン数はボールを1つ落とすごとに1つ減り、0になると敵が行動してきます。\n\n敵の行動は2種類あります。\n1."
    "攻撃：敵の攻撃力に応じて直接ダメージをダメージを受けます。\n2."
    "照準：フィールド上のボール1つをロックオンします。\n\nロックオンされたボールはカウントが10にセットされます。\nカウ"
    "ントは1ターン進むごとに1つずつ減っていきます。\nカウントが0になると、敵がそのボールを弾幕に変換して攻撃してきます"
    "。\n受けるダメージは敵の攻撃力とボールの大きさによって決まります。\n敵を倒すと弾幕に変換されたボールや、ロックされ"
    "ている画面上のボールは全てリセットされます。\n\n敵の攻撃を食らってHPが0になってしまうとゲームオーバーです。\nゲー"
    "ムオーバーになっても動画広告を見ることで、一度だけコンティニューできます。\nコンティニューすると、触れたボールを全"
    "て消すことの出来る貫通ボールを1発だけ放つことができます。\n\nまた、敵は5Fごとに中ボス、10Fごとに大ボスが出現します"
    "。\nボスは通常の敵より強いので、心して戦いましょう。",
    "<color=#805A30><size=35>☑ "
    "フィールドについて</size></"
    "color>"
    "\n遊んでいるとフィールド上にボールが積み上がっていきます。\nボールの中心部分が赤いラインを超えてしまうとボールがロ"
    "ックオンされ、カウントが1にセットされます。\n次のターンで0になり、敵が弾を弾幕に変換して攻撃してきます。\n攻撃を食"
    "らう前に敵を倒すことができれば、弾幕攻撃を避けることもできます。",
    "<color=#805A30><size=35>☑ "
    "ボールについて</size></"
    "color>"
    "\nボールは全部で10種類あります。\n一番大きいボールを2つくっつけると、ボールが消滅してEXPが大量に手に入ります。\n\n"
    "また、ボールには特定のアイテムが含まれていることがあります。\n・ハート：ボールの大きさに応じてHPを回復します。\n・"
    "点：ボールの大きさに応じてEXPを獲得できます。\n・爆弾：そのボール以下の大きさの全てのボールで攻撃します。",
    "<color=#805A30><size=35>☑ "
    "EXPについて</size></"
    "color>"
    "\n敵を倒したり、点が含まれたボールを消すことでEXPを獲得することができます。\nEXPは一定数貯まることで、最大HPを上昇"
    "させることができます。\n\nまた、EXPは10Fごとの大ボスを倒す度に、1つあたりの価値が増えていきます。",
    "<color=#805A30><size=35>☑ "
    "ランキングについて</size></"
    "color>"
    "\nオプション画面の「ランキングを見る」もしくは、リザルト画面の金色のトロフィーアイコンをタップすることでランキング"
    "画面が表示されます。\nランキングでは世界中のプレイヤーと、到達ステージを競い合うことができます。\n\nランキングは全"
    "部で3種類あります。\n・前日のランキング\n・今日のランキング\n・総合ランキング\n\nまた、データを改ざんしたり、時間"
    "を変更したり、不正なツールを使ったり、悪意のある名前をつけたり、その他悪質な遊び方だと判断した場合は、ランキングか"
    "ら削除されることがあります。\n\nランキングの公正な環境を守るために、ご協力をお願いいたします。",
    "<color=#805A30><size=35>☑ "
    "オプションについて</size></"
    "color>"
    "\n画面上部の歯車アイコンをタップすると、オプション画面が表示されます。\nオプションでは各種設定の変更、データの確認"
    "などができます。\n\n・名前　→　ランキングに登録される名前を変更できます。\n・効果音　→　効果音の音量を調整できます"
    "。\n・BGM　→　BGMの音量を調整できます。\n\nその他各種ボタンや、ボールの種類の確認ができます。\n端末を機種変更した"
    "場合のデータ引継ぎなどもこの画面から行うことができます。",
    "<color=#805A30><size=35>☑ "
    "オフラインについて</size></"
    "color>"
    "\nこのゲームはオフラインでも起動して遊ぶことができます。\nただし一部機能に制限がかかります。\n・各種動画ボーナス\n"
    "・Twitterシェア\n・レビュー\n・ランキング\n・自動バックアップ\n・機種変更のデータ引継ぎ\nなどが使えなくなります。"
    "\n\n特に自動バックアップ機能が働いていないと、データが消えてしまった場合に復元できない可能性があります。\n万が一に"
    "備えてできるだけオンラインでプレイすることをオススメします。",
    "<color=#805A30><size=35>☑ "
    "データ消失について</size></"
    "color>"
    "\nデータ保存中に強制終了したり、アップデート直後だったり、何かのタイミングでデータが消えてしまう場合があります。\n"
    "また「しばらく使用していないアプリをクリーンアップする」に近い機能が実行されることで内部データが消えてしまうことも"
    "あります。\n\n対策として\n・定期的にオンラインで起動しておく（サーバーに自動バックアップさせる）\n・しばらく起動し"
    "ない場合は引継ぎアカウントを発行してメモしておく\nなどをお願いします。\n\nもし、データが消えてしまった場合は、開発"
    "者までご連絡ください。\nサーバーにバックアップデータが残っていないか確認いたします。\n※オプション画面から「メール"
    "で問い合わせ」、もしくはX(旧Twitter)のDMなどでご連絡ください。",
    "<color=#805A30><size=35>☑ "
    "最後に</size></"
    "color>"
    "\nこのゲームを遊んでいただき本当にありがとうございます！\n\nもし楽しんでもらえてたら\nレビューや感想を書いてもらえ"
    "ると嬉しいです。\n作者の次回作へのモチベーションになります！\n\nそれでは、引き続き「ソラノタマ」を楽しんでください"
    "！\n"};

// Guards the table lookups: -1 and PAGE_COUNT itself both fail.
bool IsPage(int type)
{
  return type >= 0 && type < ScriptWindowHelp::PAGE_COUNT;
}
} // namespace

std::string ScriptWindowHelp::GetCaption(int type)
{
  return IsPage(type) ? CAPTIONS[type] : "";
}

// A number outside the table gives an empty text instead of reading past its end.
std::string ScriptWindowHelp::GetPageText(int type)
{
  return IsPage(type) ? PAGES[type] : "";
}

namespace {
constexpr float HELP_TAB_GREY = 0.8f;
} // namespace

void ScriptWindowHelp::Awake()
{
  DisplayObject* root = GetObject();
  image_window = Layout::Require<Image>(root, "image_window");
  scroll_rect = Layout::Require<ScrollView>(root, "scroll_rect");
  text_help = Layout::Require<Text>(scroll_rect->GetObject(), "text_help");
  button_left = Layout::Require<Button>(root, "button_left");
  button_right = Layout::Require<Button>(root, "button_right");
  button_close = Layout::Require<Button>(root, "button_close");
  for (int i = 0; i < PAGE_COUNT; ++i) {
    // Binds "button_tab0", "button_tab1" and so on in page order, so a tab's index in button_list
    // is its page number.
    Button* tab = Layout::Require<Button>(root, "button_tab" + std::to_string(i));
    button_list[i] = tab;
    Layout::Require<Text>(tab->GetObject(), "Text")->SetText(CAPTIONS[i]);
    // i is captured by value, so each tab keeps its own page number after the loop has ended.
    tab->AddOnClick([this, i] { OnClick(i, true); });
  }
  button_left->AddOnClick([this] { OnMove(0); });
  button_right->AddOnClick([this] { OnMove(1); });
  button_close->AddOnClick([this] { OnClose(true); });

  // Relative moves of 10 and, for the right arrow, -10 make the two swing as mirror images around
  // the places the layout gives them. The loops are started once and go on while an arrow is
  // hidden.
  Tweens::DOLocalMoveX(button_left->GetObject(), 10.0f, 0.6f).SetRelative().SetLoops(-1, eLoopType::TYPE_YOYO);
  WindowKeys::Add(root, [this](eKey key) -> Button* {
    switch (key) {
    case eKey::TYPE_ESCAPE: return button_close;
    // An arrow key works only while its button is active. This keeps the keys within the pages as
    // well, since OnClick hides the left button on the first page and the right one on the last.
    case eKey::TYPE_LEFT: return button_left->GetObject()->IsActiveSelf() ? button_left : nullptr;
    case eKey::TYPE_RIGHT: return button_right->GetObject()->IsActiveSelf() ? button_right : nullptr;
    default: return nullptr;
    }
  });

  Tweens::DOLocalMoveX(button_right->GetObject(), -10.0f, 0.6f).SetRelative().SetLoops(-1, eLoopType::TYPE_YOYO);
}

bool ScriptWindowHelp::IsShown() const
{
  return GetObject()->IsActiveSelf();
}

void ScriptWindowHelp::OnDestroy()
{
  // The key handler captures this component and reads its buttons, so it must not outlive it.
  WindowKeys::Remove(GetObject());
}

void ScriptWindowHelp::SetData()
{
  // With the window already open, the call neither plays the sound again nor scrolls the current
  // page back.
  if (IsShown()) {
    return;
  }
  AudioManager::Instance->PlaySE("se_ok", 0.0f);
  GetObject()->SetActive(true);
  // TYPE_NONE stands for no page opened yet and leads to TYPE_ROLE. The sound has been played
  // above, so OnClick is told to stay silent.
  OnClick(help_type == eHelpType::TYPE_NONE ? static_cast<int>(eHelpType::TYPE_ROLE) : static_cast<int>(help_type),
          false);
}

void ScriptWindowHelp::OnClick(int type, bool se)
{
  if (se) {
    AudioManager::Instance->PlaySE("se_ok", 0.0f);
  }
  help_type = static_cast<eHelpType>(type);
  for (int i = 0; i < PAGE_COUNT; ++i) {
    // The other tabs greyed only so far that their dark captions keep 4.5 : 1 on them.
    ButtonExtension::SetColor(button_list[i], i == type, HELP_TAB_GREY);
  }
  // The text must be set before its preferred size is read, or the content would get the height of
  // the previous page.
  text_help->SetText(GetPageText(type));
  // The content is as tall as the page, so that the view scrolls exactly to the page's end.
  DisplayObject* content = scroll_rect->GetContent();
  // Leaves 40 units beyond the text: a page 900 high gives a content height of 940.
  const float height = text_help->GetPreferredSize().y + 40.0f;
  content->GetRectLayout().size_delta.y = height;
  // Done after the height has changed, so the position applies to the new page and not to where
  // the previous one was scrolled.
  scroll_rect->SetNormalizedPosition(1.0f);
  // More than decoration: OnMove does no range check of its own and relies on these two buttons
  // being out of reach at the ends.
  button_left->GetObject()->SetActive(type != static_cast<int>(eHelpType::TYPE_ROLE));
  button_right->GetObject()->SetActive(type != static_cast<int>(eHelpType::TYPE_LAST));
}

void ScriptWindowHelp::OnMove(int dir)
{
  const int page = static_cast<int>(help_type);
  // From page 3, dir 0 leads to page 2 and any other value to page 4.
  OnClick(dir == 0 ? page - 1 : page + 1, true);
}

// se is false for a caller that wants the window gone without the closing sound.
void ScriptWindowHelp::OnClose(bool se)
{
  if (se) {
    AudioManager::Instance->PlaySE("se_close", 0.0f);
  }
  GetObject()->SetActive(false);
}
