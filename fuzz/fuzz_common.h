/*
 * Lets the alias file code run on real files in a throwaway folder. The names given to writeFile
 * are relative, so the current directory must be set first, as enterScratchFolder does. Host takes
 * the window's place and keeps just the local address, which a load may set and a save reads.
 */
#pragma once
// Shared by the fuzz targets: a scratch folder made the current directory
// once, and a host that does nothing.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "aliasdata/aliasfiles.h"

namespace fuzz {

inline void enterScratchFolder()
{
    static QTemporaryDir dir;
    static bool entered = QDir::setCurrent(dir.path());
    (void)entered;
}

inline void writeFile(const char *name, const uint8_t *data, size_t size)
{
    QFile f(QString::fromLatin1(name));
    // Truncating matters: a shorter input must not keep the tail of the previous one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
}

class Host : public corvisel::AliasDataHost
{
public:
    corvisel::Text address = "0.0.0.0";
    corvisel::Text localAddress() const override { return address; }
    void setLocalAddress(const corvisel::Text &text) override { address = text; }
    void applySkin() override {}
    void applyLanguage() override {}
};

inline bool sameTable(const corvisel::AliasTable &a, const corvisel::AliasTable &b)
{
    for (int row = 0; row < corvisel::AliasTable::RowCount; ++row)
        for (int col = 0; col < corvisel::AliasTable::ColCount; ++col)
            if (a.cell(col, row) != b.cell(col, row))
                return false;
    return true;
}

} // namespace fuzz
