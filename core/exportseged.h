#pragma once
// Value forms shared by the export writers.
#include <QString>

#include <string>
#include <string_view>

// How a column is written: from its declared type.
enum class MezoFajta { Altalanos, Datum, Memo, Blob };
MezoFajta FajtaDeklaraltbol(const QString &deklaralt);

// The plain text of a number: as few digits as give the value back, no exponent, no grouping, the
// given decimal separator; -0 is written 0. Returns a view of `puffer`.
std::string_view ValosSzoveg(double d, std::string_view tizedes, std::string &puffer);
// An ISO date ("yyyy-mm-dd", optionally followed by a time) as "yyyy.mm.dd." (and the time after a
// space) into `puffer`; false when the text is no such date.
bool DatumSzovegbe(std::string_view iso, std::string &puffer);
bool IsoDatum(std::string_view iso, int &ev, int &ho, int &nap);
// Characters (not bytes) of UTF-8 text.
size_t Utf8Hossz(const char *p, size_t n);
// &, <, >, " and ' as HTML entities.
QString HtmlKodol(const QString &szoveg);

