#include "app/formaliases.h"

#include <exception>
#include <type_traits>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#include "aliasdata/allocation.h"
#include "aliasdata/localaddress.h"
#include "app/aliasgridmodel.h"
#include "app/artwork.h"
#include "app/formsobre.h"
#include "app/placement.h"
#include "controls/accessible.h"
#include "controls/fonts.h"
#include "controls/messagebox.h"
#include "platform/platform.h"
#include "skins/skinstore.h"
#include "texts/texts.h"
#include "ui_formaliases.h"

namespace corvisel {

TFormAliases *FormAliases = nullptr;

bool runHandler(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const std::exception &error) {
        MessageBox::error(MessageBox::errorText(QString::fromUtf8(error.what())));
    } catch (...) {
        MessageBox::error(MessageBox::errorText(QStringLiteral("Exception")));
    }
    return false;
}

TFormAliases::TFormAliases(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowSystemMenuHint),
      m_ui(std::make_unique<Ui::AliasesForm>())
{
    accessible::setWindow(this);
    // The window's font first, so that the controls are created under it.
    setFont(fonts::sansSerif(font(), 11));
    createControls();
    setWindowTitle(toUi(texts::appTitle()));
    FormCreate();
}

TFormAliases::~TFormAliases()
{
    if (FormAliases == this)
        FormAliases = nullptr;
    // The grid's model watches m_table: both go before the table does.
    delete m_ui->StringGrid1;
    m_ui->StringGrid1 = nullptr;
    m_gridModel = nullptr; // went with the grid: the files' end asks heldTexts
}

void TFormAliases::createControls()
{
    m_ui->setupUi(this);

    // Fonts are given in pixels, which a form cannot say.
    const struct {
        QWidget *control;
        int pixels;
    } courierControls[] = {{m_ui->pgc1, 16},      {m_ui->lblIPMaquina, 16},   {m_ui->mscMeuIP, 16},
                           {m_ui->btnGravar, 15}, {m_ui->lblIPConvidado, 16}, {m_ui->mscIPConvidado, 16},
                           {m_ui->btnNovoIP, 16}};
    for (const auto &c : courierControls)
        c.control->setFont(fonts::courier(c.control->font(), c.pixels));
    for (QPushButton *button : {m_ui->btnSair, m_ui->BitBtnSkin, m_ui->btnSobre})
        button->setFont(fonts::sansSerif(button->font(), 15));
    // The grid and its heading in the window's face: Windows gives item
    // views and headers a face of their own, which they would take instead.
    m_ui->StringGrid1->setFont(font());
    m_ui->StringGrid1->horizontalHeader()->setFont(font());

    // The page control itself takes the focus in the tab order; its tab row,
    // which would otherwise take it, is hidden.
    m_ui->pgc1->setTabsVisible(false);
    m_ui->pgc1->setFocusProxy(nullptr);
    m_ui->pgc1->setFocusPolicy(Qt::TabFocus);

    // The grid shows the table through its model; the heading row is the
    // header, of the model's row height.
    m_gridModel = new AliasGridModel(m_table, m_ui->StringGrid1);
    m_ui->StringGrid1->setModel(m_gridModel);
    m_gridDelegate = new AliasGridDelegate(m_ui->StringGrid1);
    m_ui->StringGrid1->setItemDelegate(m_gridDelegate);
    connect(m_gridModel, &AliasGridModel::guestEdited, this, [this] { setChangeState(Unsaved); });
    QHeaderView *heading = m_ui->StringGrid1->horizontalHeader();
    heading->setSectionResizeMode(QHeaderView::Fixed);
    heading->setSectionsClickable(false);
    heading->setSectionsMovable(false);
    heading->setHighlightSections(false);
    heading->setStretchLastSection(false);
    heading->setFixedHeight(AliasGridModel::RowHeight);
    heading->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_ui->StringGrid1->setColumnWidth(0, AliasGridModel::ColumnWidth);
    QHeaderView *rows = m_ui->StringGrid1->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(AliasGridModel::RowHeight);
    m_ui->StringGrid1->setCurrentIndex(m_gridModel->index(0, 0));
    accessible::announceCurrentCellOnFocus(m_ui->StringGrid1);
    // A reader that heard of the editor's text before its focus took the
    // editor for the cell and never said it was editing.
    accessible::quietEditorsUntilFocused(m_ui->StringGrid1);

    // The pictures, drawn at 1x, 1.5x and 2x: Qt shows the one for the
    // screen's scale.
    // The flags read as radio buttons named by their tool tips, in a group
    // named for the language (see ApplyLanguage).
    const struct {
        Timg *flag;
        const char *picture;
    } flags[] = {{m_ui->img1, "flag_br"}, {m_ui->img2, "flag_es"}, {m_ui->img3, "flag_us"}};
    for (const auto &f : flags) {
        f.flag->setPicture(artwork::picture(QLatin1String(f.picture)), QSize(90, 51));
        accessible::setClickable(f.flag, QAccessible::RadioButton);
    }
    const struct {
        QPushButton *button;
        const char *glyph;
    } glyphs[] = {{m_ui->btnGravar, "glyph_save"},
                  {m_ui->btnSair, "glyph_home"},
                  {m_ui->BitBtnSkin, "glyph_skin"},
                  {m_ui->btnSobre, "glyph_about"},
                  {m_ui->btnNovoIP, "glyph_okall"}};
    for (const auto &g : glyphs)
        g.button->setIcon(artwork::glyph(QLatin1String(g.glyph)));
    // While the page control has the focus, Left and Right choose a flag
    // and Space picks it.
    m_ui->pgc1->setChoices({m_ui->img1, m_ui->img2, m_ui->img3});
    // The label names the field for screen readers (it has no accelerator).
    m_ui->lblIPMaquina->setBuddy(m_ui->mscMeuIP);

    connect(m_ui->img1, &Timg::clicked, this, &TFormAliases::imgPortuguesClick);
    connect(m_ui->img2, &Timg::clicked, this, &TFormAliases::imgEspanholClick);
    connect(m_ui->img3, &Timg::clicked, this, &TFormAliases::imgInglesClick);
    connect(m_ui->btnGravar, &QPushButton::clicked, this, &TFormAliases::btnGravarClick);
    connect(m_ui->btnSair, &QPushButton::clicked, this, &TFormAliases::btnSairClick);
    connect(m_ui->BitBtnSkin, &QPushButton::clicked, this, &TFormAliases::BitBtnSkinClick);
    connect(m_ui->btnSobre, &QPushButton::clicked, this, &TFormAliases::btnSobreClick);
    connect(m_ui->btnNovoIP, &QPushButton::clicked, this, &TFormAliases::btnNovoIPClick);

    m_ui->btnGravar->setFocus();
}

// --- Operations ------------------------------------------------------------

namespace {

// The thread the files are written on: one for the program's whole life,
// started at the first save. It never ends, on purpose: built with MinGW,
// the end of a thread that Qt's regular expressions ran on crashes while
// its thread-local objects are destroyed (in freeing their JIT stack).
// Under Wine that crash was swallowed and left the runtime's key lock
// held, and the program hung at its exit; in a thread of our own it ended
// the program.
QThreadPool &saveThread()
{
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool; // kept to the end of the process
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

// Runs `call` on the window's thread and gives back its result: at once on
// that thread, and from a save's worker through the window's event loop,
// the worker waiting; an exception thrown there is thrown again here.
template <class Call>
auto TFormAliases::FileHost::onWindowThread(Call call) const
{
    using Result = decltype(call());
    if (QThread::currentThread() == m_window.thread())
        return call();
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<Result>, bool, Result> result{};
    QMetaObject::invokeMethod(
        &m_window,
        [&] {
            try {
                if constexpr (std::is_void_v<Result>)
                    call();
                else
                    result = call();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<Result>)
        return result;
}

Text TFormAliases::FileHost::localAddress() const
{
    return onWindowThread([this] { return m_window.m_ui->mscMeuIP->text1252(); });
}

void TFormAliases::FileHost::setLocalAddress(const Text &text)
{
    onWindowThread([this, &text] { m_window.m_ui->mscMeuIP->setText1252(text); });
}

void TFormAliases::FileHost::applySkin()
{
    onWindowThread([this] { m_window.ApplySkin(); });
}

void TFormAliases::FileHost::applyLanguage()
{
    onWindowThread([this] { m_window.ApplyLanguage(); });
}

QList<Text> TFormAliases::FileHost::heldTexts() const
{
    return onWindowThread([this] { return m_window.heldTexts(); });
}

void TFormAliases::FileHost::saveProgress(qint64 done, qint64 total)
{
    if (QThread::currentThread() == m_window.thread()) {
        m_window.saveProgress(done, total);
        return;
    }
    // The worker goes on writing; the window shows the last figures when it
    // gets to them (one call waiting at a time).
    m_done = done;
    m_total = total;
    if (!m_progressPosted.exchange(true)) {
        QMetaObject::invokeMethod(
            &m_window,
            [this] {
                m_progressPosted = false;
                m_window.saveProgress(m_done, m_total);
            },
            Qt::QueuedConnection);
    }
}

void TFormAliases::FileHost::filesRestored(const QStringList &fileNames)
{
    onWindowThread([this, &fileNames] { m_window.filesRestored(fileNames); });
}

void TFormAliases::FileHost::savesNotFinished(const QStringList &fileNames)
{
    onWindowThread([this, &fileNames] { m_window.savesNotFinished(fileNames); });
}

void TFormAliases::FileHost::oldContentKept(const QString &fileName, const QString &keptAs)
{
    onWindowThread([this, &fileName, &keptAs] { m_window.oldContentKept(fileName, keptAs); });
}

void TFormAliases::LoadAliasData() { m_files.load(); }

bool TFormAliases::SaveAliasData()
{
    m_saveClock.start();
    m_lastProgress.invalidate();
    m_savePercent = 0;
    m_saveLanguage = settings().languageCode;
    m_saving = true;
    // The worker reads the files back into the table at the save's end:
    // until then the grid shows the table as it is now.
    m_gridModel->freeze();
    // Keys and clicks during the save are dropped, not kept for after it
    // (a second Return would save again).
    qApp->installEventFilter(this);
    struct Finish {
        TFormAliases &window;
        ~Finish()
        {
            qApp->removeEventFilter(&window);
            delete window.m_saveProgress;
            window.m_gridModel->thaw();
            window.m_saving = false;
        }
    } finish{*this};

    // The files are written on a thread of their own, while this one goes
    // on painting the windows and answering screen readers, between two
    // writes too (a write to a slow share may last seconds). What the file
    // layer asks of the window comes back here (FileHost).
    bool saved = false;
    std::exception_ptr error;
    QEventLoop loop;
    saveThread().start([this, &saved, &error, &loop] {
        try {
            saved = m_files.save();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The progress window comes after a second even while a write lasts.
    QTimer second;
    second.setSingleShot(true);
    connect(&second, &QTimer::timeout, this, [this] { showSaveProgress(); });
    second.start(1000);
    loop.exec();
    if (error)
        std::rethrow_exception(error);
    return saved;
}

QList<Text> TFormAliases::heldTexts() const
{
    // What the grid shows during a save stays too.
    QList<Text> held{m_ui->mscMeuIP->text1252(), m_ui->mscMeuIP->longText()};
    if (m_gridModel)
        held << m_gridModel->frozenTexts();
    return held;
}

void TFormAliases::saveProgress(qint64 done, qint64 total)
{
    if (!m_saving)
        return; // a report that came after the save's end
    m_savePercent = total > 0 ? int(done * 100 / total) : 0;
    showSaveProgress();
}

void TFormAliases::showSaveProgress()
{
    // Shown once the save has lasted a second, unless a question of the
    // save is open (the next report shows it then).
    if (!m_saveProgress && m_saving && m_saveClock.elapsed() >= 1000 && !QApplication::activeModalWidget()) {
        m_saveProgress = new QProgressDialog(this);
        m_saveProgress->setWindowTitle(toUi(texts::appTitle()));
        const QString saving = toUi(texts::savingProgress(m_saveLanguage));
        m_saveProgress->setLabelText(saving);
        // Readers name the window and its bar by what it shows; the bar
        // tells them its value as it moves.
        m_saveProgress->setAccessibleName(saving);
        if (auto *bar = m_saveProgress->findChild<QProgressBar *>())
            bar->setAccessibleName(saving);
        m_saveProgress->setCancelButton(nullptr);
        m_saveProgress->setRange(0, 100);
        m_saveProgress->setMinimumDuration(0);
        m_saveProgress->setAutoClose(false);
        m_saveProgress->setAutoReset(false);
        m_saveProgress->show();
    }
    if (!m_saveProgress)
        return;
    // The bar in whole percents, moved at most four times a second: each
    // move is told to screen readers, which ask the window about it while
    // the save goes on.
    const int percent = m_savePercent;
    if (percent == m_saveProgress->value())
        return;
    if (percent == 100 || !m_lastProgress.isValid() || m_lastProgress.elapsed() >= 250) {
        m_saveProgress->setValue(percent);
        m_lastProgress.start();
    } else if (!m_barCatchingUp) {
        // A move held back is made once its time comes, even when no
        // report follows soon (a slow write).
        m_barCatchingUp = true;
        QTimer::singleShot(250 - m_lastProgress.elapsed(), this, [this] {
            m_barCatchingUp = false;
            showSaveProgress();
        });
    }
}

bool TFormAliases::FileHost::confirmOverwrite(const QStringList &fileNames)
{
    return onWindowThread([&fileNames] {
        const Text names = fromUi(fileNames.join(QStringLiteral(", ")));
        return MessageBox::question(texts::fileChangedQuestion(settings().languageCode, names), MessageBox::No)
               == MessageBox::Yes;
    });
}

namespace {

QList<Text> textsOf(const QStringList &names)
{
    QList<Text> texts;
    for (const QString &name : names)
        texts << fromUi(name);
    return texts;
}

} // namespace

void TFormAliases::filesRestored(const QStringList &fileNames)
{
    MessageBox::plain(texts::filesRestored(settings().languageCode, textsOf(fileNames)));
}

void TFormAliases::savesNotFinished(const QStringList &fileNames)
{
    MessageBox::plain(texts::savesNotFinished(settings().languageCode, textsOf(fileNames)));
}

void TFormAliases::oldContentKept(const QString &fileName, const QString &keptAs)
{
    MessageBox::plain(texts::oldContentKept(settings().languageCode, fromUi(fileName), fromUi(keptAs)));
}

void TFormAliases::commitGridEdit()
{
    if (m_gridDelegate)
        m_gridDelegate->commitOpenEditor();
}

void TFormAliases::showSkinCaption() { m_ui->BitBtnSkin->setText(toUi(texts::skinCaption(settings().skinIndex))); }

void TFormAliases::ApplySkin()
{
    showSkinCaption();
    try {
        skins::loadFromStore(settings().skinIndex);
    } catch (...) {
        // Skin 0 instead; an error of this one goes to the caller.
        skins::loadFromStore(0);
    }
}

void TFormAliases::ApplyLanguage()
{
    const texts::LanguageSet *set = texts::languageSet(settings().languageCode);
    if (!set) {
        nameForScreenReaders();
        return;
    }
    m_table.setCell(AliasTable::GuestCol, 0, set->guestHeading);
    m_table.setCell(AliasTable::DestinationCol, 0, set->destinationHeading);
    m_ui->btnGravar->setText(toUi(set->saveButton));
    m_ui->btnSair->setText(toUi(set->exitButton));
    m_ui->btnSobre->setText(toUi(set->aboutButton));
    m_ui->lblIPMaquina->setText(toUi(set->localAddressLabel));
    m_ui->lblIPConvidado->setText(toUi(set->guestFieldLabel));
    m_ui->pgc1->setMarkedChoice(settings().languageCode - 1);
    texts::MessageTexts &messages = texts::messageTexts();
    messages.restartNotice = set->restartNotice;
    messages.discardQuestion = set->discardQuestion;
    messages.aboutCaption = set->aboutCaption;
    messages.versionLine = set->versionLine;
    nameForScreenReaders();
}

void TFormAliases::nameForScreenReaders()
{
    const LanguageCode code = settings().languageCode;
    m_ui->pgc1->setChosenChoice(code >= 1 && code <= 3 ? code - 1 : -1);
    m_ui->pgc1->setAccessibleName(toUi(texts::languageGroupName(code)));
    // The table is named by its heading.
    m_ui->StringGrid1->setAccessibleName(toUi(m_table.cell(AliasTable::GuestCol, 0)));
}

void TFormAliases::DetectLocalAddress()
{
    const Detection detection = detectLocalAddress(platform().firstLocalAddress());
    m_ui->mscMeuIP->setText1252(detection.address);
    if (detection.found)
        return;
    platform().beepError();
    MessageBox::warning(texts::addressNotDetected(settings().languageCode));
}

// --- Handlers --------------------------------------------------------------

void TFormAliases::FormCreate()
{
    runHandler([this] {
        LoadAliasData();
        if (!m_table.hiddenLines().isEmpty())
            MessageBox::plain(texts::hiddenLinesNotice(settings().languageCode, Text(AliasFileName)));
        platform().startSockets();
        if (needsDetection(m_ui->mscMeuIP->text1252()))
            DetectLocalAddress();
        m_ui->pgc1->setCurrentWidget(m_ui->TabSheet2);
    });
}

void TFormAliases::FormShow()
{
    runHandler([this] { showSkinCaption(); });
}

// A reader's press of a button or a flag during a save does nothing: the
// window's keys and clicks are dropped then (eventFilter), and nothing may
// change the table or the settings while the save's worker reads them.

void TFormAliases::btnGravarClick()
{
    if (m_saving)
        return;
    runHandler([this] {
        commitGridEdit();
        // Declined to overwrite another program's changes: nothing was
        // saved, and closing will ask.
        setChangeState(SaveAliasData() ? Saved : Unsaved);
    });
}

void TFormAliases::btnSairClick()
{
    runHandler([this] { close(); });
}

void TFormAliases::btnSobreClick()
{
    if (m_saving)
        return;
    runHandler([] {
        if (FormSobre)
            FormSobre->exec();
    });
}

void TFormAliases::BitBtnSkinClick()
{
    if (m_saving)
        return;
    runHandler([this] {
        settings().skinIndex = skins::nextSkinIndex(settings().skinIndex);
        ApplySkin();
    });
}

void TFormAliases::btnNovoIPClick()
{
    if (m_saving)
        return;
    runHandler([this] {
        const AddResult result = addGuest(m_table, m_ui->mscIPConvidado->text1252(), m_ui->mscMeuIP->text1252());
        const Text message = addGuestMessage(result, settings().languageCode);
        QModelIndex row;
        if (result.outcome == AddOutcome::Added) {
            // The new row becomes the table's current cell: a sighted user
            // sees where the guest went.
            row = m_gridModel->index(AliasGridModel::gridRow(result.row), 0);
            m_ui->StringGrid1->setCurrentIndex(row);
            m_ui->StringGrid1->scrollTo(row);
        }
        if (!message.isEmpty())
            MessageBox::plain(message);
        if (result.outcome == AddOutcome::Added) {
            setChangeState(Unsaved);
            // Once the message is read, a reader hears the row ("Row 7:
            // 5.6.6.6"); the focus stays where it was, ready for the next
            // guest.
            accessible::announce(this, m_gridModel->data(row, Qt::AccessibleTextRole).toString());
        }
    });
}

void TFormAliases::setLanguage(LanguageCode code)
{
    if (m_saving)
        return;
    runHandler([this, code] {
        settings().languageCode = code;
        ApplyLanguage();
        // Nothing else tells a reader that the window speaks another
        // language now: it is said once, in that language.
        accessible::announce(this, toUi(texts::languageInUse(code)));
    });
}

void TFormAliases::imgPortuguesClick() { setLanguage(1); }
void TFormAliases::imgEspanholClick() { setLanguage(2); }
void TFormAliases::imgInglesClick() { setLanguage(3); }

void TFormAliases::FormClose(QCloseEvent *event)
{
    bool closes = false;
    runHandler([this, &closes] {
        commitGridEdit();
        const texts::MessageTexts &messages = texts::messageTexts();
        if (changeState() == Unsaved && MessageBox::question(messages.discardQuestion) == MessageBox::No)
            return; // cancelled, silently
        if (changeState() != Unchanged)
            MessageBox::plain(messages.restartNotice);
        platform().stopSockets();
        closes = true;
    });
    if (closes)
        event->accept();
    else
        event->ignore();
}

// --- Window events ---------------------------------------------------------

void TFormAliases::closeEvent(QCloseEvent *event)
{
    // A long save lets the window paint: a close asked meanwhile is refused.
    if (m_saving) {
        event->ignore();
        return;
    }
    FormClose(event);
}

void TFormAliases::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_placed) {
        // Centred on the screen, at the first showing.
        m_placed = true;
        centreOnScreen(this);
        m_ui->btnGravar->setFocus();
    }
    FormShow();
}

bool TFormAliases::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close: // the progress window's own close button
        break;
    default:
        return false;
    }
    if (!m_saving)
        return false;
    // Caught at the window first (before a click moves the focus), and at
    // the widget for what Qt sends it directly (shortcuts).
    const QWidget *progress = m_saveProgress;
    if (event->type() == QEvent::Close)
        return progress && watched == progress;
    if (auto *widget = qobject_cast<QWidget *>(watched))
        return widget->window() == this || (progress && widget->window() == progress);
    if (auto *window = qobject_cast<QWindow *>(watched))
        return window == windowHandle() || (progress && window == progress->windowHandle());
    return false;
}

void TFormAliases::keyPressEvent(QKeyEvent *event)
{
    // Enter that no control took for itself clicks the default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        m_ui->btnGravar->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace corvisel
