/*
 * Keeps one process-wide pointer to the installed platform; while it is null, platform() answers
 * with the system's, so a replacement counts from the next call.
 */
#include "platform/platform.h"

#include <QGuiApplication>
#include <QMimeData>

namespace corvisel {

namespace {
Platform *g_installed = nullptr;
} // namespace

Platform &platform() { return g_installed ? *g_installed : systemPlatform(); }

QString Platform::qtClipboardText(QClipboard::Mode mode)
{
    // The clipboard may offer no data object at all.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    return data && data->hasText() ? data->text() : QString();
}

Platform *installPlatform(Platform *replacement)
{
    Platform *previous = g_installed;
    g_installed = replacement;
    return previous;
}

} // namespace corvisel
