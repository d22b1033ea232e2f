#include "texts/texts.h"

namespace corvisel {
namespace texts {

namespace {

// The source is UTF-8; the program's texts are Windows-1252.
Text t(const char *utf8) { return fromUi(QString::fromUtf8(utf8)); }

// 1 Portuguese, 2 Spanish, anything else English.
Text byCode(LanguageCode code, const char *pt, const char *es, const char *en)
{
    return t(code == 1 ? pt : code == 2 ? es : en);
}

LanguageSet makeSet(LanguageCode code)
{
    switch (code) {
    case 1:
        return {t("IP Convidado - Click para editar"),
                t("IP Destino"),
                t("&Gravar"),
                t("&Sair"),
                t("&Sobre"),
                t("IP do Hamachi na sua máquina"),
                t("&Incluir IP do Convidado"),
                t("É necessário reinicializar o computador após as alterações"),
                t("Dados não salvos. Descartar ?"),
                t("Sobre"),
                t("Corvisel versão 1.0 (Freeware)")};
    case 2:
        return {t("IP Invitado - Click para editar"),
                t("IP Destino"),
                t("&Grabar"),
                t("&Salir"),
                t("&Sobre"),
                t("IP del Hamachi en su maquina"),
                t("&Incluir IP del Invitado"),
                t("Reinicie el pc"),
                t("Datos sin Grabar. Descartar ?"),
                t("Sobre"),
                t("Corvisel version 1.0 (Freeware)")};
    default:
        return {t("IP Guest - Click to edit"),
                t("IP Destine"),
                t("&Save"),
                t("&Exit"),
                t("&About"),
                t("IP of the Hamachi in your pc"),
                t("&Input IP of Guest"),
                t("Restart the computer"),
                t("Data not saved. Discart ?"),
                t("About"),
                t("Corvisel version 1.0 (Freeware)")};
    }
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

Text localAddressRequired(LanguageCode code)
{
    return byCode(code, "O IP do Hamachi da sua máquina deve ser informado antes",
                  "El IP del Hamachi de su máquina deve ser informado antes",
                  "The IP of Hamachi at the machine is need informed before");
}

Text guestAdded(LanguageCode code, const Text &guest)
{
    return t("IP ") + guest + t(code == 1 || code == 2 ? " incluído" : " added");
}

Text addressNotDetected(LanguageCode code)
{
    return byCode(code, "Endereço IP do Hamachi não detectado. Ative o Hamachi !!",
                  "Endereço IP del Hamachi no listado. Active el Hamachi !!",
                  "Adress IP the Hamachi not detected. Active the Hamachi !!");
}

Text localAddressWithoutPrefix(LanguageCode code)
{
    return byCode(code, "O IP do Hamachi da sua máquina não é um endereço válido",
                  "El IP del Hamachi de su máquina no es una dirección válida",
                  "The IP of Hamachi at the machine is not a valid address");
}

Text fileChangedQuestion(LanguageCode code, const Text &fileNames)
{
    return byCode(code, "O arquivo ", "El archivo ", "The file ") + fileNames
           + byCode(code, " foi alterado por outro programa depois de lido. Sobrescrever ?",
                    " fue cambiado por otro programa después de leído. Sobrescribir ?",
                    " was changed by another program since it was read. Overwrite ?");
}

Text noFreeRow(LanguageCode code)
{
    return byCode(code, "A lista está cheia: não há linha livre para o convidado",
                  "La lista está llena: no hay línea libre para el invitado",
                  "The list is full: there is no free row for the guest");
}

Text guestAlreadyListed(const Text &guest)
{
    return t("IP Convidado ") + guest + t(" já consta na lista");
}

Text noFreeDestination() { return t("IP não Registrado, verifique colisões"); }

Text appTitle() { return t("Corvisel"); }
Text warningTitle() { return t("Perigo"); }
Text loaderGuestHeading() { return t("IP Convidado - Clique para editar"); }
Text loaderDestinationHeading() { return t("IP Destino"); }
Text addGuestCaption() { return t("&Ok"); }
Text skinCaption(qint32 skinIndex) { return t("S&kin ") + Text::number(skinIndex); }
Text developedBy() { return t("Developed by"); }
Text flagHintPortuguese() { return t("Português"); }
Text flagHintSpanish() { return t("Spanish"); }
Text flagHintEnglish() { return t("English"); }

Text designSaveCaption() { return t("&Gravar"); }
Text designExitCaption() { return t("&Sair"); }
Text designAboutCaption() { return t("S&obre"); }
Text designLocalAddressLabel() { return t("IP do Hamachi na sua máquina"); }
Text designGuestFieldLabel() { return t("&Incluir IP de convidado"); }
Text designSkinCaption() { return t("S&kin"); }

Text fieldHint() { return t("Preencher o campo com a informação requerida"); }
Text buttonHint() { return t("Executa a operação programada no botão"); }
Text spacesRefused() { return t("Não é permitido espaços"); }

Text characterRefused(unsigned char c)
{
    return t("O caracter ") + Text(1, static_cast<char>(c)) + t(" (") + Text::number(c)
           + t(") não é permitido");
}

Text codeAlignmentRefused() { return t("Código somente pode ser alinhado a esquerda ou a direita"); }
Text codeSpacesRefused() { return t("Não é permitido espaços no código"); }
Text codeAccentsRefused() { return t("Não é permitido acentuar códigos"); }

Text codeBadFirst(unsigned char c)
{
    return t("O Caracter ( ") + Text(1, static_cast<char>(c)) + t(" ) não é permitido no início do código");
}

Text codeBadLast(unsigned char c)
{
    return t("O Caracter ( ") + Text(1, static_cast<char>(c)) + t(" ) não é permitido no fim do código");
}

Text doubledRefused(unsigned char c)
{
    return t("Não é permitido agrupar o carácter ( ") + Text(1, static_cast<char>(c)) + t(" )");
}

} // namespace texts
} // namespace corvisel
