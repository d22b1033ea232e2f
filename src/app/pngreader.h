#pragma once
// The program's reader of PNG pictures (every picture it has: the icon, the
// flags and glyphs, the About picture, the skins' scroll bar arrows).
//
// Qt asks every image-format plugin it finds (GIF, ICO, JPEG, SVG with Qt
// Svg and libjpeg...) whether it reads a ".png" file before it falls back
// to its own built-in PNG reader, and so loads them all on the first
// picture it reads: a fifth of a second of start-up on a busy machine and
// half a MiB of memory for libraries the program never uses. This plugin,
// built into the program, claims PNG first and hands the decoding to Qt's
// built-in reader, so the pixels are Qt's own and no plugin is loaded for a
// PNG. Every other format still goes to Qt's plugins as before.

#include <QImageIOPlugin>

namespace corvisel {

class PngReaderPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "pngreader.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format = QByteArray()) const override;
};

} // namespace corvisel
