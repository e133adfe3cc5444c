#include "ui/window/WindowLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>
#include <memory>

// The catalogues live in the window's static library; the linker keeps them only when asked.
static void InitTranslationsResource() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(translations);
        return true;
    }();
    (void)registered;
}

namespace tunewise::ui {

namespace {

const QString kFolder = QStringLiteral(":/translations");
const QString kSource = QStringLiteral("en");

bool Install(QCoreApplication& application, std::unique_ptr<QTranslator> translator) {
    // The application owns its translators from now on.
    QTranslator* owned = translator.release();
    owned->setParent(&application);
    return QCoreApplication::installTranslator(owned);
}

// Loads `prefix`_<language> for `locale` from the resource, or nothing.
std::unique_ptr<QTranslator> Load(const QLocale& locale, const QString& prefix) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, prefix, QStringLiteral("_"), kFolder))
        return nullptr;
    return translator;
}

}  // namespace

QStringList AvailableLanguages() {
    InitTranslationsResource();
    QStringList languages{kSource};
    const QStringList files =
        QDir(kFolder).entryList({QStringLiteral("tunewise_*.qm")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        languages.append(file.mid(9, file.size() - 9 - 3));  // tunewise_<code>.qm
    languages.sort();
    return languages;
}

bool InstallLanguage(QCoreApplication& application, const QString& language) {
    InitTranslationsResource();
    if (language == kSource)
        return true;
    if (!language.isEmpty() && !AvailableLanguages().contains(language))
        return false;
    const QLocale locale = language.isEmpty() ? QLocale::system() : QLocale(language);
    auto own = Load(locale, QStringLiteral("tunewise"));
    if (!own)
        return language.isEmpty();  // the system's language without a catalogue: English
    // Qt's texts (the standard buttons' Yes, No, Save, ...) in the same language, where carried.
    if (auto base = Load(locale, QStringLiteral("qtbase")))
        Install(application, std::move(base));
    return Install(application, std::move(own));
}

bool InstallCatalogue(QCoreApplication& application, const QString& path) {
    auto translator = std::make_unique<QTranslator>();
    return translator->load(path) && Install(application, std::move(translator));
}

}  // namespace tunewise::ui
