#include "app/formsobre.h"

#include <iterator>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QTimerEvent>
#include <QWindow>

#include "app/artwork.h"
#include "app/formaliases.h"
#include "app/placement.h"
#include "controls/accessible.h"
#include "controls/fonts.h"
#include "aliasdata/settings.h"
#include "platform/platform.h"
#include "texts/scrambled.h"
#include "texts/texts.h"
#include "ui_formsobre.h"

namespace corvisel {

TFormSobre *FormSobre = nullptr;

namespace {

// The outer size of the box, frame included (the client size that goes with
// it under a frame of usual thickness is the form's).
constexpr QSize OuterSize(342, 400);
constexpr QSize PictureSize(288, 190);

QString webAddress() { return QStringLiteral("http://") + toUi(unscrambleText(about::storedSiteAddress())); }
// The client size under a frame of usual thickness, used while the frame is
// not known yet.
constexpr QSize ClientSize(326, 362);

// A frame as window managers draw them: no side negative or absurdly wide
// (while a window is being reparented, its frame may read as nonsense), and
// not none at all (not framed yet).
bool plausibleFrame(const QMargins &m)
{
    const int sides[] = {m.left(), m.top(), m.right(), m.bottom()};
    for (int side : sides)
        if (side < 0 || side > 100)
            return false;
    return !m.isNull();
}

QFont linkFont()
{
    // Arial 16 bold. The design asks for fixed pitch too; where fonts are
    // matched by fontconfig that request would trade Arial for a monospace
    // face, so only the face, height and weight are asked for.
    return fonts::arialBold(QFont(), 16);
}

} // namespace

TFormSobre::TFormSobre(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::AboutForm>())
{
    // The box's font first, so that the controls are created under it.
    setFont(fonts::sansSerif(font(), 11));
    m_ui->setupUi(this);

    // Fonts are given in pixels, which a form cannot say.
    m_ui->mscVersao->setFont(fonts::courier(m_ui->mscVersao->font(), 16));
    m_ui->btnOk->setFont(fonts::courier(m_ui->btnOk->font(), 16));
    // Screen readers read the picture and the lines as links to the web
    // address that a click on them opens.
    const QString address = webAddress();
    accessible::setClickable(m_ui->imgSobre, QAccessible::Link, address);
    m_ui->btnOk->setIcon(artwork::glyph(QStringLiteral("glyph_ok")));
    for (Tlbl *label : {m_ui->lbl1, m_ui->lbl4, m_ui->lbl2, m_ui->lbl3}) {
        accessible::setClickable(label, QAccessible::Link, address);
        label->setFont(linkFont());
        connect(label, &Tlbl::clicked, this, &TFormSobre::imgSobreClick);
    }
    connect(m_ui->imgSobre, &Timg::clicked, this, &TFormSobre::imgSobreClick);
    connect(m_ui->btnOk, &QPushButton::clicked, this, &TFormSobre::btnOkClick);

    // The keyboard reaches the lines too: Tab walks from OK through the
    // site line, the version line and the credits in reading order, and
    // Enter or Space on a line opens the address as a click does. (The
    // picture is the site line's link again: no stop of its own.) A mouse
    // click gives none of them the focus, so the box looks as drawn until
    // Tab comes. The version line is read-only instead of disabled, so
    // that it can take the focus; it keeps a disabled field's look until
    // it has the focus (the skins' "lookDisabled" rule) and lets clicks
    // through, as a disabled field does.
    m_ui->mscVersao->setEnabled(true);
    m_ui->mscVersao->setReadOnly(true);
    m_ui->mscVersao->setProperty("lookDisabled", true);
    // Fonts set above polished it already: polished again for the rule.
    m_ui->mscVersao->style()->unpolish(m_ui->mscVersao);
    m_ui->mscVersao->style()->polish(m_ui->mscVersao);
    m_ui->mscVersao->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ui->mscVersao->setAutoSelect(false); // nothing to select in a line only read
    QWidget *const stops[] = {m_ui->btnOk, m_ui->lbl1, m_ui->mscVersao, m_ui->lbl2,
                              m_ui->lbl4,  m_ui->lbl3, m_ui->btnOk};
    for (QWidget *stop : stops)
        if (stop != m_ui->btnOk)
            stop->setFocusPolicy(Qt::TabFocus);
    for (int i = 0; i + 1 < int(std::size(stops)); ++i)
        setTabOrder(stops[i], stops[i + 1]);
    m_ui->btnOk->setFocus();

    FormCreate();
}

TFormSobre::~TFormSobre()
{
    if (FormSobre == this)
        FormSobre = nullptr;
}

void TFormSobre::FormCreate()
{
    runHandler([this] {
        m_ui->lbl1->setText(toUi(unscrambleText(about::storedSiteLine())));
        m_ui->lbl4->setText(toUi(unscrambleText(about::storedUpperCredit())));
        m_ui->lbl3->setText(toUi(unscrambleText(about::storedLowerCredit())));
        // The picture reads as the site line.
        m_ui->imgSobre->setAccessibleName(m_ui->lbl1->text());
    });
}

void TFormSobre::FormActivate()
{
    runHandler([this] {
        const texts::MessageTexts &messages = texts::messageTexts();
        setWindowTitle(toUi(messages.aboutCaption));
        m_ui->mscVersao->setText1252(messages.versionLine);
        m_ui->mscVersao->setAccessibleName(toUi(texts::versionFieldName(settings().languageCode)));
        if (isVisible()) {
            m_ui->imgSobre->repaint();
            m_ui->mscVersao->repaint();
            repaint();
        }
    });
}

void TFormSobre::OpenWebAddress() { platform().openWebAddress(webAddress()); }

void TFormSobre::imgSobreClick()
{
    runHandler([] { OpenWebAddress(); });
}

void TFormSobre::btnOkClick()
{
    runHandler([this] { accept(); });
}

bool TFormSobre::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        FormActivate();
        Q_FALLTHROUGH();
    case QEvent::Move:
        // The window manager has just framed or placed the box: the
        // earliest moment to fit it to its frame.
        fitWhileSettling();
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void TFormSobre::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // The picture is decoded when the box is first shown: most runs
        // never open it, and start-up need not pay for it.
        if (m_ui->imgSobre->picture().isNull())
            m_ui->imgSobre->setPicture(artwork::picture(QStringLiteral("about")), PictureSize);
        // The scroll area only shows the page; it is no stop of the Tab key.
        for (QAbstractScrollArea *area : findChildren<QAbstractScrollArea *>())
            area->setFocusPolicy(Qt::NoFocus);
        // Every showing: the texts of the current language, the focus on
        // the button, the designed size, centred on the screen.
        FormActivate();
        m_ui->btnOk->setFocus();
        m_centred = false;
        fitToDesign();
        // The window manager's frame becomes known only once it has framed
        // the box, and it may place the box its own way at first: look
        // again for a moment.
        m_fitTries = 0;
        m_fitTimer.start(20, this);
        // The first exposure is fitted at once, before anything else sees
        // the box (a size given to it afterwards stays).
        if (windowHandle())
            windowHandle()->installEventFilter(this);
    }
    QDialog::showEvent(event);
}

void TFormSobre::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_fitTimer.timerId()) {
        QDialog::timerEvent(event);
        return;
    }
    // Placed once framed; placed again if the window manager moved it.
    if (m_centred && !isCentredOnScreen(this))
        m_centred = false;
    fitToDesign();
    if (!isVisible() || ++m_fitTries > 25)
        m_fitTimer.stop();
}

bool TFormSobre::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        fitWhileSettling();
    return QDialog::eventFilter(watched, event);
}

void TFormSobre::fitWhileSettling()
{
    // Only in the moments after a showing, and only until the size and the
    // place are final.
    if (m_fitTimer.isActive() && (!m_fitted || !m_centred))
        fitToDesign();
}

QMargins TFormSobre::frameMargins() const
{
    // The box's own frame once a window manager has given it one; before
    // that, the last one it had, or the frame of another window of the
    // program (a window manager frames them alike).
    if (isVisible() && windowHandle()) {
        const QMargins own = windowHandle()->frameMargins();
        if (plausibleFrame(own))
            return own;
    }
    if (!m_frame.isNull())
        return m_frame;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == this || !top->isVisible() || !top->windowHandle())
            continue;
        const Qt::WindowType type = top->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            continue;
        const QMargins other = top->windowHandle()->frameMargins();
        if (plausibleFrame(other))
            return other;
    }
    return {};
}

void TFormSobre::fitToDesign()
{
    // The outer size, frame included, is the designed one from the first
    // showing on. Until the window manager has framed the box its frame is
    // guessed; once the real frame is known the size is set for the last
    // time, so a size the user gives the box afterwards stays. Each showing
    // is centred on the screen, again once the frame is known.
    const bool framed = isVisible() && windowHandle() && plausibleFrame(windowHandle()->frameMargins());
    // Final from the first exposure on, not before: until then the window
    // system may still report the size the box was mapped with, after a
    // correction made here, and undo it (seen with Qt 6.11 under openbox).
    const bool exposed = framed && windowHandle()->isExposed();
    const QMargins frame = frameMargins();
    if (!m_fitted) {
        const QSize client = frame.isNull() ? ClientSize : OuterSize.shrunkBy(frame);
        if (size() != client)
            resize(client);
        // Final once the same frame was read twice in a row.
        m_fitted = exposed && frame == m_frame;
    }
    if (framed)
        m_frame = frame;
    if (!m_centred) {
        centreOnScreen(this, frame);
        m_centred = exposed;
    }
}

void TFormSobre::keyPressEvent(QKeyEvent *event)
{
    // The box has no cancel button: Escape does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace corvisel
