/*
 * Finds the program's pictures among the compiled-in resources and wraps them as icons that stay
 * sharp at several screen scales. An icon starts with only a name and its 1x size, from which the
 * sizes of the larger drawings are computed. When Qt paints it, the engine picks a drawing,
 * decodes and keeps it, then shrinks a copy to fit and greys it if disabled.
 */
#include "app/artwork.h"

#include <array>

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace corvisel {
namespace artwork {

namespace {

QString resourcePath(const QString &name, const char *suffix = "")
{
    return QStringLiteral(":/pictures/") + name + QLatin1String(suffix) + QStringLiteral(".png");
}

// The drawings of one picture, decoded on first use.
class PictureEngine : public QIconEngine
{
public:
    PictureEngine(const QString &name, const QSize &base) : m_name(name), m_base(base) {}

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // The 2x drawing is the upper limit: a picture is shrunk to fit a smaller box but not
        // enlarged beyond it. For a 90 by 51 picture the limit is 180 by 102, and a box of 100 by
        // 100 gives 100 by 56.
        const QSize largest = drawnSize(Scales.size() - 1);
        return largest.width() <= size.width() && largest.height() <= size.height()
                   ? largest
                   : largest.scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // The smallest drawing that covers the size asked for; the largest
        // when none does.
        size_t k = 0;
        while (k + 1 < Scales.size() && (drawnSize(k).width() < size.width() || drawnSize(k).height() < size.height()))
            ++k;
        // A reference, so that the decoded drawing stays in the cache; the scaling and greying
        // below change only the copy.
        QPixmap &drawn = m_drawn[k];
        if (drawn.isNull())
            drawn = QPixmap(resourcePath(m_name, Scales[k].suffix));
        QPixmap result = drawn;
        const QSize fit = actualSize(size, mode, state);
        if (!result.isNull() && result.size() != fit)
            result = result.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (mode == QIcon::Disabled) {
            // The greying needs the application's style and palette; without a QApplication the
            // picture keeps its colours.
            if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
                QStyleOption option;
                option.palette = app->palette();
                result = app->style()->generatedIconPixmap(mode, result, &option);
            }
        }
        return result;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical units, so it is multiplied by the ratio to ask for device
        // pixels.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap shown = pixmap(rect.size() * ratio, mode, state);
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, shown);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (size_t k = 0; k < Scales.size(); ++k)
            sizes << drawnSize(k);
        return sizes;
    }

    QString key() const override { return QStringLiteral("corvisel-picture"); }
    QIconEngine *clone() const override { return new PictureEngine(*this); }

private:
    struct Scale {
        int times2; // the scale, doubled
        const char *suffix;
    };
    // Must stay in ascending order: the search in pixmap stops at the first that covers, and
    // actualSize takes the last as the largest.
    static constexpr std::array<Scale, 3> Scales{{{2, ""}, {3, "@1.5x"}, {4, "@2x"}}};

    // Rounded as the build rounds when it renders the drawings.
    QSize drawnSize(size_t k) const
    {
        // Adding 1 before halving rounds halves up: 51 at 1.5x is (153 + 1) / 2 = 77.
        const int t = Scales[k].times2;
        return QSize((m_base.width() * t + 1) / 2, (m_base.height() * t + 1) / 2);
    }

    QString m_name;
    QSize m_base;
    std::array<QPixmap, Scales.size()> m_drawn;
};

} // namespace

QPixmap pixmap(const QString &name) { return QPixmap(resourcePath(name)); }

QIcon picture(const QString &name)
{
    // The size at 1x, from the file's header: nothing is decoded yet.
    const QSize base = QImageReader(resourcePath(name)).size();
    if (!base.isValid())
        return QIcon();
    // The QIcon takes ownership of the engine.
    return QIcon(new PictureEngine(name, base));
}

QIcon glyph(const QString &name) { return picture(name); }

} // namespace artwork
} // namespace corvisel
