#include "skins/skinstore.h"

#include <array>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QWidget>

namespace corvisel {
namespace skins {

namespace {

// The number of rows of palettes.txt, counted by the build.
constexpr int SkinCount = CORVISEL_SKIN_COUNT;

int g_current = 0;

// Sheets are read from the resources once and kept: switching skins is then
// only the application's re-polish.
const QString &cachedSheet(int n)
{
    static std::array<QString, SkinCount> sheets;
    static std::array<bool, SkinCount> loaded{};
    if (!loaded[n]) {
        QFile file(QStringLiteral(":/skins/skin%1.qss").arg(n, 2, 10, QLatin1Char('0')));
        if (file.open(QIODevice::ReadOnly))
            sheets[n] = QString::fromUtf8(file.readAll());
        loaded[n] = true;
    }
    return sheets[n];
}

// A skin changes colours and pictures, never a font. Qt's style sheet
// remembers the font each widget had when the sheet first styled it, and
// puts that one back whenever the sheet is replaced: a font a window gave a
// control afterwards (a pixel height, a bold face) would be lost. So every
// widget gets back the font it had before the change.
void replaceSheet(const QString &sheet)
{
    const QWidgetList widgets = QApplication::allWidgets();
    std::vector<std::pair<QPointer<QWidget>, QFont>> fonts;
    fonts.reserve(size_t(widgets.size()));
    for (QWidget *widget : widgets)
        fonts.emplace_back(widget, widget->font());
    qApp->setStyleSheet(sheet);
    for (const auto &[widget, font] : fonts)
        if (widget && widget->font() != font)
            widget->setFont(font);
}

} // namespace

int count() { return SkinCount; }

QString styleSheet(int n)
{
    if (n < 0 || n >= SkinCount)
        return QString();
    return cachedSheet(n);
}

void loadFromStore(int n)
{
    if (n < 0)
        throw std::out_of_range("List index out of bounds (" + std::to_string(n) + ")");
    if (n >= SkinCount)
        return;
    const QString &sheet = cachedSheet(n);
    // Loading the skin already on screen (start-up with skin 0 stored, every
    // save) would only re-polish every widget for nothing.
    if (qApp && qApp->styleSheet() != sheet)
        replaceSheet(sheet);
    g_current = n;
}

int current() { return g_current; }

void installSkinZero() { loadFromStore(0); }

qint32 nextSkinIndex(qint32 skinIndex)
{
    // Widened first: one past INT32_MAX must not overflow.
    const qint64 next = static_cast<qint64>(skinIndex) + 1;
    return next >= SkinCount ? 0 : static_cast<qint32>(next);
}

} // namespace skins
} // namespace corvisel
