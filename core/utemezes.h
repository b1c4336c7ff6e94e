#pragma once
// The schedules of the fixed items: when a template falls due, which of its occurrences are due on a
// day, and posting or skipping them exactly once, also with several computers on one server book.
//
// An occurrence is named by its nominal date (the day the frequency and the day rule give, before a
// weekend moves it); its due date is the nominal date moved off a weekend as the template says. The
// template keeps the nominal date of the last occurrence handled (posted or skipped) in fix.utolso:
// an occurrence is handled only by the write that moves utolso from an earlier date to its own, a
// conditional update in the posting transaction, so a second computer that wants the same occurrence
// waits for the first one's row lock and then finds it handled.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

enum class Gyakorisag {
    Nincs = 0,
    Naponta = 1,
    Hetente = 2,
    Kethetente = 3,
    Havonta = 4,
    Negyedevente = 5,
    Felevente = 6,
    Evente = 7,
    NNaponta = 8, // every `napSzam` days
};
// The captions of the frequencies, in the order of the values ("Nincs ütemezés", "Naponta", ...).
QString GyakorisagNev(Gyakorisag g);

// A weekend day is left as it is, or moved to the next or to the previous working day (Monday, Friday).
enum class HetvegeSzabaly { Marad = 0, Kovetkezo = 1, Elozo = -1 };

struct Utemezes {
    QDate kezdet; // no occurrence before it; invalid: no schedule
    Gyakorisag gyakorisag = Gyakorisag::Nincs;
    int napSzam = 0;   // for NNaponta
    int honapNap = -1; // monthly and longer: 1..31 (a shorter month's last day), 0 the last day, -1 the start's day
    HetvegeSzabaly hetvege = HetvegeSzabaly::Marad;
    QDate vege;    // no occurrence after it (nominal date); invalid: none
    int darab = 0; // at most this many occurrences from the start; 0: no limit

    bool Ervenyes() const;
    // The nominal date of occurrence `i` (0 is the first on or after the start), ignoring the end;
    // invalid when there is none.
    QDate Nevleges(int i) const;
    // The first occurrence whose nominal date is after `utan` (invalid `utan`: the first one), with its
    // index; nullopt when the end comes first.
    std::optional<std::pair<int, QDate>> KovetkezoUtan(const QDate &utan) const;
};
// Why the schedule cannot be kept (no frequency, every N days without N, an end before the start...);
// empty when it can.
QString UtemezesHiba(const Utemezes &u);

// The day moved off a weekend by the rule.
QDate HetvegeIgazit(const QDate &nap, HetvegeSzabaly szabaly);

struct Alkalom {
    int index = 0;
    QDate nevleges;
    QDate esedekes; // moved off the weekend
};
// Every occurrence with a nominal date after `utan` (invalid: from the first) whose due date is on or
// before `ig`, in order; at most `korlat` of them.
QList<Alkalom> Alkalmak(const Utemezes &u, const QDate &utan, const QDate &ig, int korlat = 100000);

// A template with its schedule, as stored in table fix.
struct UtemezettTetel {
    int fix = 0;
    int kasszatip = 0;
    QString kasszatipNev;
    int szorzo = 0; // the cash type's; 0 without one (the amount keeps its own sign)
    QVariant ugyfel;
    QString ugyfelNev;
    double osszeg = 0; // as stored
    QString szoveg;
    int kassza = 0;
    bool becsult = false;
    bool automatikus = false;
    QDate utolso;    // the last occurrence handled
    QDate halasztva; // not shown before this day
    Utemezes utemezes;
    // The amount a posting writes: signed by the cash type.
    double ElojelesOsszeg() const;
};
// The templates that have a valid schedule, in key order (a template of a book not yet upgraded has none).
QList<UtemezettTetel> UtemezettTetelek(const QSqlDatabase &db);
std::optional<UtemezettTetel> UtemezettTetelBetolt(const QSqlDatabase &db, int fix);

// Marks the occurrence with nominal date `nevleges` handled, inside the caller's transaction, when the
// template's last handled occurrence is still before it (on a server the template's row is locked
// until the transaction ends). False when it is handled already (by another window or computer).
bool AlkalomLefoglal(const QSqlDatabase &db, int fix, const QDate &nevleges);

// Posts the occurrence into the template's cash box (or `kassza` when given) on its due date with the
// template's values (`osszeg`: the real amount of an estimated one, signed), and marks it handled, in
// the caller's transaction. Returns the ledger row's key; 0 when it was handled meanwhile (nothing
// written). A template without an existing cash box or cash type is refused (AdatbazisHiba).
int AlkalomKonyvel(const QSqlDatabase &db, const UtemezettTetel &t, const Alkalom &a,
                   std::optional<double> osszeg = std::nullopt, int kassza = 0);
// "Kihagy": marks the occurrence handled without posting; false when it was handled meanwhile.
bool AlkalomKihagy(const QSqlDatabase &db, int fix, const QDate &nevleges);
// "Elhalaszt": the template is not shown as due before `nap`.
void UtemezesHalaszt(const QSqlDatabase &db, int fix, const QDate &nap);

// The messages of a refused posting.
inline const QString UtemezesNincsKassza =
    QStringLiteral("A fix tételnek nincs létező kasszája, ezért nem könyvelhető.");
inline const QString UtemezesNincsTipus =
    QStringLiteral("A fix tételnek nincs létező kasszatípusa, ezért nem könyvelhető.");
