#include "app/formsobre.h"

#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/artwork.h"
#include "controls/fonts.h"
#include "app/formaliases.h"
#include "app/platform.h"
#include "controls/accessible.h"
#include "controls/btn_h.h"
#include "controls/img_h.h"
#include "controls/lbl_h.h"
#include "controls/msc_h.h"
#include "texts/scrambled.h"
#include "texts/texts.h"

namespace corvisel {

TFormSobre *FormSobre = nullptr;

namespace {

// The outer size of the box, frame included, and the client size that goes
// with it under a frame of usual thickness (used while the frame is not
// known).
constexpr QSize OuterSize(342, 400);
constexpr QSize ClientSize(326, 362);
constexpr QSize OkGlyphSize(18, 18);
constexpr QSize PictureSize(288, 190);

QString webAddress()
{
    return QStringLiteral("http://") + toUi(unscrambleText(about::storedSiteAddress()));
}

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
    setObjectName(QStringLiteral("FormSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    setModal(true);
    setFont(fonts::sansSerif(font(), 11));

    auto *scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // Resizable, so the scroll bars follow the size both ways; the page
    // itself has a fixed size and keeps the controls where they are.
    scroller->setWidgetResizable(true);
    scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    page->setFixedSize(ClientSize);
    scroller->setWidget(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);

    imgSobre = new Timg(page);
    imgSobre->setObjectName(QStringLiteral("imgSobre"));
    imgSobre->setGeometry(8, 8, 317, 190);
    imgSobre->setAlignment(Qt::AlignCenter);
    imgSobre->setStretch(true);
    // The picture is decoded when the box is first shown: most runs never
    // open it, and start-up need not pay for it.
    imgSobre->setCursor(Qt::PointingHandCursor);
    // Screen readers read the picture and the lines below as links to the
    // web address that a click on them opens.
    const QString address = webAddress();
    accessible::setClickable(imgSobre, QAccessible::Link, address);
    connect(imgSobre, &Timg::clicked, this, &TFormSobre::imgSobreClick);

    const auto label = [this, &address](Tlbl *&lbl, const char *name, QRect place) {
        lbl = new Tlbl(page);
        lbl->setObjectName(QLatin1String(name));
        lbl->setGeometry(place);
        lbl->setFont(linkFont());
        QPalette palette = lbl->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        lbl->setPalette(palette);
        lbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        lbl->setCursor(Qt::PointingHandCursor);
        accessible::setClickable(lbl, QAccessible::Link, address);
        connect(lbl, &Tlbl::clicked, this, &TFormSobre::imgSobreClick);
    };
    label(lbl1, "lbl1", QRect(8, 200, 317, 18));

    mscVersao = new Tmsc(page);
    mscVersao->setObjectName(QStringLiteral("mscVersao"));
    mscVersao->setGeometry(8, 224, 317, 25);
    mscVersao->setFont(fonts::courier(mscVersao->font(), 16));
    mscVersao->setLetras(true);
    mscVersao->setAcentos(true);
    mscVersao->setEspacos(true);
    mscVersao->setNumeros(false);
    mscVersao->setLivre(false);
    mscVersao->setAlignmentMode(Tmsc::taCenter);
    mscVersao->setAlignment(Qt::AlignCenter);
    mscVersao->setShowHint(false);
    mscVersao->setEnabled(false);

    label(lbl4, "lbl4", QRect(136, 264, 189, 18));
    label(lbl2, "lbl2", QRect(8, 280, 117, 18));
    lbl2->setText(toUi(texts::developedBy()));
    label(lbl3, "lbl3", QRect(136, 300, 189, 18));
    // Placeholders, replaced by FormCreate.
    lbl1->setText(QStringLiteral("lbl1"));
    lbl4->setText(QStringLiteral("lbl4"));
    lbl3->setText(QStringLiteral("lbl3"));

    btnOk = new Tbtn(page);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(132, 328, 81, 33);
    btnOk->setFont(fonts::courier(btnOk->font(), 16));
    btnOk->setText(QStringLiteral("OK"));
    btnOk->setIcon(artwork::glyph(QStringLiteral("glyph_ok")));
    btnOk->setIconSize(OkGlyphSize);
    btnOk->setSpacing(1);
    btnOk->setShowHint(false);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &TFormSobre::btnOkClick);

    setTabOrder(btnOk, mscVersao);
    btnOk->setFocus();
    resize(ClientSize);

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
        // The picture reads as the site line.
        imgSobre->setAccessibleName(lbl1->text());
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
    platform::openWebAddress(webAddress());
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
            imgSobre->setPicture(artwork::picture(QStringLiteral("about")), PictureSize);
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

void TFormSobre::placeOnScreen()
{
    if (QScreen *s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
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
