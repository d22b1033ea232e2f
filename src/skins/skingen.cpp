// Build tool: writes the built-in skins from the palette table and the sheet
// template.
//
//   skingen palettes.txt skin.qss.in outdir count
//
// For row N of the table (counted from 0) it writes outdir/skinNN.qss, the
// template with every @name@ replaced by the row's colours and those derived
// from them, and outdir/upNN.svg and outdir/downNN.svg, the scroll bar
// arrows in the skin's arrow colour. count is the number of rows the build
// expects; a table with another number of rows is an error.
//
// Every text colour is moved towards black or white until it reaches a
// contrast of 4.7:1 against each background it is drawn on, a little above
// the 4.5:1 the sheets are held to, so a palette change cannot make a text
// unreadable.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "skins/contrast.h"

using corvisel::skins::contrastRatio;
using corvisel::skins::relativeLuminance;
using corvisel::skins::Rgb;

namespace {

using Colour = std::string; // "#rrggbb", lower case

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "skingen: %s\n", message.c_str());
    std::exit(1);
}

Rgb rgb(const Colour &c)
{
    if (c.size() != 7 || c[0] != '#')
        fail("not a #rrggbb colour: " + c);
    const auto channel = [&c](int at) { return std::stoi(c.substr(at, 2), nullptr, 16); };
    return {channel(1), channel(3), channel(5)};
}

// A channel's byte: rounded half to even, held to 0 to 255.
int channelByte(double v)
{
    const double r = std::nearbyint(v);
    return r < 0 ? 0 : r > 255 ? 255 : static_cast<int>(r);
}

Colour hex(double r, double g, double b)
{
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", channelByte(r), channelByte(g), channelByte(b));
    return out;
}

// The colour t of the way from a to b.
Colour mix(const Colour &a, const Colour &b, double t)
{
    const Rgb x = rgb(a), y = rgb(b);
    return hex(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t);
}

double lum(const Colour &c) { return relativeLuminance(rgb(c)); }

// Whether c has a contrast of at least goal against each of others.
bool contrasts(const Colour &c, const std::vector<Colour> &others, double goal)
{
    for (const Colour &other : others)
        if (contrastRatio(rgb(c), rgb(other)) < goal)
            return false;
    return true;
}

// c if it contrasts with others by goal, or else the nearest colour to it
// that does, moving in steps of 1% towards first and then towards second
// (both tried at each step); empty when none does.
Colour nearestContrasting(const Colour &c, const std::vector<Colour> &others, double goal, const char *first,
                          const char *second)
{
    if (contrasts(c, others, goal))
        return c;
    for (int step = 1; step <= 100; ++step)
        for (const char *target : {first, second}) {
            const Colour m = mix(c, target, step / 100.0);
            if (contrasts(m, others, goal))
                return m;
        }
    return Colour();
}

std::string joined(const std::vector<Colour> &colours)
{
    std::string list;
    for (const Colour &c : colours)
        list += " " + c;
    return list;
}

// fg, or the nearest colour towards black or white that reads on every bg.
Colour readable(const Colour &fg, const std::vector<Colour> &bgs)
{
    constexpr double Goal = 4.7;
    const bool darkText = lum(fg) < 0.18;
    const Colour c =
        nearestContrasting(fg, bgs, Goal, darkText ? "#000000" : "#ffffff", darkText ? "#ffffff" : "#000000");
    if (c.empty())
        fail("no readable colour for " + fg + " on" + joined(bgs));
    return c;
}

// The colour of a focus mark drawn over the colours in replaced: the accent,
// or the nearest colour to it towards black or white, or else a grey, that
// stands out from each of them by Goal, so the focused control differs from
// the unfocused one by at least 3:1 at every pixel of the mark (WCAG 2.2,
// 1.4.11 and 2.4.13).
Colour focusMark(const Colour &accent, const std::vector<Colour> &replaced)
{
    constexpr double Goal = 3.2;
    const Colour c = nearestContrasting(accent, replaced, Goal, "#000000", "#ffffff");
    if (!c.empty())
        return c;
    for (int grey = 0; grey < 256; ++grey) {
        const Colour g = hex(grey, grey, grey);
        if (contrasts(g, replaced, Goal))
            return g;
    }
    fail("no focus mark colour near " + accent + " over" + joined(replaced));
}

std::string trim(const std::string &s)
{
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return std::string();
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        fail("cannot write " + path);
}

// The rows of the palette table: blank lines and lines starting with "#"
// are left out (the build counts the rows the same way).
std::vector<std::vector<std::string>> readTable(const std::string &path)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(readFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#' || line[0] == ' ' || line[0] == '\t' || line[0] == '\r')
            continue;
        std::vector<std::string> cells;
        std::istringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, '|'))
            cells.push_back(trim(cell));
        if (cells.size() != 11 || (cells[10] != "dark" && cells[10] != "light"))
            fail(path + ": not a palette row: " + line);
        rows.push_back(cells);
    }
    return rows;
}

std::map<std::string, std::string> skinValues(int index, const std::vector<std::string> &row)
{
    const std::string &name = row[0];
    const Colour win = row[1], text0 = row[2], btn = row[3], btnText0 = row[4], base = row[5], baseText0 = row[6],
                 accent = row[7], border = row[8], link0 = row[9];
    for (int i = 1; i <= 9; ++i)
        rgb(row[i]); // each must be a colour
    const bool dark = row[10] == "dark";
    const bool hc = name.rfind("High Contrast", 0) == 0;
    const Colour light = "#ffffff", shade = "#000000";

    std::map<std::string, std::string> v;
    // Button faces: a soft vertical gradient, flat for the high-contrast pair.
    Colour btnTop, btnBot, hoverTop, hoverBot, pressTop, pressBot;
    if (hc) {
        btnTop = btnBot = btn;
        hoverTop = hoverBot = mix(btn, accent, 0.25);
        pressTop = pressBot = mix(btn, accent, 0.45);
    } else {
        const double lift = dark ? 0.06 : 0.35;
        btnTop = mix(btn, light, lift);
        btnBot = mix(btn, shade, 0.08);
        hoverTop = mix(btn, light, lift + (dark ? 0.04 : 0.1));
        hoverBot = mix(btn, accent, dark ? 0.08 : 0.15);
        pressTop = mix(btn, shade, 0.15);
        pressBot = mix(btn, shade, 0.05);
    }
    const Colour text = readable(text0, {win});
    const Colour btnText = readable(btnText0, {btnTop, btnBot});
    const Colour disBg = mix(btn, win, 0.5);
    const Colour baseText = readable(baseText0, {base});
    const Colour roBg = mix(base, win, 0.5);
    const Colour editDisBg = mix(base, win, 0.7);
    const Colour tipBg = hc ? base : mix(base, accent, 0.12);
    const Colour handle = hc ? accent : mix(btn, accent, 0.35);

    v["index"] = std::to_string(index);
    char index2[16];
    std::snprintf(index2, sizeof index2, "%02d", index);
    v["index2"] = index2;
    v["name"] = name;
    v["win"] = win;
    v["text"] = text;
    v["btn"] = btn;
    v["btn_top"] = btnTop;
    v["btn_bot"] = btnBot;
    v["btn_text"] = btnText;
    v["hover_top"] = hoverTop;
    v["hover_bot"] = hoverBot;
    v["hover_text"] = readable(btnText, {hoverTop, hoverBot});
    v["press_top"] = pressTop;
    v["press_bot"] = pressBot;
    v["press_text"] = readable(btnText, {pressTop, pressBot});
    v["dis_bg"] = disBg;
    v["dis_text"] = readable(mix(btnText, disBg, 0.45), {disBg});
    v["dis_border"] = mix(border, win, 0.4);
    v["base"] = base;
    v["base_text"] = baseText;
    v["accent"] = accent;
    v["accent_text"] = readable(lum(accent) > 0.3 ? "#000000" : "#ffffff", {accent});
    v["default_border"] = hc ? border : accent;
    // Focus marks: a focused button is filled, a focused field, grid or
    // page control gets a 2-pixel ring over its border and the pixel inside
    // it, the grid's focused cell a ring of its own.
    const Colour accentText = readable(lum(accent) > 0.3 ? "#000000" : "#ffffff", {accent});
    v["focus_button"] = focusMark(accent, {btnTop, btnBot, hoverTop, hoverBot});
    v["focus_button_text"] = readable(accentText, {v["focus_button"]});
    v["focus_edit"] = focusMark(accent, {border, base});
    v["focus_pane"] = focusMark(accent, {border, win});
    v["focus_cell"] = focusMark(accentText, {accent});
    v["focus_cell_plain"] = focusMark(accent, {base});
    // The address fields keep no padding beside the text and eat into the
    // border by as much, so that "255.255.255.255" fits the 141-pixel guest
    // field whatever the border (the field keeps 2 pixels of its own).
    const int bw = hc ? 2 : 1;
    v["edit_pad_h"] = std::to_string(-bw) + "px";
    v["edit_focus_pad_v"] = std::to_string(bw + 1 - 2) + "px";
    v["ro_bg"] = roBg;
    v["ro_text"] = readable(baseText, {roBg});
    v["edit_dis_bg"] = editDisBg;
    v["edit_dis_text"] = readable(mix(baseText, editDisBg, 0.35), {editDisBg});
    v["edit_dis_border"] = mix(border, win, 0.3);
    v["header"] = btn;
    v["header_text"] = readable(btnText, {btn});
    v["grid"] = mix(base, border, 0.6);
    v["groove"] = mix(win, dark ? light : shade, 0.08);
    v["handle"] = handle;
    v["handle_hover"] = hc ? accent : mix(handle, accent, 0.5);
    v["arrow"] = readable(btnText, {btn});
    v["tip_bg"] = tipBg;
    v["tip_text"] = readable(baseText, {tipBg});
    v["menu_bg"] = base;
    v["menu_text"] = readable(baseText, {base});
    v["menu_dis"] = readable(mix(baseText, base, 0.45), {base});
    v["link"] = readable(link0, {win});
    v["tab_text"] = readable(btnText, {btn});
    v["border"] = border;
    v["bw"] = hc ? "2px" : "1px";
    // The page control's frame eats into its page no more at 2 pixels than
    // at 1: the flags keep their places in every skin.
    v["pane_pad"] = std::to_string(1 - bw) + "px";
    return v;
}

// The template with each @key@ replaced; an unknown key is an error. Lines
// at the top starting with "##" are notes for the reader of the template.
std::string fill(const std::string &tpl, const std::map<std::string, std::string> &values)
{
    std::size_t from = 0;
    while (tpl.compare(from, 2, "##") == 0) {
        const std::size_t end = tpl.find('\n', from);
        from = end == std::string::npos ? tpl.size() : end + 1;
    }
    std::string out;
    while (from < tpl.size()) {
        const std::size_t at = tpl.find('@', from);
        if (at == std::string::npos) {
            out.append(tpl, from, std::string::npos);
            break;
        }
        const std::size_t close = tpl.find('@', at + 1);
        if (close == std::string::npos)
            fail("unclosed @ in the template");
        const std::string key = tpl.substr(at + 1, close - at - 1);
        const auto it = values.find(key);
        if (it == values.end())
            fail("unknown key @" + key + "@ in the template");
        out.append(tpl, from, at - from);
        out += it->second;
        from = close + 1;
    }
    return out;
}

std::string arrowSvg(const char *path, const Colour &colour)
{
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\" "
                       "viewBox=\"0 0 8 8\"><path d=\"")
           + path + "\" fill=\"" + colour + "\"/></svg>\n";
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: skingen palettes.txt skin.qss.in outdir count\n");
        return 2;
    }
    const auto rows = readTable(argv[1]);
    const std::string tpl = readFile(argv[2]);
    const std::string outdir = argv[3];
    if (std::to_string(rows.size()) != argv[4])
        fail(std::string(argv[1]) + " has " + std::to_string(rows.size()) + " rows, the build expects " + argv[4]);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const auto values = skinValues(static_cast<int>(n), rows[n]);
        const std::string &nn = values.at("index2");
        writeFile(outdir + "/skin" + nn + ".qss", fill(tpl, values));
        writeFile(outdir + "/up" + nn + ".svg", arrowSvg("M0 6 L4 1 L8 6 Z", values.at("arrow")));
        writeFile(outdir + "/down" + nn + ".svg", arrowSvg("M0 2 L8 2 L4 7 Z", values.at("arrow")));
    }
    return 0;
}
