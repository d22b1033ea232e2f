#include "app/formsobre.h"

#include <QKeyEvent>
#include <QTimer>

#include "app/artwork.h"
#include "app/formaliases.h"
#include "app/placement.h"
#include "app/platform.h"
#include "controls/fonts.h"
#include "texts/scrambled.h"
#include "texts/texts.h"

namespace corvisel {

TFormSobre *FormSobre = nullptr;

namespace {

// The outer size of the box, frame included (the client size that goes with
// it under a frame of usual thickness is the form's).
constexpr QSize OuterSize(342, 400);

QFont linkFont()
{
    // Arial 16 bold. The design asks for fixed pitch too; where fonts are
    // matched by fontconfig that request would trade Arial for a monospace
    // face, so only the face, height and weight are asked for.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

} // namespace

TFormSobre::TFormSobre(QWidget *parent)
    : QDialog(parent)
{
    // The box's font first, so that the controls are created under it.
    setFont(fonts::sansSerif(font(), 11));
    setupUi(this);

    // Fonts are given in pixels, which a form cannot say.
    mscVersao->setFont(fonts::courier(mscVersao->font(), 16));
    btnOk->setFont(fonts::courier(btnOk->font(), 16));
    for (Tlbl *label : {lbl1, lbl4, lbl2, lbl3}) {
        label->setFont(linkFont());
        connect(label, &Tlbl::clicked, this, &TFormSobre::imgSobreClick);
    }
    // The picture is decoded when the box is first shown: most runs never
    // open it, and start-up need not pay for it.
    connect(imgSobre, &Timg::clicked, this, &TFormSobre::imgSobreClick);
    connect(btnOk, &QPushButton::clicked, this, &TFormSobre::btnOkClick);
    btnOk->setFocus();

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
        lbl1->setText(toUi(unscrambleText(about::storedSiteLine())));
        lbl4->setText(toUi(unscrambleText(about::storedUpperCredit())));
        lbl3->setText(toUi(unscrambleText(about::storedLowerCredit())));
    });
}

void TFormSobre::FormActivate()
{
    runHandler([this] {
        const texts::MessageTexts &messages = texts::messageTexts();
        setWindowTitle(toUi(messages.aboutCaption));
        mscVersao->setText1252(messages.versionLine);
        if (isVisible()) {
            imgSobre->repaint();
            mscVersao->repaint();
            repaint();
        }
    });
}

void TFormSobre::OpenWebAddress()
{
    platform::openWebAddress(QStringLiteral("http://")
                             + toUi(unscrambleText(about::storedSiteAddress())));
}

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
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TFormSobre::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        if (imgSobre->picture().isNull())
            imgSobre->setPicture(artwork::pixmap(QStringLiteral("about")));
        // Every showing: the texts of the current language, the focus on
        // the button, centred on the screen.
        FormActivate();
        btnOk->setFocus();
        placeOnScreen();
        // Once a window manager has framed the box, its outer size is made
        // the designed one (once: a size the user gives it stays).
        QTimer::singleShot(0, this, [this] {
            const QSize frame = frameGeometry().size() - size();
            if (!m_framed && !frame.isEmpty() && isVisible()) {
                m_framed = true;
                resize(OuterSize - frame);
                placeOnScreen();
            }
        });
    }
    QDialog::showEvent(event);
}

void TFormSobre::placeOnScreen() { centreOnScreen(this); }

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
