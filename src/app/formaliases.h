#pragma once
// TFormAliases: the main window. It holds the alias table (shown by the grid
// StringGrid1), the two address fields, the language flags and the buttons,
// runs the start-up steps when it is created, and asks before closing with
// unsaved additions.

#include <atomic>
#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include "aliasdata/aliasfiles.h"
#include "aliasdata/aliastable.h"
#include "aliasdata/settings.h"

namespace Ui {
class AliasesForm;
}

class QProgressDialog;

namespace corvisel {

class AliasGridDelegate;

// Whether the table changed since start-up: the main window's tag.
enum ChangeState : qint32 { Unchanged = 0, Saved = 1, Unsaved = 2 };

class AliasGridModel;

// The controls come from formaliases.ui (m_ui holds them by their names);
// tests find them by their object names.
class TFormAliases : public QWidget
{
    Q_OBJECT
    // ChangeState: 0 Unchanged, 1 Saved, 2 Unsaved.
    Q_PROPERTY(int Tag READ tag WRITE setTag)

public:
    // Creates the window hidden and runs FormCreate.
    explicit TFormAliases(QWidget *parent = nullptr);
    ~TFormAliases() override;

    // The table the grid shows (the only copy of its data).
    AliasTable &aliasTable() { return m_table; }
    const AliasTable &aliasTable() const { return m_table; }

    int tag() const { return m_tag; }
    void setTag(int value) { m_tag = value; }
    ChangeState changeState() const { return static_cast<ChangeState>(m_tag); }
    void setChangeState(ChangeState state) { m_tag = state; }

    // Operations that other parts of the program call on the window.
    void LoadAliasData();
    // False when the user chose not to overwrite files changed by another
    // program; nothing was written then.
    bool SaveAliasData();
    void ApplySkin();
    void ApplyLanguage();
    void DetectLocalAddress();

public slots:
    // The handlers. Each one runs through the error box: an error ends the
    // handler, is reported, and leaves the window as it was.
    void FormCreate();
    void FormShow();
    void btnGravarClick();
    void btnSairClick();
    void btnSobreClick();
    void BitBtnSkinClick();
    void btnNovoIPClick();
    void imgPortuguesClick();
    void imgEspanholClick();
    void imgInglesClick();

protected:
    // FormClose: every way of closing the window comes through here.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // While a save runs, drops the keys and clicks meant for the window or
    // its progress window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What loading and saving touch on the window: the local address field,
    // the skin, the language, the question before overwriting. A save runs
    // its file work on a thread of its own (see SaveAliasData): every call
    // it makes here runs on the window's thread, the worker waiting for it
    // (an exception thrown there goes back to the worker), except its
    // progress, which the window shows when it gets to it.
    class FileHost final : public AliasDataHost
    {
    public:
        explicit FileHost(TFormAliases &window) : m_window(window) {}
        Text localAddress() const override;
        void setLocalAddress(const Text &text) override;
        void applySkin() override;
        void applyLanguage() override;
        bool confirmOverwrite(const QStringList &fileNames) override;
        QList<Text> heldTexts() const override;
        void saveProgress(qint64 done, qint64 total) override;
        void stillLoading() override {} // the window's own event loop runs meanwhile
        void filesRestored(const QStringList &fileNames) override;
        void savesNotFinished(const QStringList &fileNames) override;
        void oldContentKept(const QString &fileName, const QString &keptAs) override;

    private:
        template <class Call>
        auto onWindowThread(Call call) const;

        TFormAliases &m_window;
        // The save's last progress, from its worker.
        std::atomic<qint64> m_done{0};
        std::atomic<qint64> m_total{0};
        std::atomic<bool> m_progressPosted{false};
    };

    // The texts the window holds that a save must keep whole: the local
    // address field's, shown and long.
    QList<Text> heldTexts() const;
    // A long save's progress, shown after a second; the windows keep
    // painting meanwhile.
    void saveProgress(qint64 done, qint64 total);
    void showSaveProgress();
    void filesRestored(const QStringList &fileNames);
    void savesNotFinished(const QStringList &fileNames);
    void oldContentKept(const QString &fileName, const QString &keptAs);

    void createControls();
    // The skin button's caption: the current skin's name.
    void showSkinCaption();
    void FormClose(QCloseEvent *event);
    void setLanguage(LanguageCode code);
    // The names screen readers read that follow the language: the flags'
    // group (and the flag in force), the table.
    void nameForScreenReaders();
    // An editor still open in the grid writes its text into the table.
    void commitGridEdit();

    std::unique_ptr<Ui::AliasesForm> m_ui;
    AliasTable m_table;
    FileHost m_fileHost{*this};
    AliasFiles m_files{m_table, settings(), m_fileHost}; // after what it serves
    AliasGridModel *m_gridModel = nullptr;
    AliasGridDelegate *m_gridDelegate = nullptr;
    int m_tag = Unchanged;
    bool m_placed = false;
    // A save that lasts shows its progress.
    QElapsedTimer m_saveClock;
    QElapsedTimer m_lastProgress; // the bar's last move
    QPointer<QProgressDialog> m_saveProgress;
    int m_savePercent = 0;
    bool m_barCatchingUp = false;    // a move of the bar waits for its time
    LanguageCode m_saveLanguage = 3; // the window's language when the save began
    bool m_saving = false;           // closing waits for the save's end
};

// Runs a handler's body; an error that escapes it is shown in the error box
// (title "Corvisel", the error's own message with its full stop) and goes
// no further. Returns false when the body ended in an error.
bool runHandler(const std::function<void()> &body);

// The program-wide reference to the main window (null when there is none).
extern TFormAliases *FormAliases;

} // namespace corvisel
