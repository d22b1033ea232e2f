#include "app/formaliases.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>

#include "aliasdata/allocation.h"
#include "aliasdata/localaddress.h"
#include "app/aliasgridmodel.h"
#include "app/artwork.h"
#include "controls/fonts.h"
#include "app/formsobre.h"
#include "app/platform.h"
#include "controls/accessible.h"
#include "controls/btn_h.h"
#include "controls/img_h.h"
#include "controls/lbl_h.h"
#include "controls/messagebox.h"
#include "controls/msc_h.h"
#include "controls/pgc_h.h"
#include "skins/skinstore.h"
#include "texts/texts.h"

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

namespace {

constexpr QSize GlyphSize(32, 32);
constexpr QSize FlagSize(90, 51);
// The platform's stock glyphs (the double tick of the Ok button) are
// smaller than the drawn ones, so that they fit a 25-pixel button.
constexpr QSize StockGlyphSize(18, 18);

void setUpAddressField(Tmsc *field)
{
    field->setNumeros(true);
    field->setCaractersPermitidos(QByteArrayLiteral("."));
    field->setLetras(false);
    field->setAcentos(false);
    field->setLivre(false);
    field->setEspacos(true);
    field->setEspacoDuplo(false);
    field->setEspacoInicial(false);
    field->setCodigo(false);
    field->setComZeros(false);
    field->setPassword(false);
    field->setAlignmentMode(Tmsc::taLeftJustify);
    field->setShowHint(false);
    field->setFont(fonts::courier(field->font(), 16));
    field->setText1252(QByteArrayLiteral("0.0.0.0"));
}

} // namespace

TFormAliases::TFormAliases(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("FormAliases"));
    setWindowTitle(toUi(texts::appTitle()));
    setFixedSize(354, 429);
    setFont(fonts::sansSerif(font(), 11));

    createControls();
    FormCreate();
}

TFormAliases::~TFormAliases()
{
    if (FormAliases == this)
        FormAliases = nullptr;
    // The grid's model watches m_table: both go before the table does.
    delete StringGrid1;
    StringGrid1 = nullptr;
}

void TFormAliases::createControls()
{
    pgc1 = new Tpgc(this);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    pgc1->setGeometry(4, 4, 345, 113);
    pgc1->setFont(fonts::courier(pgc1->font(), 16));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    pgc1->addTab(TabSheet2, QStringLiteral("TabSheet2"));
    pgc1->setTabsVisible(false);
    // The page control itself takes the focus in the tab order; its tab row,
    // which would otherwise take it, is hidden.
    pgc1->setFocusProxy(nullptr);
    pgc1->setFocusPolicy(Qt::TabFocus);

    struct Flag {
        Timg **image;
        const char *name;
        int left;
        const char *picture;
        Text hint;
        const char *language; // the language's own name, read to screen readers
        void (TFormAliases::*handler)();
    };
    const Flag flags[] = {
        {&img1, "img1", 16, "flag_br", texts::flagHintPortuguese(), "Português", &TFormAliases::imgPortuguesClick},
        {&img2, "img2", 127, "flag_es", texts::flagHintSpanish(), "Español", &TFormAliases::imgEspanholClick},
        {&img3, "img3", 235, "flag_us", texts::flagHintEnglish(), "English", &TFormAliases::imgInglesClick},
    };
    for (const Flag &flag : flags) {
        Timg *image = new Timg(TabSheet2);
        image->setObjectName(QLatin1String(flag.name));
        image->setGeometry(flag.left, 22, 90, 51);
        image->setPicture(artwork::picture(QLatin1String(flag.picture)), FlagSize);
        image->setAutoSize(true);
        image->setToolTip(toUi(flag.hint));
        image->setCursor(Qt::PointingHandCursor);
        accessible::setClickable(image, QAccessible::Button);
        image->setAccessibleName(QString::fromUtf8(flag.language));
        connect(image, &Timg::clicked, this, flag.handler);
        *flag.image = image;
    }
    // While the page control has the focus, Left and Right choose a flag
    // and Space picks it.
    pgc1->setChoices({img1, img2, img3});

    lblIPMaquina = new Tlbl(this);
    lblIPMaquina->setObjectName(QStringLiteral("lblIPMaquina"));
    lblIPMaquina->setGeometry(48, 124, 261, 18);
    lblIPMaquina->setFont(fonts::courier(lblIPMaquina->font(), 16));
    lblIPMaquina->setText(toUi(texts::designLocalAddressLabel()));

    mscMeuIP = new Tmsc(this);
    mscMeuIP->setObjectName(QStringLiteral("mscMeuIP"));
    mscMeuIP->setGeometry(96, 152, 165, 21);
    setUpAddressField(mscMeuIP);
    // The label names the field (for screen readers; it has no accelerator).
    lblIPMaquina->setBuddy(mscMeuIP);

    btnGravar = new Tbtn(this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnGravar->setGeometry(8, 192, 105, 45);
    btnGravar->setFont(fonts::courier(btnGravar->font(), 15));
    btnGravar->setText(toUi(texts::designSaveCaption()));
    btnGravar->setIcon(artwork::glyph(QStringLiteral("glyph_save")));
    btnGravar->setIconSize(GlyphSize);
    btnGravar->setSpacing(1);
    btnGravar->setShowHint(false);
    btnGravar->setDefault(true);
    connect(btnGravar, &QPushButton::clicked, this, &TFormAliases::btnGravarClick);

    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(121, 193, 220, 156);
    StringGrid1->verticalHeader()->hide();
    m_gridModel = new AliasGridModel(m_table, StringGrid1);
    StringGrid1->setModel(m_gridModel);
    QHeaderView *heading = StringGrid1->horizontalHeader();
    heading->setSectionResizeMode(QHeaderView::Fixed);
    heading->setSectionsClickable(false);
    heading->setSectionsMovable(false);
    heading->setHighlightSections(false);
    heading->setStretchLastSection(false);
    heading->setFixedHeight(AliasGridModel::RowHeight);
    heading->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StringGrid1->setColumnWidth(0, AliasGridModel::ColumnWidth);
    QHeaderView *rows = StringGrid1->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(AliasGridModel::RowHeight);
    StringGrid1->setShowGrid(true);
    StringGrid1->setWordWrap(false);
    StringGrid1->setCornerButtonEnabled(false);
    StringGrid1->setTabKeyNavigation(false);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::SelectedClicked);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    StringGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    StringGrid1->setCurrentIndex(m_gridModel->index(0, 0));

    const auto bitButton = [this](QPushButton *&button, const char *name, int top,
                                  const Text &caption, const char *glyph) {
        button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(8, top, 105, 45);
        button->setFont(fonts::sansSerif(button->font(), 15));
        button->setText(toUi(caption));
        button->setIcon(artwork::glyph(QLatin1String(glyph)));
        button->setIconSize(GlyphSize);
        // Enter clicks the focused button.
        button->setAutoDefault(true);
    };
    bitButton(btnSair, "btnSair", 252, texts::designExitCaption(), "glyph_home");
    connect(btnSair, &QPushButton::clicked, this, &TFormAliases::btnSairClick);
    bitButton(BitBtnSkin, "BitBtnSkin", 312, texts::designSkinCaption(), "glyph_skin");
    connect(BitBtnSkin, &QPushButton::clicked, this, &TFormAliases::BitBtnSkinClick);

    lblIPConvidado = new Tlbl(this);
    lblIPConvidado->setObjectName(QStringLiteral("lblIPConvidado"));
    lblIPConvidado->setGeometry(120, 364, 217, 18);
    lblIPConvidado->setFont(fonts::courier(lblIPConvidado->font(), 16));
    lblIPConvidado->setText(toUi(texts::designGuestFieldLabel()));

    bitButton(btnSobre, "btnSobre", 372, texts::designAboutCaption(), "glyph_about");
    connect(btnSobre, &QPushButton::clicked, this, &TFormAliases::btnSobreClick);

    mscIPConvidado = new Tmsc(this);
    mscIPConvidado->setObjectName(QStringLiteral("mscIPConvidado"));
    mscIPConvidado->setGeometry(120, 396, 141, 21);
    setUpAddressField(mscIPConvidado);
    lblIPConvidado->setBuddy(mscIPConvidado);

    btnNovoIP = new Tbtn(this);
    btnNovoIP->setObjectName(QStringLiteral("btnNovoIP"));
    btnNovoIP->setGeometry(280, 396, 61, 25);
    btnNovoIP->setFont(fonts::courier(btnNovoIP->font(), 16));
    btnNovoIP->setText(toUi(texts::addGuestCaption()));
    btnNovoIP->setIcon(artwork::glyph(QStringLiteral("glyph_okall")));
    btnNovoIP->setIconSize(StockGlyphSize);
    btnNovoIP->setSpacing(1);
    btnNovoIP->setShowHint(false);
    connect(btnNovoIP, &QPushButton::clicked, this, &TFormAliases::btnNovoIPClick);

    QWidget *const order[] = {btnGravar, btnSair, mscMeuIP, btnNovoIP, mscIPConvidado,
                              btnSobre, StringGrid1, BitBtnSkin, pgc1};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    btnGravar->setFocus();
}

// --- Operations ------------------------------------------------------------

Text TFormAliases::localAddress() const { return mscMeuIP->text1252(); }

void TFormAliases::setLocalAddress(const Text &text) { mscMeuIP->setText1252(text); }

void TFormAliases::LoadAliasData() { loadAliasData(m_table, settings(), *this); }

void TFormAliases::SaveAliasData() { saveAliasData(m_table, settings(), *this); }

void TFormAliases::ApplySkin()
{
    BitBtnSkin->setText(toUi(texts::skinCaption(settings().skinIndex)));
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
    if (!set)
        return;
    m_table.setCell(AliasTable::GuestCol, 0, set->guestHeading);
    m_table.setCell(AliasTable::DestinationCol, 0, set->destinationHeading);
    btnGravar->setText(toUi(set->saveButton));
    btnSair->setText(toUi(set->exitButton));
    btnSobre->setText(toUi(set->aboutButton));
    lblIPMaquina->setText(toUi(set->localAddressLabel));
    lblIPConvidado->setText(toUi(set->guestFieldLabel));
    pgc1->setMarkedChoice(settings().languageCode - 1);
    texts::MessageTexts &messages = texts::messageTexts();
    messages.restartNotice = set->restartNotice;
    messages.discardQuestion = set->discardQuestion;
    messages.aboutCaption = set->aboutCaption;
    messages.versionLine = set->versionLine;
}

void TFormAliases::DetectLocalAddress()
{
    const Detection detection = detectLocalAddress();
    mscMeuIP->setText1252(detection.address);
    if (detection.found)
        return;
    platform::beepError();
    MessageBox::warning(texts::addressNotDetected(settings().languageCode));
}

// --- Handlers --------------------------------------------------------------

void TFormAliases::FormCreate()
{
    runHandler([this] {
        LoadAliasData();
        startSockets();
        if (needsDetection(mscMeuIP->text1252()))
            DetectLocalAddress();
        pgc1->setCurrentWidget(TabSheet2);
    });
}

void TFormAliases::FormShow()
{
    runHandler([this] { BitBtnSkin->setText(toUi(texts::skinCaption(settings().skinIndex))); });
}

void TFormAliases::btnGravarClick()
{
    runHandler([this] {
        SaveAliasData();
        setChangeState(Saved);
    });
}

void TFormAliases::btnSairClick()
{
    runHandler([this] { close(); });
}

void TFormAliases::btnSobreClick()
{
    runHandler([] {
        if (FormSobre)
            FormSobre->exec();
    });
}

void TFormAliases::BitBtnSkinClick()
{
    runHandler([this] {
        settings().skinIndex = skins::nextSkinIndex(settings().skinIndex);
        ApplySkin();
    });
}

void TFormAliases::btnNovoIPClick()
{
    runHandler([this] {
        const AddResult result = addGuest(m_table, mscIPConvidado->text1252(), mscMeuIP->text1252());
        const Text message = addGuestMessage(result, settings().languageCode);
        if (!message.isEmpty())
            MessageBox::plain(message);
        if (result.outcome == AddOutcome::Added)
            setChangeState(Unsaved);
    });
}

void TFormAliases::setLanguage(LanguageCode code)
{
    runHandler([this, code] {
        settings().languageCode = code;
        ApplyLanguage();
    });
}

void TFormAliases::imgPortuguesClick() { setLanguage(1); }
void TFormAliases::imgEspanholClick() { setLanguage(2); }
void TFormAliases::imgInglesClick() { setLanguage(3); }

void TFormAliases::FormClose(QCloseEvent *event)
{
    bool closes = false;
    runHandler([this, &closes] {
        const texts::MessageTexts &messages = texts::messageTexts();
        if (changeState() == Unsaved && MessageBox::question(messages.discardQuestion) == MessageBox::No)
            return; // cancelled, silently
        if (changeState() != Unchanged)
            MessageBox::plain(messages.restartNotice);
        stopSockets();
        closes = true;
    });
    if (closes)
        event->accept();
    else
        event->ignore();
}

// --- Window events ---------------------------------------------------------

void TFormAliases::closeEvent(QCloseEvent *event) { FormClose(event); }

void TFormAliases::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_placed) {
        // Centred on the screen, at the first showing.
        m_placed = true;
        if (QScreen *s = screen()) {
            const QRect area = s->availableGeometry();
            QRect frame = frameGeometry();
            frame.moveCenter(area.center());
            move(frame.topLeft());
        }
        btnGravar->setFocus();
    }
    FormShow();
}

void TFormAliases::keyPressEvent(QKeyEvent *event)
{
    // Enter that no control took for itself clicks the default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        btnGravar->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace corvisel
