/*
 * Claims PNG data when Qt asks its image plugins, then lets Qt's built-in reader decode it.
 * capabilities answers the question, create supplies a handler, and read raises the thread's flag
 * around the nested decoding, so that capabilities declines while it lasts.
 */
#include "app/pngreader.h"

#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QVariant>

namespace corvisel {

namespace {

// Set while Qt's built-in reader decodes for this plugin: Qt then asks the
// plugins again, and this one must say no.
thread_local bool t_decoding = false;

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";

bool startsWithPng(QIODevice *device)
{
    // Peeking leaves the signature in the device for the reader that decodes next; fewer than 8
    // bytes compare unequal.
    return device && device->isReadable() && device->peek(8) == QByteArray::fromRawData(Signature, 8);
}

class PngHandler final : public QImageIOHandler
{
public:
    bool canRead() const override
    {
        if (!startsWithPng(device()))
            return false;
        setFormat("png");
        return true;
    }

    bool read(QImage *image) override
    {
        t_decoding = true;
        QImageReader builtIn(device(), "png");
        builtIn.setAutoDetectImageFormat(false);
        const bool ok = builtIn.read(image);
        t_decoding = false;
        return ok;
    }

    bool supportsOption(ImageOption option) const override { return option == Size; }

    // The size from the header chunk (IHDR), without decoding.
    QVariant option(ImageOption option) const override
    {
        if (option != Size || !device())
            return {};
        // 8 bytes of signature, 4 each of chunk length, type, width and height.
        const QByteArray head = device()->peek(24);
        if (head.size() < 24 || !head.startsWith(QByteArray::fromRawData(Signature, 8)) || head.mid(12, 4) != "IHDR")
            return {};
        // The bytes 0, 0, 1, 32 give 288; uchar keeps bytes above 127 from turning negative.
        const auto bigEndian = [&head](int at) {
            return int((uchar(head[at]) << 24) | (uchar(head[at + 1]) << 16) | (uchar(head[at + 2]) << 8)
                       | uchar(head[at + 3]));
        };
        return QSize(bigEndian(16), bigEndian(20));
    }
};

} // namespace

PngReaderPlugin::Capabilities PngReaderPlugin::capabilities(QIODevice *device, const QByteArray &format) const
{
    // Without a device only the format's name is judged; an empty name is declined.
    if (t_decoding || format.toLower() != "png" || (device && !startsWithPng(device)))
        return {};
    return CanRead;
}

QImageIOHandler *PngReaderPlugin::create(QIODevice *device, const QByteArray &format) const
{
    auto *handler = new PngHandler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
}

} // namespace corvisel
