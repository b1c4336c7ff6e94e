#pragma once
// Downloads for the online services.
#include <QString>

// Downloads the URL into the file; true on success. Never throws; the event loop keeps running
// while it waits (at most idoKorlatMs).
bool UrlLetolt(const QString &url, const QString &fajl, int idoKorlatMs = 10000);
// The same, then waits for the file to appear (up to about ten seconds); with torol the file is
// deleted once it is there. hiba receives the error text (empty on success).
bool UrlLetoltVar(const QString &url, const QString &fajl, bool torol, QString *hiba);
