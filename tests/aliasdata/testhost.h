#pragma once
// A host for the alias data that records what loading and saving ask of the
// window, and can make the skin fail.

#include <functional>
#include <stdexcept>

#include <QStringList>

#include "aliasdata/aliasfiles.h"

namespace corvisel {

class RecordingHost : public AliasDataHost
{
public:
    explicit RecordingHost(Settings &settings) : m_settings(settings) {}

    Text localAddress() const override { return field; }
    void setLocalAddress(const Text &text) override
    {
        field = text;
        calls << QStringLiteral("setLocalAddress(%1)").arg(QString::fromLatin1(text));
    }
    void applySkin() override
    {
        calls << QStringLiteral("applySkin(%1,reserved=%2)")
                     .arg(m_settings.skinIndex)
                     .arg(QString::fromLatin1(m_settings.reservedLine));
        if (failingSkin && failingSkin(m_settings.skinIndex))
            throw std::runtime_error("skin cannot be loaded");
    }
    void applyLanguage() override { calls << QStringLiteral("applyLanguage(%1)").arg(m_settings.languageCode); }

    bool confirmOverwrite(const QStringList &fileNames) override
    {
        overwriteAsked << fileNames;
        return overwriteAnswer;
    }

    void filesRestored(const QStringList &fileNames) override { restored << fileNames; }
    void savesNotFinished(const QStringList &fileNames) override { unfinished << fileNames; }
    void oldContentKept(const QString &fileName, const QString &keptAs) override
    {
        kept << qMakePair(fileName, keptAs);
    }

    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &call : calls)
            n += call.startsWith(prefix);
        return n;
    }

    Text field = "0.0.0.0";
    QStringList calls;
    std::function<bool(qint32)> failingSkin; // which skin indexes throw
    QStringList overwriteAsked;              // files a save asked about
    bool overwriteAnswer = true;
    QStringList restored;                // files the load put back from a journal
    QStringList unfinished;              // files whose journal the load found with nothing to put back
    QList<QPair<QString, QString>> kept; // files whose journal found another content: where the old one is kept

private:
    Settings &m_settings;
};

} // namespace corvisel
