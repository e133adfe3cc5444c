// The window's language: the catalogues built into the program (translations/, embedded as the
// resource ":/translations"), chosen from the system's locale unless --lang names one. English,
// the language the texts are written in, needs no catalogue.
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace tunewise::ui {

// The languages --lang takes: "en" and one code a built-in catalogue ("de"), sorted.
QStringList AvailableLanguages();

// Installs into `application` the catalogue of `language` (a code AvailableLanguages lists; empty:
// the system's locale, English when no catalogue matches it), with Qt's own texts for standard
// buttons where the program carries them. False when `language` has no catalogue.
bool InstallLanguage(QCoreApplication& application, const QString& language);

// Installs the catalogue in the file `path` (a test's own, e.g. the pseudo-translation).
bool InstallCatalogue(QCoreApplication& application, const QString& path);

}  // namespace tunewise::ui
