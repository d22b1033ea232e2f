#include "app/formaliases.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>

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
                          | Qt::WindowSystemMenuHint)
{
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
    delete StringGrid1;
    StringGrid1 = nullptr;
}

void TFormAliases::createControls()
{
    setupUi(this);

    // Fonts are given in pixels, which a form cannot say.
    const struct {
        QWidget *control;
        int pixels;
    } courierControls[] = {{pgc1, 16},           {lblIPMaquina, 16},   {mscMeuIP, 16}, {btnGravar, 15},
                           {lblIPConvidado, 16}, {mscIPConvidado, 16}, {btnNovoIP, 16}};
    for (const auto &c : courierControls)
        c.control->setFont(fonts::courier(c.control->font(), c.pixels));
    for (QPushButton *button : {btnSair, BitBtnSkin, btnSobre})
        button->setFont(fonts::sansSerif(button->font(), 15));
    // The grid and its heading in the window's face: Windows gives item
    // views and headers a face of their own, which they would take instead.
    StringGrid1->setFont(font());
    StringGrid1->horizontalHeader()->setFont(font());

    // The page control itself takes the focus in the tab order; its tab row,
    // which would otherwise take it, is hidden.
    pgc1->setTabsVisible(false);
    pgc1->setFocusProxy(nullptr);
    pgc1->setFocusPolicy(Qt::TabFocus);

    // The grid shows the table through its model; the heading row is the
    // header, of the model's row height.
    m_gridModel = new AliasGridModel(m_table, StringGrid1);
    StringGrid1->setModel(m_gridModel);
    m_gridDelegate = new AliasGridDelegate(StringGrid1);
    StringGrid1->setItemDelegate(m_gridDelegate);
    connect(m_gridModel, &AliasGridModel::guestEdited, this, [this] { setChangeState(Unsaved); });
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
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(AliasGridModel::RowHeight);
    StringGrid1->setCurrentIndex(m_gridModel->index(0, 0));

    // The pictures, drawn at 1x, 1.5x and 2x: Qt shows the one for the
    // screen's scale.
    // The flags read as radio buttons named by their tool tips, in a group
    // named for the language (see ApplyLanguage).
    const struct {
        Timg *flag;
        const char *picture;
    } flags[] = {{img1, "flag_br"}, {img2, "flag_es"}, {img3, "flag_us"}};
    for (const auto &f : flags) {
        f.flag->setPicture(artwork::picture(QLatin1String(f.picture)), QSize(90, 51));
        accessible::setClickable(f.flag, QAccessible::RadioButton);
    }
    const struct {
        QPushButton *button;
        const char *glyph;
    } glyphs[] = {{btnGravar, "glyph_save"},
                  {btnSair, "glyph_home"},
                  {BitBtnSkin, "glyph_skin"},
                  {btnSobre, "glyph_about"},
                  {btnNovoIP, "glyph_okall"}};
    for (const auto &g : glyphs)
        g.button->setIcon(artwork::glyph(QLatin1String(g.glyph)));
    // While the page control has the focus, Left and Right choose a flag
    // and Space picks it.
    pgc1->setChoices({img1, img2, img3});
    // The label names the field for screen readers (it has no accelerator).
    lblIPMaquina->setBuddy(mscMeuIP);

    connect(img1, &Timg::clicked, this, &TFormAliases::imgPortuguesClick);
    connect(img2, &Timg::clicked, this, &TFormAliases::imgEspanholClick);
    connect(img3, &Timg::clicked, this, &TFormAliases::imgInglesClick);
    connect(btnGravar, &QPushButton::clicked, this, &TFormAliases::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &TFormAliases::btnSairClick);
    connect(BitBtnSkin, &QPushButton::clicked, this, &TFormAliases::BitBtnSkinClick);
    connect(btnSobre, &QPushButton::clicked, this, &TFormAliases::btnSobreClick);
    connect(btnNovoIP, &QPushButton::clicked, this, &TFormAliases::btnNovoIPClick);

    btnGravar->setFocus();
}

// --- Operations ------------------------------------------------------------

Text TFormAliases::localAddress() const { return mscMeuIP->text1252(); }

void TFormAliases::setLocalAddress(const Text &text) { mscMeuIP->setText1252(text); }

void TFormAliases::LoadAliasData() { loadAliasData(m_table, settings(), *this); }

bool TFormAliases::SaveAliasData() { return saveAliasData(m_table, settings(), *this); }

bool TFormAliases::confirmOverwrite(const QStringList &fileNames)
{
    const Text names = fromUi(fileNames.join(QStringLiteral(", ")));
    return MessageBox::question(texts::fileChangedQuestion(settings().languageCode, names), MessageBox::No)
           == MessageBox::Yes;
}

void TFormAliases::commitGridEdit()
{
    if (m_gridDelegate)
        m_gridDelegate->commitOpenEditor();
}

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
    if (!set) {
        nameForScreenReaders();
        return;
    }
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
    nameForScreenReaders();
}

void TFormAliases::nameForScreenReaders()
{
    const LanguageCode code = settings().languageCode;
    pgc1->setChosenChoice(code >= 1 && code <= 3 ? code - 1 : -1);
    pgc1->setAccessibleName(toUi(texts::languageGroupName(code)));
    // The table is named by its heading.
    StringGrid1->setAccessibleName(toUi(m_table.cell(AliasTable::GuestCol, 0)));
}

void TFormAliases::DetectLocalAddress()
{
    const Detection detection = detectLocalAddress(platform().firstLocalAddress());
    mscMeuIP->setText1252(detection.address);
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
        platform().startSockets();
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

void TFormAliases::closeEvent(QCloseEvent *event) { FormClose(event); }

void TFormAliases::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_placed) {
        // Centred on the screen, at the first showing.
        m_placed = true;
        centreOnScreen(this);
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
