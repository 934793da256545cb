#!/usr/bin/env python3
"""Writes the layout files of the option, help and online ranking windows and of the tutorial
(assets/layout/window_option.json, window_help.json, window_ranking.json, tutorial.json and the
row template templates/ranking.json). The files are the data the game reads; this script is only
a convenient way to place their many controls consistently, and designers may edit the JSON."""
import json
import os
import sys

INK = [0.15, 0.2, 0.45, 1]
SOFT = [0.35, 0.4, 0.6, 1]
WHITE = "#FFFFFF"


def node(name, pos=None, size=None, comps=None, children=None, anchor=None, active=None, **extra):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    if pos is not None:
        n["position"] = pos
    rect = {}
    if anchor:
        rect["anchor"] = anchor
    if size:
        rect["size"] = size
    if rect:
        n["rect"] = rect
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    n.update(extra)
    return n


def image(sprite, color=None, slice_=None, raycast=False, **more):
    c = {"type": "Image", "sprite": sprite}
    if slice_:
        c["slice"] = slice_
    if color is not None:
        c["color"] = color
    if raycast:
        c["raycast"] = True
    c.update(more)
    return c


def text(t, size, color=INK, **more):
    c = {"type": "Text", "text": t, "size": size, "color": color}
    c.update(more)
    return c


def label(name, t, pos, size, font, color=INK, **more):
    return node(name, pos, size, [text(t, font, color, **more)])


def button(name, caption, pos, size, color=(0.35, 0.7, 1.0, 1), font=44, icon=None, children=None):
    kids = []
    if icon:
        kids.append(node("icon", [-size[0] / 2 + 56, 2], [64, 64], [image(icon)]))
    if caption is not None:
        kids.append(node("label", [24 if icon else 0, 4], [size[0] - (80 if icon else 20), size[1]],
                         [text(caption, font, WHITE, outline=[0.05, 0.2, 0.45, 1])]))
    kids += children or []
    return node(name, pos, size, [image("Image/UI/button", list(color), 24, True), {"type": "Button"}], kids)


def dimmer(name, alpha=0.6, active=None):
    return node(name, None, None, [image("Image/UI/white", [0.02, 0.04, 0.14, alpha], raycast=True)],
                anchor="stretch", active=active)


def panel(name, pos, size, children, comps_extra=None):
    comps = [image("Image/UI/panel", [1, 1, 1, 1], 24, True)] + (comps_extra or [])
    return node(name, pos, size, comps, children)


def input_field(name, pos, size, limit, placeholder, font=46):
    return node(name, pos, size,
                [image("Image/Window/name_field", None, 24, True), {"type": "InputField", "character_limit": limit}],
                [node("text", None, [size[0] - 50, size[1] - 10], [text("", font, [0.12, 0.16, 0.36, 1], rich=False)]),
                 node("placeholder", None, [size[0] - 50, size[1] - 10], [text(placeholder, font, [0.6, 0.65, 0.75, 1])]),
                 node("caret", None, [6, int(font * 1.2)], [image("Image/UI/white", [0.12, 0.16, 0.36, 1])], active=False)])


def slider(name, pos):
    return node(name, pos, [520, 72], [image("Image/UI/white", [1, 1, 1, 0], raycast=True),
                                      {"type": "Slider", "min": 0, "max": 10, "whole_numbers": True}],
                [node("track", None, [500, 32], [image("Image/Menu/slider_back", None, 12)]),
                 node("fill", None, [500, 32], [image("Image/Menu/slider_fill", None, 12, fill=1.0)]),
                 node("handle", None, [72, 72], [image("Image/Menu/slider_handle")])])


def close_button(name, pos):
    return button(name, "閉じる", pos, [360, 120], (0.6, 0.66, 0.78, 1), 44)


def option_layout():
    rows = []
    # Volumes
    rows.append(label("label_name", "名前", [-380, 560], [200, 80], 42))
    rows.append(input_field("input_field_name", [100, 560], [680, 110], 12, "名前"))
    rows.append(label("label_se", "効果音", [-380, 435], [220, 80], 42))
    rows.append(slider("slider_se", [70, 435]))
    rows.append(label("text_se", "50%", [400, 435], [150, 80], 40, SOFT))
    rows.append(label("label_bgm", "BGM", [-380, 330], [220, 80], 42))
    rows.append(slider("slider_bgm", [70, 330]))
    rows.append(label("text_bgm", "30%", [400, 330], [150, 80], 40, SOFT))
    # Best floors
    best = [label("label_daily", "今日の記録", [-215, 95], [380, 60], 38),
            label("label_total", "歴代の記録", [215, 95], [380, 60], 38)]
    for i in range(3):
        y = 20 - i * 62
        best.append(label(f"place_daily{i + 1}", f"{i + 1}位", [-330, y], [100, 60], 34, SOFT))
        best.append(label(f"text_daily_rank{i + 1}", "-", [-170, y], [220, 60], 44))
        best.append(label(f"place_total{i + 1}", f"{i + 1}位", [100, y], [100, 60], 34, SOFT))
        best.append(label(f"text_total_rank{i + 1}", "-", [260, y], [220, 60], 44))
    rows.append(node("records", [0, 100], [900, 260],
                     [image("Image/UI/white", [0.2, 0.4, 0.8, 0.08])], best))
    rows.append(button("button_ranking", "ランキングを見る", [-225, -150], [420, 110], (1.0, 0.78, 0.3, 1), 38,
                       "Image/Menu/icon_trophy"))
    rows.append(button("button_help", "遊び方を見る", [225, -150], [420, 110], (0.45, 0.8, 0.5, 1), 38,
                       "Image/Menu/icon_book"))
    rows.append(button("button_transfer", "データ引継ぎ", [-225, -275], [420, 110], (0.55, 0.6, 0.95, 1), 38,
                       "Image/Menu/icon_swap"))
    rows.append(button("button_ranking_delete", "ランキング削除", [225, -275], [420, 110], (0.9, 0.45, 0.45, 1), 38))
    rows.append(button("button_mail", "メールで問い合わせ", [-225, -400], [420, 110], (0.4, 0.72, 0.85, 1), 34))
    rows.append(button("button_links", "公式サイト・SNS", [225, -400], [420, 110], (0.62, 0.55, 0.9, 1), 36))
    rows.append(button("button_giveup", "あきらめる", [-200, -550], [360, 120], (0.85, 0.35, 0.35, 1), 48))
    rows.append(button("button_play", "ゲームに戻る", [200, -550], [360, 120], (0.35, 0.7, 1.0, 1), 46))
    rows.append(label("text_version", "v.", [330, -670], [300, 50], 30, SOFT, align="right"))
    rows.insert(0, label("option_title", "オプション", [0, 690], [600, 100], 62))
    window = panel("image_window", [0, 0], [1000, 1460], rows, [{"type": "CanvasGroup"}])

    delete_panel = panel("image_ranking_delete", [0, 0], [900, 900], [
        label("delete_title", "ランキング削除", [0, 350], [700, 90], 56),
        label("text_ranking_delete",
              "オンラインランキングから\nあなたの記録をすべて削除します。\n端末の記録はそのまま残ります。",
              [0, 140], [800, 260], 38, SOFT, wrap=True),
        node("check_ranking_delete_ok", [-250, -60], [80, 80],
             [image("Image/Menu/check_box", raycast=True), {"type": "Toggle"}],
             [node("checkmark", None, [80, 80], [image("Image/Menu/check_mark")])]),
        label("check_label", "削除に同意する", [60, -60], [460, 80], 40),
        button("button_ranking_delete_ok", "削除する", [-200, -300], [340, 120], (0.9, 0.4, 0.4, 1), 46),
        close_button("button_ranking_delete_close", [200, -300]),
    ])
    delete_panel["active"] = False

    menu = panel("image_transfer", [0, 0], [900, 760], [
        label("transfer_title", "データ引継ぎ", [0, 280], [700, 90], 56),
        label("transfer_text", "機種変更のときに\nデータを新しい端末へ移せます。", [0, 150], [780, 140], 36, SOFT, wrap=True),
        button("button_transfer_A", "引継ぎIDを発行する", [0, 10], [640, 120], (0.35, 0.7, 1.0, 1), 40),
        button("button_transfer_B", "引継ぎを実行する", [0, -140], [640, 120], (0.55, 0.6, 0.95, 1), 40),
        close_button("button_transfer_close", [0, -290]),
    ])
    menu["active"] = False

    screen_a = panel("image_transfer_A", [0, 0], [940, 1060], [
        label("a_title", "引継ぎIDの発行", [0, 440], [760, 90], 54),
        label("a_text", "新しい端末で下のIDとパスワードを入力してください。\nパスワードは発行した日だけ表示されます。",
              [0, 330], [840, 120], 32, SOFT, wrap=True),
        label("a_label_id", "ID", [-380, 200], [120, 60], 38),
        node("a_id_back", [0, 120], [840, 100], [image("Image/Window/name_field", None, 24)],
             [label("A_text_output_id", "", [0, 0], [800, 90], 44, rich=False)]),
        label("a_label_psw", "パスワード", [-320, 20], [240, 60], 38),
        node("a_psw_back", [0, -60], [840, 100], [image("Image/Window/name_field", None, 24)],
             [label("A_text_output_psw", "", [0, 0], [800, 90], 48, rich=False)]),
        button("A_button_copy_id", "IDをコピー", [-215, -190], [390, 110], (0.45, 0.8, 0.5, 1), 38),
        button("A_button_copy_psw", "パスワードをコピー", [215, -190], [390, 110], (0.45, 0.8, 0.5, 1), 34),
        label("A_text_error", "", [0, -290], [840, 60], 36, [0.85, 0.2, 0.2, 1]),
        button("A_button_output", "発行する", [-200, -410], [360, 120], (0.35, 0.7, 1.0, 1), 46),
        close_button("A_button_close", [200, -410]),
    ])
    screen_a["active"] = False

    screen_b = panel("image_transfer_B", [0, 0], [940, 1060], [
        label("b_title", "引継ぎの実行", [0, 440], [760, 90], 54),
        label("b_text", "古い端末で発行したIDとパスワードを入力してください。\n実行するとゲームが終了します。",
              [0, 330], [840, 120], 32, SOFT, wrap=True),
        label("b_label_id", "ID", [-380, 200], [120, 60], 38),
        input_field("B_input_field_output_id", [-115, 120], [590, 100], 16, "引継ぎID", 40),
        button("B_button_paste_id", "貼り付け", [320, 120], [220, 100], (0.45, 0.8, 0.5, 1), 34),
        label("b_label_psw", "パスワード", [-320, 20], [240, 60], 38),
        input_field("B_input_field_output_psw", [-115, -60], [590, 100], 8, "パスワード", 40),
        button("B_button_paste_psw", "貼り付け", [320, -60], [220, 100], (0.45, 0.8, 0.5, 1), 34),
        label("B_text_error", "", [0, -220], [860, 110], 34, [0.85, 0.2, 0.2, 1], wrap=True),
        button("B_button_input", "実行する", [-200, -410], [360, 120], (0.9, 0.5, 0.35, 1), 46),
        close_button("B_button_close", [200, -410]),
    ])
    screen_b["active"] = False

    links = panel("image_links", [0, 0], [900, 1060], [
        label("links_title", "公式サイト・SNS", [0, 420], [760, 90], 56),
        button("button_hp_page", "公式サイト", [0, 270], [640, 110], (0.35, 0.7, 1.0, 1), 40),
        button("button_developer_page", "開発者のページ", [0, 140], [640, 110], (0.45, 0.8, 0.5, 1), 40),
        button("button_note", "開発ブログ", [0, 10], [640, 110], (1.0, 0.7, 0.35, 1), 40),
        button("button_twitter_follow", "X(旧Twitter)でフォロー", [0, -120], [640, 110], (0.3, 0.35, 0.45, 1), 38),
        button("button_privacy_policy", "プライバシーポリシー", [0, -250], [640, 110], (0.6, 0.66, 0.78, 1), 38),
        close_button("button_links_close", [0, -410]),
    ])
    links["active"] = False

    return node("window_option", None, None, [{"type": "ScriptWindowOption"}],
                [dimmer("option_back", 0.55), window, dimmer("option_alpha", 0.55, False), delete_panel, menu, screen_a,
                 screen_b, links], anchor="stretch")


def help_layout():
    tabs = []
    for i in range(10):
        row, col = divmod(i, 5)
        x = -380 + col * 190
        y = 560 - row * 92
        tabs.append(node(f"button_tab{i}", [x, y], [182, 84],
                         [image("Image/Menu/tab", None, 16, True), {"type": "Button"}],
                         [node("Text", [0, 2], [176, 80], [text("", 30, INK)])]))
    scroll = node("scroll_rect", [0, -130], [820, 1060],
                  [image("Image/UI/white", [0.2, 0.4, 0.8, 0.06], raycast=True), {"type": "RectMask"},
                   {"type": "ScrollView"}],
                  [node("content", None, [800, 1060],
                        children=[node("text_help", None, None,
                                       [text("", 34, [0.2, 0.24, 0.4, 1], align="left", wrap=True,
                                             vertical_center=False, line_spacing=1.15)],
                                       anchor="stretch")])])
    window = panel("image_window", [0, 0], [1000, 1600], [
        label("help_title", "遊び方", [0, 710], [600, 100], 62),
        *tabs,
        scroll,
        close_button("button_close", [0, -720]),
    ])
    arrows = [node("button_left", [-462, -130], [96, 112],
                   [image("Image/Menu/arrow", raycast=True), {"type": "Button"}], scale=[-1, 1]),
              node("button_right", [462, -130], [96, 112],
                   [image("Image/Menu/arrow", raycast=True), {"type": "Button"}])]
    return node("window_help", None, None, [{"type": "ScriptWindowHelp"}],
                [dimmer("help_back", 0.55), window, *arrows], anchor="stretch")


def row_nodes(name, comps_extra=None):
    return node(name, None, [980, 96],
                [image("Image/UI/white", [0, 0, 0, 0.2])] + (comps_extra or []),
                [node("image_rank", [-420, 0], [80, 80], [image("Image/rank1")]),
                 node("text_rank", [-300, 0], [140, 80], [text("1", 42, WHITE, outline=[0.05, 0.1, 0.3, 1])]),
                 node("text_name", [-20, 0], [400, 80],
                      [text("", 40, WHITE, align="left", rich=False, outline=[0.05, 0.1, 0.3, 1])]),
                 # A floor still being checked, on the player's own row only.
                 node("text_waiting", [250, 0], [140, 64],
                      [text("確認中", 30, [1, 0.85, 0.35, 1], rich=False, outline=[0.3, 0.15, 0.0, 1])],
                      active=False),
                 # The run's kept replay, to watch.
                 button("button_watch", "再生", [250, 0], [130, 76], (0.4, 0.78, 0.55, 1), 32),
                 node("text_floor", [400, 0], [160, 80],
                      [text("0", 44, [1, 0.9, 0.5, 1], align="right", outline=[0.25, 0.15, 0.0, 1])])])


def ranking_layout():
    self_row = row_nodes("script_ranking_detail_self", [{"type": "ScriptRankingDetail"}])
    self_row["position"] = [0, -700]
    for c in self_row["children"]:
        for comp in c.get("components", []):
            if comp["type"] == "Text" and c["name"] != "text_floor":
                comp["color"] = [0.1, 0.14, 0.36, 1]
                comp.pop("outline", None)
    return node("window_ranking", None, None, [{"type": "ScriptWindowRanking"}], [
        node("image_bg", None, None, [image("Image/Stage/1", preserve_aspect=False, raycast=True)], anchor="stretch"),
        dimmer("ranking_shade", 0.5),
        label("text_ranking", "ランキング", [0, 780], [1000, 100], 58, WHITE, outline=[0.05, 0.1, 0.3, 1]),
        button("button_yesterday", "前日", [-340, 650], [300, 110], (0.55, 0.6, 0.95, 1), 44),
        button("button_today", "今日", [0, 650], [300, 110], (0.35, 0.7, 1.0, 1), 44),
        button("button_all", "総合", [340, 650], [300, 110], (1.0, 0.78, 0.3, 1), 44),
        node("scroll_ranking", [0, 0], [1000, 1160],
             [image("Image/UI/white", [0, 0, 0, 0.25], raycast=True), {"type": "RectMask"}, {"type": "ScrollView"}],
             [node("content", None, [1000, 1160])]),
        label("text_ranking_note", "", [0, 100], [900, 200], 40, WHITE, wrap=True, outline=[0.05, 0.1, 0.3, 1]),
        node("image_loading", [0, 0], [120, 120], [image("Image/Menu/loading")]),
        self_row,
        button("button_twitter", "シェア", [-230, -840], [380, 120], (0.3, 0.65, 0.95, 1), 46, "Image/UI/icon_share"),
        close_button("button_close", [230, -840]),
    ], anchor="stretch")


def ranking_template():
    row = row_nodes("RankingDetail", [{"type": "ScriptRankingDetail"}])
    row.pop("name")
    return {"templates": {"RankingDetail": row}}


def replay_watch_layout():
    """The replay of a board's run, over the whole screen, with its controls."""
    outline = [0.05, 0.1, 0.3, 1]
    return node("replay_watch", None, None,
                [image("Image/UI/white", [0.01, 0.02, 0.08, 0.94], raycast=True), {"type": "ReplayWatch"}], [
        # The replay's screen, whole, between the two bars (140 at the top, 220 at the bottom).
        node("image_replay", [0, 40], [0, -360], [image("Image/UI/white", [1, 1, 1, 1], preserve_aspect=True)],
             anchor="stretch"),
        node("replay_top_back", [0, -70], [0, 140], [image("Image/UI/white", [0.01, 0.02, 0.08, 0.6])],
             anchor="top-stretch"),
        node("text_replay_status", [0, -70], [1000, 110],
             [text("", 44, WHITE, rich=False, outline=outline)], anchor="top"),
        node("replay_bottom_back", [0, 110], [0, 220], [image("Image/UI/white", [0.01, 0.02, 0.08, 0.6])],
             anchor="bottom-stretch"),
        node("replay_controls", [0, 110], [1040, 160], None, [
            button("button_replay_stop", "停止", [-350, 0], [320, 130], (0.9, 0.5, 0.35, 1), 46),
            button("button_replay_speed", "×1", [0, 0], [320, 130], (0.35, 0.7, 1.0, 1), 46),
            button("button_replay_skip", "最後へ", [350, 0], [320, 130], (0.45, 0.8, 0.5, 1), 46),
        ], anchor="bottom"),
        node("text_replay_message", [0, 0], [900, 320],
             [text("", 44, WHITE, wrap=True, rich=False, outline=outline)], active=False),
    ], anchor="stretch", active=False)


def tutorial_layout():
    return node("Tutoirial", None, None, [{"type": "ScriptTutorial"}], [
        node("tutorial_touch", [0, -250], [1080, 1140],
             [image("Image/UI/white", [1, 1, 1, 0], raycast=True), {"type": "PointerEvents"}]),
        node("image_field", [0, -250], [1040, 1100], [image("Image/UI/white", [1, 1, 1, 0.1])]),
        {"name": "m_transform_player_line", "position": [0, 205], "scale": [1, 0],
         "rect": {"size": [10, 1000], "pivot": [0.5, 1]},
         "components": [image("Image/UI/aim_dot", [1, 1, 1, 0.9])]},
        node("m_transform_player", [0, 230], [150, 80], [image("Image/UI/launcher")]),
        node("tutorial_alpha", None, None,
             [image("Image/UI/white", [0, 0, 0, 0.25], raycast=True), {"type": "Button", "pressed_scale": 1.0}],
             anchor="stretch"),
        node("object_arrow", [0, 0], [128, 128], [image("Image/Menu/pointer")]),
        node("image_message", [40, -610], [820, 330], [image("Image/Menu/speech", None, 30)],
             [node("text_message", [0, 0], [760, 280], [text("", 44, [0.3, 0.2, 0.15, 1], wrap=True)])]),
        node("image_chara", [-390, -560], [240, 240], [image("Image/Guide/guide", preserve_aspect=True)]),
        # The balls a message talks about are lifted here, over the speech panel.
        node("ball_front"),
        node("image_guard", None, None, [image("Image/UI/white", [1, 1, 1, 0], raycast=True)], anchor="stretch"),
    ], anchor="stretch")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "layout")
    files = {
        "window_option.json": option_layout(),
        "window_help.json": help_layout(),
        "window_ranking.json": ranking_layout(),
        "tutorial.json": tutorial_layout(),
        "replay_watch.json": replay_watch_layout(),
        "templates/ranking.json": ranking_template(),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
