#include "texts/texts.h"

#include <array>

namespace corvisel {
namespace texts {

namespace {

// Every text, one row each: Portuguese, Spanish, English. A row with only
// the first column reads the same in every language. "%1" and "%2" mark
// where the pieces given when the text is shown go.
enum Id {
    // Put in place by ApplyLanguage, in the order it assigns them.
    GuestHeading,
    DestinationHeading,
    SaveButton,
    ExitButton,
    AboutButton,
    LocalAddressLabel,
    GuestFieldLabel,
    RestartNotice,
    DiscardQuestion,
    AboutCaption,
    VersionLine,
    // Picked by the language code when shown; English for codes other than
    // 1 and 2.
    LocalAddressRequired,
    GuestAdded,
    AddressNotDetected,
    LocalAddressWithoutPrefix,
    NoFreeRow,
    FileChangedQuestion,
    HiddenLinesNotice,
    SavingProgress,
    // Read by screen readers, picked the same way.
    LanguageGroupName,
    LanguageInUse,
    VersionFieldName,
    GridRowName,
    FilesRestored,
    BothFilesRestored,
    SaveNotFinished,
    BothSavesNotFinished,
    OldContentKept,
    // The reasons of file messages that are the program's own.
    ReasonNotRegular,
    ReasonNotLoaded,
    ReasonWrittenShort,
    ReasonFolderBusy,
    ReasonLockNotRegular,
    ReasonForeignLink,
    ReasonForeignHardLink,
    ReasonPlantedJournal,
    ReasonReplaced,
    ReasonShortened,
    ReasonForeignFile,
    ReasonJournalPending,
    ReasonNotRestoredYet,
    ReasonNotPutBack,
    ReasonNotKept,
    FileInUse,
    // The same in every language.
    GuestAlreadyListed,
    NoFreeDestination,
    AppTitle,
    WarningTitle,
    LoaderGuestHeading,
    LoaderDestinationHeading,
    SkinCaption,
    // The control library's texts.
    FieldHint,
    ButtonHint,
    SpacesRefused,
    CharacterRefused,
    CodeAlignmentRefused,
    CodeSpacesRefused,
    CodeAccentsRefused,
    CodeBadFirst,
    CodeBadLast,
    DoubledRefused,
    IdCount
};

struct Row {
    Id id;
    const char *pt;
    const char *es = nullptr;
    const char *en = nullptr;
};

// UTF-8 here; the program's texts are Windows-1252.
// clang-format off: one row a text, its three languages on the row
constexpr Row Rows[] = {
    {GuestHeading, "IP Convidado - Click para editar", "IP Invitado - Click para editar", "IP Guest - Click to edit"},
    {DestinationHeading, "IP Destino", "IP Destino", "IP Destine"},
    {SaveButton, "&Gravar", "&Grabar", "&Save"},
    {ExitButton, "&Sair", "&Salir", "&Exit"},
    {AboutButton, "&Sobre", "&Sobre", "&About"},
    {LocalAddressLabel, "IP do Hamachi na sua máquina", "IP del Hamachi en su maquina", "IP of the Hamachi in your pc"},
    {GuestFieldLabel, "&Incluir IP do Convidado", "&Incluir IP del Invitado", "&Input IP of Guest"},
    {RestartNotice, "É necessário reinicializar o computador após as alterações", "Reinicie el pc",
     "Restart the computer"},
    {DiscardQuestion, "Dados não salvos. Descartar ?", "Datos sin Grabar. Descartar ?", "Data not saved. Discart ?"},
    {AboutCaption, "Sobre", "Sobre", "About"},
    {VersionLine, "Corvisel versão 1.0 (Freeware)", "Corvisel version 1.0 (Freeware)",
     "Corvisel version 1.0 (Freeware)"},

    {LocalAddressRequired, "O IP do Hamachi da sua máquina deve ser informado antes",
     "El IP del Hamachi de su máquina deve ser informado antes",
     "The IP of Hamachi at the machine is need informed before"},
    {GuestAdded, "IP %1 incluído", "IP %1 incluído", "IP %1 added"},
    {AddressNotDetected, "Endereço IP do Hamachi não detectado. Ative o Hamachi !!",
     "Endereço IP del Hamachi no listado. Active el Hamachi !!",
     "Adress IP the Hamachi not detected. Active the Hamachi !!"},
    {LocalAddressWithoutPrefix, "O IP do Hamachi da sua máquina não é um endereço válido",
     "El IP del Hamachi de su máquina no es una dirección válida",
     "The IP of Hamachi at the machine is not a valid address"},
    {NoFreeRow, "A lista está cheia: não há linha livre para o convidado",
     "La lista está llena: no hay línea libre para el invitado",
     "The list is full: there is no free row for the guest"},
    {FileChangedQuestion, "O arquivo %1 foi alterado por outro programa depois de lido. Sobrescrever ?",
     "El archivo %1 fue cambiado por otro programa después de leído. Sobrescribir ?",
     "The file %1 was changed by another program since it was read. Overwrite ?"},
    {HiddenLinesNotice,
     "O arquivo %1 tem mais de 99 linhas: a tabela mostra as 99 primeiras e as demais são gravadas de volta como estão",
     "El archivo %1 tiene más de 99 líneas: la tabla muestra las 99 primeras y las demás se graban de vuelta como "
     "están",
     "The file %1 has more than 99 lines: the table shows the first 99 and the others are written back as they are"},
    {SavingProgress, "Gravando os arquivos…", "Grabando los archivos…", "Saving the files…"},
    {LanguageGroupName, "Idioma", "Idioma", "Language"},
    {LanguageInUse, "Idioma: Português", "Idioma: Español", "Language: English"},
    {VersionFieldName, "Versão", "Versión", "Version"},
    {GridRowName, "Linha %1", "Fila %1", "Row %1"},
    {FilesRestored, "O arquivo %1 ficou incompleto numa gravação interrompida e voltou a ser como era antes dela",
     "El archivo %1 quedó incompleto en una grabación interrumpida y volvió a ser como era antes de ella",
     "The file %1 was left half written by a save that stopped in the middle, and is back as it was before that save"},
    {BothFilesRestored,
     "Os arquivos %1 e %2 ficaram incompletos numa gravação interrompida e voltaram a ser como eram antes dela",
     "Los archivos %1 y %2 quedaron incompletos en una grabación interrumpida y volvieron a ser como eran antes de "
     "ella",
     "The files %1 and %2 were left half written by a save that stopped in the middle, and are back as they were "
     "before that save"},
    {SaveNotFinished, "A última gravação do arquivo %1 não terminou; ele está como era antes dela",
     "La última grabación del archivo %1 no terminó; está como era antes de ella",
     "The last save of the file %1 did not finish; it is as it was before that save"},
    {BothSavesNotFinished, "A última gravação dos arquivos %1 e %2 não terminou; eles estão como eram antes dela",
     "La última grabación de los archivos %1 y %2 no terminó; están como eran antes de ella",
     "The last save of the files %1 and %2 did not finish; they are as they were before that save"},
    {OldContentKept,
     "A última gravação do arquivo %1 não terminou, e outro programa o mudou depois; ele fica como está, e o que ele "
     "tinha antes daquela gravação está guardado em \"%2\"",
     "La última grabación del archivo %1 no terminó, y otro programa lo cambió después; queda como está, y lo que "
     "tenía antes de esa grabación está guardado en \"%2\"",
     "The last save of the file %1 did not finish, and another program changed it since; it stays as it is, and "
     "what it held before that save is kept in \"%2\""},
    {ReasonNotRegular, "Não é um arquivo comum", "No es un archivo común", "Not a regular file"},
    {ReasonNotLoaded, "Não pôde ser lido quando foi carregado, por isso fica como está",
     "No se pudo leer cuando se cargó, por eso queda como está",
     "It could not be read when it was loaded, so it is kept as it is"},
    {ReasonWrittenShort, "O arquivo não foi gravado por inteiro", "El archivo no se grabó entero",
     "The file was not written in full"},
    {ReasonFolderBusy, "Outro programa está gravando nesta pasta", "Otro programa está grabando en esta carpeta",
     "Another program is saving in this folder"},
    {ReasonLockNotRegular,
     "Não é um arquivo comum, por isso as cópias do Corvisel não podem gravar nesta pasta uma de cada vez; remova-o, "
     "ou grave de novo para gravar sem esperar a vez",
     "No es un archivo común, por eso las copias de Corvisel no pueden grabar en esta carpeta por turnos; elimínelo, o "
     "grabe de nuevo para grabar sin esperar el turno",
     "Not a regular file, so copies of Corvisel cannot take turns saving in this folder; remove it, or press Save "
     "again to save without taking turns"},
    {ReasonForeignLink, "É um link que outro usuário pode ter posto aqui, por isso o Corvisel não o segue",
     "Es un enlace que otro usuario puede haber puesto aquí, por eso Corvisel no lo sigue",
     "It is a link that another user may have put here, so Corvisel does not follow it"},
    {ReasonForeignHardLink,
     "É um segundo nome de um arquivo de outra pessoa, que outro usuário pode ter posto aqui, por isso o Corvisel não "
     "o usa",
     "Es un segundo nombre de un archivo de otra persona, que otro usuario puede haber puesto aquí, por eso Corvisel "
     "no lo usa",
     "It is a second name of a file of someone else's, which another user may have put here, so Corvisel does not use "
     "it"},
    {ReasonPlantedJournal,
     "Há algo que não é um diário do Corvisel em \"%1\", onde a gravação deste arquivo guarda o seu diário; remova-o e "
     "grave de novo",
     "Hay algo que no es un diario de Corvisel en \"%1\", donde la grabación de este archivo guarda su diario; "
     "elimínelo y grabe de nuevo",
     "Something that is no journal of Corvisel's is at \"%1\", where the save of this file keeps its journal; remove "
     "it and press Save again"},
    {ReasonReplaced, "Outro programa o substituiu durante a gravação; grave de novo",
     "Otro programa lo reemplazó durante la grabación; grabe de nuevo",
     "Another program replaced it during the save; press Save again"},
    {ReasonShortened, "Outro programa o encurtou enquanto o Corvisel o mostrava; abra o Corvisel de novo",
     "Otro programa lo acortó mientras Corvisel lo mostraba; abra Corvisel de nuevo",
     "Another program shortened it while Corvisel was showing it; start Corvisel again"},
    {ReasonForeignFile,
     "Ele pertence a outro usuário, e a pasta só deixa o dono substituí-lo (uma pasta compartilhada)",
     "Pertenece a otro usuario, y la carpeta solo deja que su dueño lo reemplace (una carpeta compartida)",
     "It belongs to another user, and the folder lets only its owner replace it (a shared folder)"},
    {ReasonJournalPending,
     "Uma gravação parou enquanto o gravava, e o seu conteúdo antigo ainda não voltou; abra o Corvisel de novo",
     "Una grabación se detuvo mientras lo grababa, y su contenido anterior todavía no volvió; abra Corvisel de nuevo",
     "A save stopped while writing it, and its old content is not back yet; start Corvisel again"},
    {ReasonNotRestoredYet, "%1; o seu conteúdo antigo será reposto quando o Corvisel for aberto de novo",
     "%1; su contenido anterior se repondrá cuando Corvisel se abra de nuevo",
     "%1; its old content will be put back when Corvisel starts again"},
    {ReasonNotPutBack,
     "Ele foi substituído, e repor o arquivo antigo falhou (%1); o arquivo antigo está guardado como \"%2\"",
     "Fue reemplazado, y reponer el archivo anterior falló (%1); el archivo anterior está guardado como \"%2\"",
     "It was replaced, and putting the old file back failed (%1); the old file is kept as \"%2\""},
    {ReasonNotKept, "Ele foi substituído, e repor o arquivo antigo falhou (%1)",
     "Fue reemplazado, y reponer el archivo anterior falló (%1)",
     "It was replaced, and putting the old file back failed (%1)"},
    {FileInUse, "Outro programa está com ele aberto sem compartilhá-lo; feche-o e grave de novo",
     "Otro programa lo tiene abierto sin compartirlo; ciérrelo y grabe de nuevo",
     "Another program has it open without sharing it; close it and press Save again"},

    {GuestAlreadyListed, "IP Convidado %1 já consta na lista"},
    {NoFreeDestination, "IP não Registrado, verifique colisões"},
    {AppTitle, "Corvisel"},
    {WarningTitle, "Perigo"},
    {LoaderGuestHeading, "IP Convidado - Clique para editar"},
    {LoaderDestinationHeading, "IP Destino"},
    {SkinCaption, "S&kin %1"},

    {FieldHint, "Preencher o campo com a informação requerida"},
    {ButtonHint, "Executa a operação programada no botão"},
    {SpacesRefused, "Não é permitido espaços"},
    {CharacterRefused, "O caracter %1 (%2) não é permitido"},
    {CodeAlignmentRefused, "Código somente pode ser alinhado a esquerda ou a direita"},
    {CodeSpacesRefused, "Não é permitido espaços no código"},
    {CodeAccentsRefused, "Não é permitido acentuar códigos"},
    {CodeBadFirst, "O Caracter ( %1 ) não é permitido no início do código"},
    {CodeBadLast, "O Caracter ( %1 ) não é permitido no fim do código"},
    {DoubledRefused, "Não é permitido agrupar o carácter ( %1 )"},
};
// clang-format on

constexpr bool rowsInIdOrder()
{
    if (std::size(Rows) != IdCount)
        return false;
    for (int i = 0; i < IdCount; ++i)
        if (Rows[i].id != i)
            return false;
    return true;
}
static_assert(rowsInIdOrder(), "one row a text, in the order of Id");

// The column of a language code: 1 Portuguese, 2 Spanish, anything else
// English.
int column(LanguageCode code) { return code == 1 ? 0 : code == 2 ? 1 : 2; }

// The table in Windows-1252, converted on first use.
const Text &text(Id id, LanguageCode code = 1)
{
    static const auto converted = [] {
        std::array<std::array<Text, 3>, IdCount> table;
        for (const Row &row : Rows) {
            const char *const columns[3] = {row.pt, row.es ? row.es : row.pt, row.en ? row.en : row.pt};
            for (int c = 0; c < 3; ++c)
                table[row.id][c] = fromUi(QString::fromUtf8(columns[c]));
        }
        return table;
    }();
    return converted[id][column(code)];
}

// The text with "%1" replaced by first and "%2" by second; the pieces
// themselves are not searched.
Text withPieces(const Text &pattern, const Text &first, const Text &second = Text())
{
    Text out;
    out.reserve(pattern.size() + first.size() + second.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char c = pattern.at(i);
        if (c == '%' && i + 1 < pattern.size() && (pattern.at(i + 1) == '1' || pattern.at(i + 1) == '2')) {
            out += pattern.at(++i) == '1' ? first : second;
            continue;
        }
        out += c;
    }
    return out;
}

Text character(unsigned char c) { return Text(1, static_cast<char>(c)); }

LanguageSet makeSet(LanguageCode code)
{
    return {text(GuestHeading, code),    text(DestinationHeading, code), text(SaveButton, code),
            text(ExitButton, code),      text(AboutButton, code),        text(LocalAddressLabel, code),
            text(GuestFieldLabel, code), text(RestartNotice, code),      text(DiscardQuestion, code),
            text(AboutCaption, code),    text(VersionLine, code)};
}

} // namespace

const LanguageSet *languageSet(LanguageCode code)
{
    static const LanguageSet sets[3] = {makeSet(1), makeSet(2), makeSet(3)};
    if (code < 1 || code > 3)
        return nullptr;
    return &sets[code - 1];
}

MessageTexts &messageTexts()
{
    static MessageTexts texts;
    return texts;
}

Text localAddressRequired(LanguageCode code) { return text(LocalAddressRequired, code); }
Text guestAdded(LanguageCode code, const Text &guest) { return withPieces(text(GuestAdded, code), guest); }
Text addressNotDetected(LanguageCode code) { return text(AddressNotDetected, code); }
Text localAddressWithoutPrefix(LanguageCode code) { return text(LocalAddressWithoutPrefix, code); }
Text noFreeRow(LanguageCode code) { return text(NoFreeRow, code); }
Text fileChangedQuestion(LanguageCode code, const Text &fileNames)
{
    return withPieces(text(FileChangedQuestion, code), fileNames);
}

Text hiddenLinesNotice(LanguageCode code, const Text &fileName)
{
    return withPieces(text(HiddenLinesNotice, code), fileName);
}
Text savingProgress(LanguageCode code) { return text(SavingProgress, code); }
Text languageGroupName(LanguageCode code) { return text(LanguageGroupName, code); }
Text languageInUse(LanguageCode code) { return text(LanguageInUse, code); }
Text versionFieldName(LanguageCode code) { return text(VersionFieldName, code); }
Text gridRowName(LanguageCode code, int gridRow) { return withPieces(text(GridRowName, code), Text::number(gridRow)); }
Text filesRestored(LanguageCode code, const QList<Text> &fileNames)
{
    if (fileNames.size() == 2)
        return withPieces(text(BothFilesRestored, code), fileNames[0], fileNames[1]);
    return withPieces(text(FilesRestored, code), fileNames.value(0));
}
Text savesNotFinished(LanguageCode code, const QList<Text> &fileNames)
{
    if (fileNames.size() == 2)
        return withPieces(text(BothSavesNotFinished, code), fileNames[0], fileNames[1]);
    return withPieces(text(SaveNotFinished, code), fileNames.value(0));
}
Text oldContentKept(LanguageCode code, const Text &fileName, const Text &keptAs)
{
    return withPieces(text(OldContentKept, code), fileName, keptAs);
}
Text fileInUse(LanguageCode code) { return text(FileInUse, code); }
Text fileReason(LanguageCode code, FileReason reason)
{
    return text(static_cast<Id>(ReasonNotRegular + static_cast<int>(reason)), code);
}

Text guestAlreadyListed(const Text &guest) { return withPieces(text(GuestAlreadyListed), guest); }
Text noFreeDestination() { return text(NoFreeDestination); }

Text appTitle() { return text(AppTitle); }
Text warningTitle() { return text(WarningTitle); }
Text loaderGuestHeading() { return text(LoaderGuestHeading); }
Text loaderDestinationHeading() { return text(LoaderDestinationHeading); }
Text skinCaption(qint32 skinIndex) { return withPieces(text(SkinCaption), Text::number(skinIndex)); }

Text fieldHint() { return text(FieldHint); }
Text buttonHint() { return text(ButtonHint); }
Text spacesRefused() { return text(SpacesRefused); }
Text characterRefused(unsigned char c) { return withPieces(text(CharacterRefused), character(c), Text::number(c)); }
Text codeAlignmentRefused() { return text(CodeAlignmentRefused); }
Text codeSpacesRefused() { return text(CodeSpacesRefused); }
Text codeAccentsRefused() { return text(CodeAccentsRefused); }
Text codeBadFirst(unsigned char c) { return withPieces(text(CodeBadFirst), character(c)); }
Text codeBadLast(unsigned char c) { return withPieces(text(CodeBadLast), character(c)); }
Text doubledRefused(unsigned char c) { return withPieces(text(DoubledRefused), character(c)); }

} // namespace texts
} // namespace corvisel
