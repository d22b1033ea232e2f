#!/usr/bin/env python3
"""Writes the built-in skins, qss/skin00.qss .. qss/skin16.qss, from the
palettes below.

Every sheet has the same regular form: one rule a block, one declaration a
line, colours as #rrggbb. A rule that sets a text colour also sets the
background that text sits on, or leaves it transparent over the window
colour. The generator nudges each text colour until it reaches a contrast
ratio of 4.5:1 against every background colour of its rule, so the sheets
stay readable when a palette is changed. Fonts and sizes are left to the
windows.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def rgb(h):
    h = h.lstrip('#')
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(c):
    return '#%02x%02x%02x' % tuple(max(0, min(255, int(round(v)))) for v in c)


def mix(a, b, t):
    a, b = rgb(a), rgb(b)
    return hexc(tuple(a[i] + (b[i] - a[i]) * t for i in range(3)))


def lum(h):
    def ch(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = rgb(h)
    return 0.2126 * ch(r) + 0.7152 * ch(g) + 0.0722 * ch(b)


def contrast(a, b):
    la, lb = lum(a), lum(b)
    if la < lb:
        la, lb = lb, la
    return (la + 0.05) / (lb + 0.05)


def readable(fg, *bgs, goal=4.7):
    """fg moved towards black or white until it reads on every bg."""
    if all(contrast(fg, b) >= goal for b in bgs):
        return fg
    for step in range(1, 101):
        for target in ('#000000', '#ffffff') if lum(fg) < 0.18 else ('#ffffff', '#000000'):
            c = mix(fg, target, step / 100.0)
            if all(contrast(c, b) >= goal for b in bgs):
                return c
    raise SystemExit('no readable colour for %s on %s' % (fg, bgs))


def focus_mark(accent, *replaced, goal=3.2):
    """The colour of a focus mark drawn over the colours in replaced: near
    the accent, and at least goal:1 against each of them, so the focused
    control differs from the unfocused one by 3:1 at every pixel of the
    mark (WCAG 2.2, 1.4.11 and 2.4.13)."""
    candidates = [accent]
    for step in range(1, 101):
        for target in ('#000000', '#ffffff'):
            candidates.append(mix(accent, target, step / 100.0))
    for grey in range(256):
        candidates.append('#%02x%02x%02x' % (grey, grey, grey))
    for c in candidates:
        if all(contrast(c, r) >= goal for r in replaced):
            return c
    raise SystemExit('no focus mark colour near %s over %s' % (accent, replaced))


# name, window, text, button face, button text, edit base, edit text,
# accent (selection, focus, default button), border, link colour, dark?
SKINS = [
    ('Classic', '#d4d0c8', '#000000', '#d4d0c8', '#000000', '#ffffff', '#000000',
     '#0a246a', '#808080', '#0000ff', False),
    ('Pearl', '#eef1f5', '#1c2430', '#f8f9fb', '#1c2430', '#ffffff', '#1c2430',
     '#3d6fb6', '#a9b3c1', '#1f4fa0', False),
    ('Ocean', '#cfe3f3', '#0b2740', '#a9cdec', '#0b2740', '#f4f9fd', '#0b2740',
     '#1565a8', '#5d8fb8', '#0a4f8f', False),
    ('Sage', '#dbe6d3', '#1d3320', '#bcd3ad', '#1d3320', '#f7fbf4', '#1d3320',
     '#3f7a37', '#7f9c72', '#245e2c', False),
    ('Sand', '#ece0c8', '#3b2a12', '#dcc79e', '#3b2a12', '#fffaf0', '#3b2a12',
     '#9a6414', '#a98e5c', '#7a4a00', False),
    ('Lavender', '#e4def0', '#2a1f40', '#cbbfe3', '#2a1f40', '#fbf9ff', '#2a1f40',
     '#6a4fa3', '#9686b5', '#5233a0', False),
    ('Rose', '#f4dde2', '#40141f', '#e8b9c4', '#40141f', '#fff8f9', '#40141f',
     '#a8324f', '#c08592', '#8f1838', False),
    ('Slate', '#4a5564', '#ffffff', '#535f6e', '#ffffff', '#eef1f4', '#17202a',
     '#f2b134', '#2f3742', '#ffe08a', True),
    ('Midnight', '#1b2233', '#dfe6f2', '#2b3550', '#e6ecf7', '#101624', '#dfe6f2',
     '#4c8dff', '#45506b', '#8ab4ff', True),
    ('Graphite', '#2d2d2d', '#e8e8e8', '#404040', '#f0f0f0', '#1e1e1e', '#e8e8e8',
     '#ff8c1a', '#5a5a5a', '#ffb366', True),
    ('Forest', '#1e3324', '#dcefdc', '#2c4a34', '#e4f4e4', '#132117', '#dcefdc',
     '#6cc070', '#40634a', '#9be39f', True),
    ('Plum', '#2e1a33', '#f0e0f4', '#472a4f', '#f5e8f8', '#1f1023', '#f0e0f4',
     '#d074e8', '#65446d', '#e7a8f7', True),
    ('Espresso', '#3a2a20', '#f3e6d8', '#523c2e', '#f7ece0', '#281c15', '#f3e6d8',
     '#d9a15a', '#6e5544', '#f0c48c', True),
    ('High Contrast Black', '#000000', '#ffffff', '#000000', '#ffffff', '#000000',
     '#ffffff', '#ffff00', '#ffffff', '#00ffff', True),
    ('High Contrast White', '#ffffff', '#000000', '#ffffff', '#000000', '#ffffff',
     '#000000', '#0000c0', '#000000', '#0000c0', False),
    ('Teal', '#1a555c', '#ffffff', '#236870', '#ffffff', '#f0fafa', '#0c2a2d',
     '#ffd24d', '#0f3c41', '#ffe699', True),
    ('Amber', '#f6d9a8', '#3a1f00', '#f0b45c', '#2e1800', '#fff7e8', '#3a1f00',
     '#b34700', '#b07a2a', '#8a3200', False),
]


arrows = {}

ARROW = ('<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" '
         'viewBox="0 0 8 8"><path d="%s" fill="%s"/></svg>\n')


def sheet(index, skin):
    (name, win, text, btn, btn_text, base, base_text, accent, border, link,
     dark) = skin
    hc = name.startswith('High Contrast')
    light, shade = ('#ffffff', '#000000')
    # Button faces: a soft vertical gradient, flat for the high-contrast pair.
    if hc:
        btn_top = btn_bot = btn
        hover_top = hover_bot = mix(btn, accent, 0.25)
        press_top = press_bot = mix(btn, accent, 0.45)
    else:
        lift = 0.06 if dark else 0.35
        btn_top, btn_bot = mix(btn, light, lift), mix(btn, shade, 0.08)
        hover_top, hover_bot = mix(btn, light, lift + (0.04 if dark else 0.1)), mix(btn, accent, 0.08 if dark else 0.15)
        press_top, press_bot = mix(btn, shade, 0.15), mix(btn, shade, 0.05)
    text = readable(text, win)
    btn_text = readable(btn_text, btn_top, btn_bot)
    hover_text = readable(btn_text, hover_top, hover_bot)
    press_text = readable(btn_text, press_top, press_bot)
    dis_bg = mix(btn, win, 0.5)
    dis_text = readable(mix(btn_text, dis_bg, 0.45), dis_bg)
    base_text = readable(base_text, base)
    accent_text = readable('#000000' if lum(accent) > 0.3 else '#ffffff', accent)
    ro_bg = mix(base, win, 0.5)
    ro_text = readable(base_text, ro_bg)
    edit_dis_bg = mix(base, win, 0.7)
    edit_dis_text = readable(mix(base_text, edit_dis_bg, 0.35), edit_dis_bg)
    header = btn
    header_text = readable(btn_text, header)
    grid = mix(base, border, 0.6)
    groove = mix(win, shade if not dark else light, 0.08)
    handle = mix(btn, accent, 0.35) if not hc else accent
    handle_hover = mix(handle, accent, 0.5) if not hc else accent
    arrow = readable(btn_text, btn)
    tip_bg = mix(base, accent, 0.12) if not hc else base
    tip_text = readable(base_text, tip_bg)
    menu_bg = base
    menu_text = readable(base_text, menu_bg)
    menu_dis = readable(mix(base_text, menu_bg, 0.45), menu_bg)
    link = readable(link, win)
    tab_text = readable(btn_text, btn)
    bw_px = 2 if hc else 1
    bw = '%dpx' % bw_px
    # Focus marks. A focused button is filled with the accent (its text and
    # glyph on it); a focused field, grid or page control gets a 2-pixel
    # ring over its border and the pixel inside it; the grid's focused cell
    # a ring of its own. Each colour stands out 3:1 from what it covers.
    focus_button = focus_mark(accent, btn_top, btn_bot, hover_top, hover_bot)
    focus_button_text = readable(accent_text, focus_button)
    focus_edit = focus_mark(accent, border, base)
    focus_pane = focus_mark(accent, border, win)
    focus_cell = focus_mark(accent_text, accent)
    focus_cell_plain = focus_mark(accent, base)
    # Address fields: no padding beside the text, and the border eaten into
    # by the same amount, so that "255.255.255.255" fits the 141-pixel guest
    # field whatever the border (the field keeps 2 pixels of its own margin).
    edit_pad_h = -bw_px
    edit_focus_pad_v = bw_px + 1 - 2

    arrows[index] = arrow
    return f"""/* Skin {index}: {name} */

QWidget {{
    background-color: {win};
    color: {text};
}}

QWidget#FormAliases, QWidget#FormSobre, QDialog, QMessageBox {{
    background-color: {win};
    color: {text};
}}

QLabel {{
    background-color: transparent;
    color: {text};
}}

QWidget#FormSobre QLabel {{
    background-color: transparent;
    color: {link};
}}

QMessageBox QLabel {{
    background-color: transparent;
    color: {text};
}}

QPushButton {{
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 {btn_top}, stop: 1 {btn_bot});
    color: {btn_text};
    border: {bw} solid {border};
    border-radius: 3px;
    padding: 2px 4px;
}}

QPushButton:default {{
    border: 2px solid {accent if not hc else border};
}}

QPushButton:hover {{
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 {hover_top}, stop: 1 {hover_bot});
    color: {hover_text};
}}

QPushButton:focus {{
    background-color: {focus_button};
    color: {focus_button_text};
}}

QPushButton:pressed {{
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 {press_top}, stop: 1 {press_bot});
    color: {press_text};
    border: 2px solid {accent};
}}

QPushButton:disabled {{
    background-color: {dis_bg};
    color: {dis_text};
    border: 1px solid {mix(border, win, 0.4)};
}}

QLineEdit {{
    background-color: {base};
    color: {base_text};
    border: {bw} solid {border};
    border-radius: 2px;
    padding: 1px {edit_pad_h}px;
    selection-background-color: {accent};
    selection-color: {accent_text};
}}

QLineEdit:focus {{
    border: 2px solid {focus_edit};
    border-radius: 0px;
    padding: {edit_focus_pad_v}px -2px;
}}

QLineEdit:read-only {{
    background-color: {ro_bg};
    color: {ro_text};
}}

QLineEdit:disabled {{
    background-color: {edit_dis_bg};
    color: {edit_dis_text};
    border: 1px solid {mix(border, win, 0.3)};
}}

QTableView {{
    background-color: {base};
    color: {base_text};
    gridline-color: {grid};
    border: {bw} solid {border};
    selection-background-color: {accent};
    selection-color: {accent_text};
}}

QTableView:focus {{
    border: 2px solid {focus_edit};
}}

QTableView::item:focus {{
    border: 2px solid {focus_cell_plain};
}}

QTableView::item:selected:focus {{
    border: 2px solid {focus_cell};
}}

QHeaderView::section {{
    background-color: {header};
    color: {header_text};
    border: 1px solid {border};
    padding: 1px 3px;
}}

QTableCornerButton::section {{
    background-color: {header};
    border: 1px solid {border};
}}

QScrollBar:vertical {{
    background-color: {groove};
    width: 16px;
    margin: 16px 0px 16px 0px;
    border: 1px solid {border};
}}

QScrollBar::handle:vertical {{
    background-color: {handle};
    min-height: 20px;
    border: 1px solid {border};
    border-radius: 2px;
}}

QScrollBar::handle:vertical:hover {{
    background-color: {handle_hover};
}}

QScrollBar::add-line:vertical {{
    background-color: {btn};
    height: 16px;
    border: 1px solid {border};
    subcontrol-position: bottom;
    subcontrol-origin: margin;
}}

QScrollBar::sub-line:vertical {{
    background-color: {btn};
    height: 16px;
    border: 1px solid {border};
    subcontrol-position: top;
    subcontrol-origin: margin;
}}

QScrollBar::up-arrow:vertical {{
    image: url(:/skins/arrows/up{index:02d}.png);
    width: 8px;
    height: 8px;
}}

QScrollBar::down-arrow:vertical {{
    image: url(:/skins/arrows/down{index:02d}.png);
    width: 8px;
    height: 8px;
}}

QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {{
    background-color: transparent;
}}

QTabWidget::pane {{
    background-color: {win};
    border: {bw} solid {border};
}}

QTabWidget::pane:focus {{
    border: 2px solid {focus_pane};
}}

QTabBar::tab {{
    background-color: {btn};
    color: {tab_text};
    border: 1px solid {border};
    padding: 2px 6px;
}}

QTabBar::tab:selected {{
    background-color: {win};
    color: {text};
}}

QToolTip {{
    background-color: {tip_bg};
    color: {tip_text};
    border: 1px solid {border};
}}

QMenu {{
    background-color: {menu_bg};
    color: {menu_text};
    border: 1px solid {border};
}}

QMenu::item {{
    background-color: {menu_bg};
    color: {menu_text};
    padding: 2px 16px 2px 16px;
}}

QMenu::item:selected {{
    background-color: {accent};
    color: {accent_text};
}}

QMenu::item:disabled {{
    background-color: {menu_bg};
    color: {menu_dis};
}}

QMenu::separator {{
    background-color: {border};
    height: 1px;
    margin: 2px 4px 2px 4px;
}}
"""


def main():
    out = os.path.join(HERE, 'qss')
    os.makedirs(out, exist_ok=True)
    for i, skin in enumerate(SKINS):
        with open(os.path.join(out, 'skin%02d.qss' % i), 'w') as f:
            f.write(sheet(i, skin))
    os.makedirs(os.path.join(out, 'arrows'), exist_ok=True)
    for i, colour in arrows.items():
        for name, path in (('up', 'M0 6 L4 1 L8 6 Z'), ('down', 'M0 2 L8 2 L4 7 Z')):
            with open(os.path.join(out, 'arrows', '%s%02d.svg' % (name, i)), 'w') as f:
                f.write(ARROW % (path, colour))
    print('wrote %d skins' % len(SKINS))


if __name__ == '__main__':
    main()
