/*
 * Finds the text for an error from its class, code and detail by scanning one constant table from
 * the top. The class is first normalised, then the first row whose code and masked detail both fit
 * supplies the text. When no row fits, the class decides between a power text, an unexpected-error
 * text and no text at all, and the result tells the caller which layout to use for the power case.
 * Nothing here changes at run time, so lookups depend on their arguments alone.
 */
#include "online/ErrorHistoryTexts.h"

#include <algorithm>
#include <array>

namespace {

// One matching rule. Rows of the same class must run from specific to general, because a general
// row hides those below it. Class 0x81 shows this: detail 0x6101 meets its exact row first, 0x6105
// falls to the 0x6100 row with mask 0xFF00, and 0x7000 reaches the closing row with mask 0.
struct TErrorText {
  // Holds the normalised class: a row entered under 0xA1 to 0xAF would never match, since the
  // lookup turns those classes into 0xA0 first.
  uint8_t Class;
  // Wider than the 8-bit code it is compared with, so that -1 stays distinct from the real codes 0
  // to 255.
  int Code;  // -1: any code
  // Selects the detail bits that count: 0xFFFF asks for an exact value, 0xFF00 for the high byte
  // alone, and 0 accepts whatever detail arrives.
  uint16_t DetailMask;
  // Must have no bits outside DetailMask, or the row can never match. With mask 0 it therefore has
  // to be 0.
  uint16_t Detail;
  // Padded with spaces up to a colon, so that the hexadecimal figures the history appends line up
  // from one record to the next. The letters carry no accents, so the bytes are the same in the
  // common code pages.
  const char* Text;
};

// The controller's own error vocabulary, first match wins within a class.
constexpr TErrorText kErrorTexts[] = {
    {0x07, -1, 0x0000, 0x0000, "chyba pri kontrole remanentni zony    :"},
    {0x08, -1, 0x0000, 0x0000, "prekr. prvni meze hlidani doby cyklu  :"},
    {0x09, -1, 0x0000, 0x0000, "chybny systemovy cas obvodu RTC       :"},
    {0x10, -1, 0x0000, 0x0000, "deleni nulou                          :"},
    {0x11, -1, 0x0000, 0x0000, "poc. index pro instrukci WMS je mimo T:"},
    {0x12, -1, 0x0000, 0x0000, "poc. index pro instrukci LMS je mimo T:"},
    {0x13, -1, 0x0000, 0x0000, "tab.inst. nad zapis. prekrocila rozsah:"},
    {0x14, -1, 0x0000, 0x0000, "zdrojovy blok dat byl def. mimo rozsah:"},
    {0x15, -1, 0x0000, 0x0000, "cilovy blok dat byl def. mimo rozsah  :"},
    {0x20, -1, 0x0000, 0x0000, "poruseni uzivatel. prgr. pri kontrole :"},
    {0x22, -1, 0x0000, 0x0000, "pretec. inter.zasob. od prerus. vstupu:"},
    {0x23, -1, 0x0000, 0x0000, "chranene tabulky obnoveny z EEPROM    :"},
    {0x50, -1, 0x0000, 0x0000, "CPM nepodpor. sluzby pro              :"},
    {0x51, -1, 0x0000, 0x0000, "CPM nepodpor. pozad. sluzbu pro USI   :"},
    {0x80, 1, 0x0000, 0x0000, "Chybna delka mapy uziv. prg. v EEPROM :"},
    {0x80, 2, 0x0000, 0x0000, "Chybny CRC mapy uziv. prg. v EEPROM   :"},
    {0x80, 3, 0x0000, 0x0000, "Chybny CRC mapy celeho prg.v EEPROM   :"},
    {0x80, 4, 0x0000, 0x0000, "V EEPROM neni uzivatelsky program     :"},
    {0x80, 5, 0x0000, 0x0000, "Chybna delka mapy uzivatel.prg. v RAM :"},
    {0x80, 6, 0x0000, 0x0000, "Chybny CRC mapy uzivatel. prg. v RAM  :"},
    {0x80, 7, 0x0000, 0x0000, "Chybny CRC celeho programu v RAM      :"},
    {0x80, 8, 0x0000, 0x0000, "Editace do uziv.prg. pri prip.EEPROM  :"},
    {0x80, 9, 0x0000, 0x0000, "Program prelozen pro jiny typ CPM     :"},
    {0x80, 10, 0x0000, 0x0000, "Pokus programovat neexistujici EEPROM :"},
    {0x80, 11, 0x0000, 0x0000, "Nepodarilo se naprogramovat EEPROM    :"},
    {0x80, 12, 0x0000, 0x0000, "Zavada na obvodu realneho casu RTC    :"},
    {0x80, 13, 0x0000, 0x0000, "Chybny rezim serioveho kanalu CH2     :"},
    {0x80, 14, 0x0000, 0x0000, "Zavada displeje PLC                   :"},
    {0x80, 15, 0x0000, 0x0000, "nelze naprogr./cist pamet param. CPU  :"},
    {0x80, 16, 0x0000, 0x0000, "Preteceni zasobniku navratovych adres :"},
    {0x80, 17, 0x0000, 0x0000, "Podteceni zasobniku navratovych adres :"},
    {0x80, 18, 0x0000, 0x0000, "Nenulovy zasobobnik navrat. adres     :"},
    {0x80, 19, 0x0000, 0x0000, "Navesti neni deklarovano              :"},
    {0x80, 20, 0x0000, 0x0000, "Cislo navesti je > nez maxim. hodnota :"},
    {0x80, 21, 0x0000, 0x0000, "Tabulka T neni deklarovana            :"},
    {0x80, 22, 0x0000, 0x0000, "Tabulka T neni deklarovana            :"},
    {0x80, 23, 0x0000, 0x0000, "Neregulerni uzivatelska instrukce USI :"},
    {0x80, 24, 0x0000, 0x0000, "Neexistuje pozadovana uzivatelska USI :"},
    {0x80, 25, 0x0000, 0x0000, "Chyba vnoreni instrukci BP            :"},
    {0x80, 26, 0x0000, 0x0000, "Proces pro obsluhu BP neni naprogram. :"},
    {0x80, 27, 0x0000, 0x0000, "Chybna konfigurace tabulky T          :"},
    {0x80, 32, 0x0000, 0x0000, "poruseni uziv. programu pri kontrole  :"},
    {0x80, 48, 0x0000, 0x0000, "Prekroceni maximalni doby cyklu       :"},
    {0x80, 49, 0x0000, 0x0000, "Prekroceni max. doby prerus. procesu  :"},
    {0x80, 68, 0xFF00, 0x0100, "chyba ident. - nelze precist zaznam   :"},
    {0x80, 68, 0xFF00, 0x0200, "chyba ident. - neni zaznam            :"},
    {0x80, 68, 0xFF00, 0x0300, "chyba ident. - chybna delka zaznamu   :"},
    {0x80, 68, 0xFF00, 0x0400, "chyba ident. - chybna data zaznamu    :"},
    {0x80, 68, 0x0000, 0x0000, "chyba identifikace                    :"},
    {0x80, -1, 0x0000, 0x0000, "Chyba uzivatelskeho programu          :"},
    {0x81, -1, 0xFFFF, 0x6100, "Preplneni zony pro konfiguraci vstupu :"},
    {0x81, -1, 0xFFFF, 0x6101, "Preplneni zony pro konfigur. vystupu  :"},
    {0x81, -1, 0xFFFF, 0x6102, "Prepln.konf.zony exp.jedn.pro pren.dat:"},
    {0x81, -1, 0xFF00, 0x6100, "Chyba v perifernim systemu            :"},
    {0x81, -1, 0xFF00, 0x3000, "Prekroceni poctu bytu na jednotce     :"},
    {0x81, -1, 0xFF00, 0x3100, "Chybi inicializacni tabulka           :"},
    {0x81, -1, 0xFF00, 0x3200, "Neznama obsluha                       :"},
    {0x81, -1, 0xFF00, 0x3300, "Lichy pocet bytu pro analog. jednotku :"},
    {0x81, -1, 0xFF00, 0x3400, "Spatny pocet bytu inicializ. tabulky  :"},
    {0x81, -1, 0xFF00, 0x3500, "Preplneni inicializacni zony          :"},
    {0x81, -1, 0xFF00, 0x3600, "Cislo init. tab. je > nez max. hodn.  :"},
    {0x81, -1, 0xFF00, 0x3700, "Chybna konfigurace inicial. jednotky  :"},
    {0x81, -1, 0xFF00, 0x3800, "Chybny udaj v inicializacni jednotce  :"},
    {0x81, -1, 0xFF00, 0x4000, "Neohlasila se vstupni jednotka        :"},
    {0x81, -1, 0xFF00, 0x4100, "Neohlasila se vystupni jednotka       :"},
    {0x81, -1, 0xFF00, 0x4300, "Spusteni neexistujici jednotky        :"},
    {0x81, -1, 0xFF00, 0x6000, "vypadek komunikace s CPM              :"},
    {0x81, -1, 0x0000, 0x0000, "Chyba v perifernim systemu            :"},
    {0x82, 3, 0x0000, 0x0000, "Neprisla odpoved rozsirujiciho modulu :"},
    {0x82, 4, 0x0000, 0x0000, "Chyba komunikace s rozsiruj. modulem  :"},
    {0x82, 6, 0x0000, 0x0000, "Chyba kontroly konfigurace            :"},
    {0x82, 7, 0x0000, 0x0000, "Chyba pri inicial.jednotky z ini.tab. :"},
    {0x82, 8, 0x0000, 0x0000, "Nejsou zadna data od rozsir. modulu   :"},
    {0x82, 9, 0x0000, 0x0000, "Pozadovane fce neni impementovana     :"},
    {0x82, -1, 0x0000, 0x0000, "Chyba komunikace s rozsiruj. modulem  :"},
    {0x83, -1, 0xFF00, 0x3700, "chybna delka inicializacni tab. SCH   :"},
    {0x83, -1, 0xFFFF, 0x3801, "chybna rychlost v inicial. tab. SCH   :"},
    {0x83, -1, 0xFFFF, 0x3802, "kolize adresy stanic                  :"},
    {0x83, -1, 0xFFFF, 0x3803, "chybny pocet ucastniku MPC nebo PLC   :"},
    {0x83, -1, 0xFFFF, 0x3804, "pocet ucast. MPC,PLC prekr.pocet radku:"},
    {0x83, -1, 0xFFFF, 0x4204, "SCH neni v pozadovanem rezimu         :"},
    {0x83, -1, 0xFFFF, 0x4205, "prekrocen pocet vytvoritelnych siti   :"},
    {0x83, -1, 0xFFFF, 0x4206, "prekr. max. objem prenas. dat v siti  :"},
    {0xA0, -1, 0xFFFF, 0x3700, "chybna delka prijate init.tab.v modulu:"},
    {0xA0, -1, 0xFFFF, 0x3701, "chybna delka deklar.init.tab. v modulu:"},
    {0xA0, -1, 0xFFFF, 0x4201, "neni pridelen SCH pro kom. s ramem    :"},
    {0xA0, -1, 0xFFFF, 0x4202, "neni zapnut SCH pro kom. s ramem      :"},
    {0xA0, -1, 0xFFFF, 0x4203, "seriovy kanal neni v rezimu EIO       :"},
    {0xA0, -1, 0xFFFF, 0x4301, "neexistujici modul                    :"},
    {0xA0, -1, 0xFFFF, 0x4302, "nesouhlasi typ mod.-init. pro jiny typ:"},
    {0xA0, -1, 0xFFFF, 0x4303, "chybna adresa ramu, vyssi nez max.    :"},
    {0xA0, -1, 0xFFFF, 0x4401, "cteni ident.-nelze precist zaznam     :"},
    {0xA0, -1, 0xFFFF, 0x4402, "cteni ident.-neni zaznam              :"},
    {0xA0, -1, 0xFFFF, 0x4403, "cteni ident.-chybna delka zaznamu     :"},
    {0xA0, -1, 0xFFFF, 0x4404, "cteni ident.-chybna data zaznamu      :"},
    {0xA0, -1, 0xFFFF, 0x4502, "chyba konf.mod.-nejsou data pro konf. :"},
    {0xA0, -1, 0xFFFF, 0x4503, "chyba konf.mod.-chybne udaje o konf.  :"},
    {0xA0, -1, 0xFFFF, 0x4504, "chyba konf.mod.-chybna data konfig.   :"},
    {0xA0, -1, 0xFF00, 0x1200, "chyba adresy                          :"},
    {0xA0, -1, 0xFF00, 0x1500, "chyba sluzebniho bytu                 :"},
    {0xA0, -1, 0xFF00, 0x1600, "chybne parametry komunikacni sluzby   :"},
    {0xA0, -1, 0xFF00, 0x3100, "neprobehla inicializace               :"},
    {0xA0, -1, 0xFF00, 0x3400, "prekroceni max. velikosti promenne    :"},
    {0xA0, -1, 0xFF00, 0x5000, "modul neodpovedel na komun. sluzbu    :"},
    {0xA0, -1, 0xFF00, 0x5100, "inicializace nedokoncena              :"},
    {0xA0, -1, 0xFF00, 0x5200, "sber. nevratila reakci na kom. sluzbu :"},
    {0xA0, -1, 0xFF00, 0x5300, "sbernice neuvolnena po komun. sluzbe  :"},
    {0xA0, -1, 0xFF00, 0x5400, "mod.odpovedel chybnymi daty na komun. :"},
    {0xA0, -1, 0xFF00, 0x6000, "preruseni komunikace s CPM            :"},
    {0xA0, -1, 0xFF00, 0x6200, "nelze prenaset data v rezimu HALT     :"},
    {0xFD, 2, 0x0000, 0x0000, "BUS Error                             :"},
    {0xFD, 3, 0x0000, 0x0000, "Illegal ADR                           :"},
    {0xFD, 4, 0x0000, 0x0000, "Illegal INSTR                         :"},
    {0xFD, 5, 0x0000, 0x0000, "Zero DIVIDE                           :"},
    {0xFD, 6, 0x0000, 0x0000, "CHK instruct.                         :"},
    {0xFD, 7, 0x0000, 0x0000, "TRAPV instr.                          :"},
    {0xFD, 8, 0x0000, 0x0000, "Privileg viol.                        :"},
    {0xFD, 10, 0x0000, 0x0000, "1010 Emulator                         :"},
    {0xFD, 11, 0x0000, 0x0000, "1111 Emulator                         :"},
    {0xFD, 24, 0x0000, 0x0000, "Spurious intr.                        :"},
    {0xFD, -1, 0x0000, 0x0000, "Chyba Motoroly                        :"},
    {0xFE, 0, 0x0000, 0x0000, "power OFF                             :"},
    {0xFE, 1, 0x0000, 0x0000, "power ON                              :"},
    {0xFE, 2, 0x0000, 0x0000, "WatchDog ON                           :"},
    {0xFE, 3, 0x0000, 0x0000, "ABORT button                          :"},
    {0xFE, 4, 0x0000, 0x0000, "power Drop Out                        :"},
    {0xFE, 5, 0x0000, 0x0000, "set BOOT called with WRITEF           :"},
    {0xFE, 6, 0x0000, 0x0000, "reset CPU called with WRITEF          :"},
    {0xFF, 10, 0x0000, 0x0000, "Nelze navazat kontakt Motorola->Dalas :"},
    {0xFF, 11, 0x0000, 0x0000, "Nelze zaslat signal Motorola->Dalas   :"},
    {0xFF, 12, 0x0000, 0x0000, "Nelze zaslat data Motorola->Dalas     :"},
    {0xFF, 13, 0x0000, 0x0000, "Nelze ziskat data Motorola<-Dalas     :"},
    {0xFF, 14, 0x0000, 0x0000, "Chyba kontrolniho souctu              :"},
    {0xFF, -1, 0x0000, 0x0000, "Systemova chyba PLC                   :"},
};

// Used for a class 0xFE record whose code has no row, such as code 7. The caller prints the class,
// code and detail after it, which it does not do for the other 0xFE texts.
constexpr const char* kPowerFallback = "Zapnuti / vypnuti PLC                 :";
// Used for a class the table does not know at all, for example 0x30; the numbers printed behind it
// are then the only clue to the error.
constexpr const char* kUnexpected = "Neocekavana chyba cislo               :";

}  // namespace

// Sixteen classes share one set of rows: 0xA5 is looked up as 0xA0, while 0x9F and 0xB0 stay as
// they are. Only the lookup uses the folded value; the history line prints the class as received,
// so the low digit is not lost.
uint8_t ErrorTextClass(uint8_t cls) { return cls >= 0xA0 && cls <= 0xAF ? 0xA0 : cls; }

// Returns a pointer to constant text that lives as long as the program, so the caller neither
// frees nor copies it. The pointer may be null and has to be tested before printing. The second
// member is true only for the power fallback.
TErrorTextLookup FindErrorText(uint8_t cls, uint8_t code, uint16_t detail) {
  const uint8_t key = ErrorTextClass(cls);
  // Class 0x40 has no rows, so it must be marked as known here; otherwise its records would be
  // labelled as unexpected errors.
  bool classKnown = key == 0x40 || key == 0xFE;  // 0x40: no settled text; 0xFE: its own fallback
  for (const TErrorText& t : kErrorTexts) {
    // The scan goes on past other classes instead of stopping, so a class's rows need not be
    // adjacent; only their order among themselves matters.
    if (t.Class != key) continue;
    // Set before the code and detail are tested, so a class that has rows counts as known even if
    // none of them fits.
    classKnown = true;
    // Code 0 is a real code, used by the power OFF row, so the wildcard test is on the sign and
    // not on zero.
    if (t.Code >= 0 && t.Code != code) continue;
    // For class 0x80, code 68, detail 0x0205 masks to 0x0200 and takes the second identification
    // row. Detail 0x0905 fits none of the four masked rows and takes the general one after them.
    if ((detail & t.DetailMask) != t.Detail) continue;
    return {t.Text, false};
  }
  // Comes before the test for unknown classes and returns in every case, so class 0xFE never ends
  // without a text.
  if (key == 0xFE) return {kPowerFallback, true};
  if (!classKnown) return {kUnexpected, false};
  // Reached by class 0x40 and by classes without a closing general row. Class 0x83 with detail
  // 0x4207 is one: its rows name 0x4204 to 0x4206, so the record is shown by its numbers only.
  return {nullptr, false};
}

// The 2 stands for the two fallback texts kept outside the table and must follow if another is
// added; new rows are counted by themselves. Rows are counted, not distinct texts: codes 21 and 22
// of class 0x80 share one wording and count twice.
size_t ErrorTextCount() { return std::size(kErrorTexts) + 2; }
